#include "core/devices/row_checks.h"

#include "core/common/decimal_text.h"
#include "core/devices/device_table_model.h"
#include "core/model/device_settings.h"

#include <QFile>
#include <QSet>

using namespace DeviceTable;
using Enums::DeviceType;

namespace {

ConfigurationChecks::Result failure(const QString &message, int row, int column,
                                    bool focusTable = true)
{
    return {false, message, row, column, focusTable};
}

bool isConsoleOfWorkList(const DeviceTableModel &table, const QSet<int> &workListRows,
                         const QString &mac)
{
    for (int row : table.rowsWithMac(mac)) {
        const DeviceType kind = table.kindOf(row);
        if ((kind == DeviceType::Desk || kind == DeviceType::Helm) && workListRows.contains(row))
            return true;
    }
    return false;
}

bool isOutpostOfTable(const DeviceTableModel &table, const QString &mac)
{
    for (int row : table.rowsWithMac(mac)) {
        if (table.kindOf(row) == DeviceType::Outpost)
            return true;
    }
    return false;
}

} // namespace

ConfigurationChecks::Result ConfigurationChecks::checkDeviceRows(DeviceTableModel &table,
                                                                 const WorkList &workList)
{
    m_civdefFiles.clear();
    for (int row : workList.rowNumbers()) {
        const Result result = checkRow(table, workList, row);
        if (!result.passed)
            return result;
    }
    return {};
}

ConfigurationChecks::Result ConfigurationChecks::checkRow(DeviceTableModel &table,
                                                          const WorkList &workList, int row)
{
    const QString name = table.textOf(row, NameColumn);
    if (name.isEmpty())
        return failure(tr("Name for device can't be empty"), row, NameColumn);
    const QString notFilled = tr("Data for \"%1\" not filled").arg(name);
    const bool settingsMarked = !table.textOf(row, SettingsColumn).isEmpty();

    const DeviceType kind = table.kindOf(row);
    switch (kind) {
    case DeviceType::Desk:
    case DeviceType::Evac:
    case DeviceType::Outpost:
        if (table.slot(row, InputsRole).toList().isEmpty())
            return failure(notFilled, row, SettingsColumn);
        break;
    case DeviceType::Booster:
    case DeviceType::BoosterM:
    case DeviceType::BoosterL:
    case DeviceType::BoosterS:
    case DeviceType::BoosterX: {
        const QString priority = table.textOf(row, PriorityColumn);
        if (priority.isEmpty())
            return failure(tr("Minimal priority can't be empty"), row, PriorityColumn);
        // As typed is how it is written: " 7", "+7" or a number beyond what devices read is
        // refused.
        if (!positiveDecimal(priority))
            return failure(tr("Invalid priority"), row, PriorityColumn);
        const auto lineClass = amplifierLineClass(kind);
        if ((lineClass == Enums::AmplifierLineClass::LinkDeflection && !settingsMarked)
            || (lineClass == Enums::AmplifierLineClass::LineLoad
                && !table.slot(row, BoosterMeasurementRole).isValid()))
            return failure(tr("Link test is not set"), row, SettingsColumn);
        break;
    }
    case DeviceType::Callpoint: {
        const auto callpoint = table.slot(row, CallpointSettingsRole).value<CallpointDevice>();
        table.setSlot(row, CallpointSettingsRole, QVariant::fromValue(callpoint));
        if (callpoint.consoleQueue.isEmpty())
            return failure(tr("Not selected target device for panel"), row, -1, false);
        if (!settingsMarked)
            return failure(notFilled, row, SettingsColumn);
        break;
    }
    case DeviceType::Civdef: {
        const QVariant sendFile = table.slot(row, CivdefSendFileRole);
        const QString invalidFile = tr("Not valid alarm file for evacuation module selected");
        if (!sendFile.isValid())
            return failure(invalidFile, row, SettingsColumn);
        if (!sendFile.toBool())
            break;
        // A missing, unreadable or empty file, or a folder, would reach the device as nothing.
        const QString path = table.slot(row, CivdefAlarmFileRole).toString();
        const QString problem = alarmFileProblem(path);
        if (!problem.isEmpty())
            return failure(invalidFile + u'\n' + problem, row, SettingsColumn);
        QFile file(path);
        const QByteArray content = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        if (content.isEmpty())
            return failure(invalidFile, row, SettingsColumn); // it went while being read
        m_civdefFiles.insert(table.textOf(row, AddressColumn), content);
        break;
    }
    case DeviceType::Expander: {
        const QVariant target = table.slot(row, DeskOrTargetRole);
        if (!target.isValid())
            return failure(tr("Not selected target Outpost for Expander"), row, SettingsColumn,
                           false);
        if (!isOutpostOfTable(table, target.toString()))
            return failure(tr("Selected invalid Outpost device"), row, SettingsColumn, false);
        if (!settingsMarked)
            return failure(notFilled, row, SettingsColumn);
        break;
    }
    case DeviceType::AssistPanel: {
        const auto assist = table.slot(row, AssistSettingsRole).value<AssistDevice>();
        if (assist.consoleQueue.isEmpty())
            return failure(tr("Not selected target device for panel"), row, SettingsColumn);
        const QList<int> workListRows = workList.rowNumbers();
        const QSet<int> rows(workListRows.cbegin(), workListRows.cend());
        for (const QString &console : assist.consoleQueue) {
            if (!isConsoleOfWorkList(table, rows, console))
                return failure(tr("Selected invalid Desk device"), row, SettingsColumn);
        }
        if (!settingsMarked)
            return failure(notFilled, row, SettingsColumn);
        break;
    }
    default:
        break;
    }
    return {};
}

ConfigurationChecks::Result ConfigurationChecks::checkPasswordConfirmation(
        const QString &newPassword, const QString &confirmation)
{
    if (newPassword == confirmation)
        return {};
    return {false, tr("Passwords do not match"), -1, -1, false};
}
