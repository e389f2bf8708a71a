#include "core/devices/row_checks.h"

#include "core/model/device_settings.h"
#include "core/devices/device_table_model.h"

#include <QFile>

using namespace DeviceTable;
using Enums::DeviceType;

namespace {

ConfigurationChecks::Result failure(const QString &message, int row, int column, bool focusTable = true)
{
    return {false, message, row, column, focusTable};
}

bool isConsoleOfWorkList(const DeviceTableModel &table, const WorkList &workList, const QString &mac)
{
    for (int row : workList.rowNumbers()) {
        const DeviceType kind = table.kindOf(row);
        if ((kind == DeviceType::Desk || kind == DeviceType::Helm) && table.textOf(row, MacColumn) == mac)
            return true;
    }
    return false;
}

bool isOutpostOfTable(const DeviceTableModel &table, const QString &mac)
{
    for (int row = 0; row < table.rowCount(); ++row) {
        if (table.kindOf(row) == DeviceType::Outpost && table.textOf(row, MacColumn) == mac)
            return true;
    }
    return false;
}

} // namespace

ConfigurationChecks::Result ConfigurationChecks::checkDeviceRows(DeviceTableModel &table, const WorkList &workList)
{
    for (int row : workList.rowNumbers()) {
        const Result result = checkRow(table, workList, row);
        if (!result.passed)
            return result;
    }
    return {};
}

ConfigurationChecks::Result ConfigurationChecks::checkRow(DeviceTableModel &table, const WorkList &workList, int row)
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
        bool ok = false;
        if (priority.toUInt(&ok, 10) == 0 || !ok)
            return failure(tr("Invalid priority"), row, PriorityColumn);
        const auto lineClass = amplifierLineClass(kind);
        if ((lineClass == Enums::AmplifierLineClass::LinkDeflection && !settingsMarked)
            || (lineClass == Enums::AmplifierLineClass::LineLoad && !table.slot(row, BoosterMeasurementRole).isValid()))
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
        const QString path = table.slot(row, CivdefAlarmFileRole).toString();
        if (path.isEmpty() || !QFile::exists(path))
            return failure(invalidFile, row, SettingsColumn);
        QFile file(path);
        m_civdefFile = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        break;
    }
    case DeviceType::Expander: {
        const QVariant target = table.slot(row, DeskOrTargetRole);
        if (!target.isValid())
            return failure(tr("Not selected target Outpost for Expander"), row, SettingsColumn, false);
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
        for (const QString &console : assist.consoleQueue) {
            if (!isConsoleOfWorkList(table, workList, console))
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

ConfigurationChecks::Result ConfigurationChecks::checkPasswordConfirmation(const QString &newPassword,
                                                                          const QString &confirmation)
{
    if (newPassword == confirmation)
        return {};
    return {false, tr("Passwords do not match"), -1, -1, false};
}
