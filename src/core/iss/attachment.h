#pragma once

#include "core/devices/work_list.h"
#include "core/model/alarm_input.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QJsonValue>
#include <QStringList>

#include <optional>

class DeviceTableModel;

// The attachment that travels with a device's configuration: the alarm files of its inputs and,
// for an Outpost, those of the modules and reactions that notify it, as one CBOR map.
class Attachment
{
    Q_DECLARE_TR_FUNCTIONS(Attachment)

public:
    // The alarm files of one upload, each read and encoded once however many devices carry it
    // (false for a file that could not be read), so that every device gets the same bytes of a
    // file even if it changes on disk meanwhile. It holds files up to a budget of Base64 text
    // (32 MiB, about 24 MiB of files); files past it are read for each device, as without a cache.
    class FileCache
    {
    public:
        static constexpr qsizetype defaultBudgetBytes = 32 * 1024 * 1024;
        explicit FileCache(qsizetype budgetBytes = defaultBudgetBytes)
            : m_budgetBytes(budgetBytes)
        { }

        std::optional<QJsonValue> find(const QString &path) const;
        // `encodedBytes`: the length of the Base64 text `value` holds (0 for false).
        void keep(const QString &path, const QJsonValue &value, qsizetype encodedBytes);

    private:
        QHash<QString, QJsonValue> m_values;
        qsizetype m_budgetBytes;
        qsizetype m_heldBytes = 0;
    };

    // The attachment of the device in `row`. Files that cannot be read (or are empty) become
    // false and add a "Can't read file <path>" line to *errorLines. With a cache, a file it
    // already holds is not read again.
    static QByteArray build(const DeviceTableModel &table, int row, const WorkList &workList,
                            const AlarmMessage &commonMessage, QStringList *errorLines,
                            FileCache *cache = nullptr);
    // The files that attachment would carry and that cannot be sent, each line with its reason
    // (alarmFileProblem); the files are checked, not read. Empty when all can be sent.
    static QStringList unreadableFiles(const DeviceTableModel &table, int row,
                                       const WorkList &workList, const AlarmMessage &commonMessage);
};
