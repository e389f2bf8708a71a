#pragma once

#include "core/devices/work_list.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QString>

class DeviceTableModel;

// The checks a configuration passes before it leaves the devices page and the users page.
// Each stops at the first failure and says where to point the user.
class ConfigurationChecks
{
    Q_DECLARE_TR_FUNCTIONS(ConfigurationChecks)

public:
    struct Result
    {
        bool passed = true;
        QString message;
        int row = -1;
        int column = -1;
        bool focusTable = true; // some failures only move the current cell
    };

    // The row checks over the work list, in order: the name, then the check of the row's kind
    // (core/devices/kind_rules.h). A Civdef that sends its alarm file has the file read here and
    // held for the upload, each Civdef its own.
    Result checkDeviceRows(const DeviceTableModel &table, const WorkList &workList);
    // The two configuration password fields must be equal (two empty fields are).
    static Result checkPasswordConfirmation(const QString &newPassword,
                                            const QString &confirmation);

    // The alarm files the last row checks read, by the address of their Civdef's row.
    const QHash<QString, QByteArray> &heldCivdefFiles() const { return m_civdefFiles; }

private:
    Result checkRow(const DeviceTableModel &table, const QSet<int> &workListRows, int row);

    QHash<QString, QByteArray> m_civdefFiles;
};
