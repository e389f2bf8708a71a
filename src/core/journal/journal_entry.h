#pragma once

#include "core/common/device_kinds.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>

struct DeviceRecord;

// What the journal records: one line per device and operation it took part in.
namespace JournalTerms {
Q_NAMESPACE

// Their names are the texts the journal file carries.
enum class Operation {
    Search,
    KeyExchange,
    ConfigUpload,
    ConfigDownload,
    Comparison,
    NetworkSetup,
    SoftwareUpdate,
    Reboot,
    ConfigRemoval,
    LineMeasurement,
    Voices,
    DhcpLease,
    Sweep,
    AddressMove,
};
Q_ENUM_NS(Operation)

enum class Result {
    Ok,
    Failed,
    Skipped, // nothing was sent to it (a fake device, no key announced)
    NotContacted, // a stopped run did not reach it
};
Q_ENUM_NS(Result)

} // namespace JournalTerms

// The device as it was when the line was written.
struct JournalDevice
{
    Enums::DeviceType kind = Enums::DeviceType::Unknown;
    QString name;
    QString serial;
    QString mac;
    QString address;
    QString version;

    static JournalDevice of(const DeviceRecord &record);
    bool operator==(const JournalDevice &) const = default;
};

// One line of the journal. It never holds a secret: there is no field for one, and the reasons
// are the texts the user was shown.
struct JournalEntry
{
    QDateTime time; // UTC
    int utcOffsetSeconds = 0; // of this computer's local time then
    QString user; // of this computer
    QString computer;
    QString program; // the program's version
    QString run; // the lines of one run of an operation share it
    JournalTerms::Operation operation = JournalTerms::Operation::Search;
    std::optional<JournalDevice> device; // none: the line of a whole run (what a sweep counted)
    QString hashBefore; // the configuration hash the device held before
    QString hashAfter; // and after
    JournalTerms::Result result = JournalTerms::Result::Ok;
    QString reason; // why it failed or was not reached; what a device said
    QJsonObject details; // what the operation adds (the lines measured, the new address, ...)

    bool failed() const { return result == JournalTerms::Result::Failed; }
    QDateTime localTime() const { return time.toOffsetFromUtc(utcOffsetSeconds); }

    // The line's object, and the entry of one (none when it is not a journal line).
    QJsonObject toJson() const;
    static std::optional<JournalEntry> fromJson(const QJsonObject &object);
    // The line as the file holds it, without its line feed.
    QByteArray toLine() const;

    // A reason longer than this is cut: a device's text is bounded before it is kept.
    static constexpr qsizetype maximumReasonLength = 2000;
    // The version of the line format the file's lines carry ("v").
    static constexpr int formatVersion = 1;
};
Q_DECLARE_METATYPE(JournalEntry)

// What the user reads of the journal's terms.
class JournalTexts
{
    Q_DECLARE_TR_FUNCTIONS(JournalTexts)

public:
    static QString operationName(JournalTerms::Operation operation);
    static QString resultName(JournalTerms::Result result);
    // The result field of the file and of the command line's lines: "ok", "failed", "skipped",
    // "not contacted", whatever the language.
    static QString resultKey(JournalTerms::Result result);
    static std::optional<JournalTerms::Result> resultFromKey(const QString &key);
};
