#include "core/devices/device_editing.h"

#include "core/devices/device_table_model.h"

#include <QSet>

using namespace Qt::StringLiterals;
using namespace DeviceTable;
using Enums::DeviceType;

namespace DeviceEditing {

namespace {

template<typename Record> Record slotRecord(const DeviceTableModel &table, int row, Role role)
{
    const QVariant value = table.slot(row, role);
    return value.canConvert<Record>() ? value.value<Record>() : Record();
}

} // namespace

QList<Console> consolesOf(const DeviceTableModel &table, const QList<int> &rows)
{
    QList<Console> consoles;
    QSet<QString> seen;
    for (int row : rows) {
        const DeviceType kind = table.kindOf(row);
        if (kind != DeviceType::Desk && kind != DeviceType::Helm)
            continue;
        const QString mac = table.textOf(row, MacColumn);
        if (mac.isEmpty() || seen.contains(mac))
            continue;
        seen.insert(mac);
        consoles.append({mac, table.textOf(row, NameColumn)});
    }
    return consoles;
}

QueueCleaning cleanQueue(const QStringList &queue, const QList<Console> &consoles)
{
    QSet<QString> known;
    for (const Console &console : consoles)
        known.insert(console.mac);
    QueueCleaning result;
    QSet<QString> kept;
    for (const QString &mac : queue) {
        if (!known.contains(mac)) {
            if (!result.missing.contains(mac))
                result.missing.append(mac);
        } else if (kept.contains(mac)) {
            if (!result.duplicates.contains(mac))
                result.duplicates.append(mac);
        } else {
            kept.insert(mac);
            result.kept.append(mac);
        }
    }
    return result;
}

CallpointDevice callpoint(const DeviceTableModel &table, int row)
{
    return slotRecord<CallpointDevice>(table, row, CallpointSettingsRole);
}

AssistDevice assist(const DeviceTableModel &table, int row)
{
    return slotRecord<AssistDevice>(table, row, AssistSettingsRole);
}

SentinelDevice sentinel(const DeviceTableModel &table, int row)
{
    return slotRecord<SentinelDevice>(table, row, SentinelSettingsRole);
}

bool storeCallpoint(DeviceTableModel &table, int row, const CallpointDevice &record)
{
    table.setSlot(row, CallpointSettingsRole, QVariant::fromValue(record));
    table.setCellText(row, SettingsColumn, record.consoleQueue.isEmpty() ? QString() : u"+"_s);
    return !record.consoleQueue.isEmpty();
}

bool storeAssist(DeviceTableModel &table, int row, const AssistDevice &record)
{
    table.setSlot(row, AssistSettingsRole, QVariant::fromValue(record));
    table.setCellText(row, SettingsColumn, record.consoleQueue.isEmpty() ? QString() : u"+"_s);
    return !record.consoleQueue.isEmpty();
}

void storeSentinel(DeviceTableModel &table, int row, const SentinelDevice &record)
{
    table.setSlot(row, SentinelSettingsRole, QVariant::fromValue(record));
    table.setCellText(row, SettingsColumn, u"+"_s);
}

BoosterSettings booster(const DeviceTableModel &table, int row)
{
    BoosterSettings settings;
    bool ok = false;
    const int priority = table.textOf(row, PriorityColumn).toInt(&ok, 10);
    settings.minPriority = ok && priority > 0 ? priority : 1;
    const DeviceType kind = table.kindOf(row);
    const auto lineClass = amplifierLineClass(kind);
    if (lineClass == Enums::AmplifierLineClass::LinkDeflection) {
        QString cell = table.textOf(row, SettingsColumn);
        cell.chop(1); // the "%"
        const int deflection = cell.toInt(&ok, 10);
        settings.linkDeflection = ok && deflection > 0 ? deflection : -1;
    } else if (lineClass == Enums::AmplifierLineClass::LineLoad) {
        const QVariant value = table.slot(row, BoosterMeasurementRole);
        if (value.canConvert<BoosterXDevice>()) {
            const auto limits = value.value<BoosterXDevice>();
            settings.overallLineLoad = limits.overallLineLoad;
            settings.leastSpeakerLoad = limits.leastSpeakerLoad;
        }
    }
    return settings;
}

void storeBooster(DeviceTableModel &table, int row, const BoosterSettings &settings)
{
    table.setCellText(row, PriorityColumn, QString::number(settings.minPriority));
    const auto lineClass = amplifierLineClass(table.kindOf(row));
    if (lineClass == Enums::AmplifierLineClass::LinkDeflection && settings.linkDeflection >= 1) {
        table.setCellText(row, SettingsColumn, QString::number(settings.linkDeflection) + u'%');
        return;
    }
    if (lineClass == Enums::AmplifierLineClass::LineLoad) {
        BoosterXDevice limits;
        limits.minPriority = settings.minPriority;
        const bool on = settings.overallLineLoad >= 0 && settings.leastSpeakerLoad >= 0;
        limits.overallLineLoad = on ? settings.overallLineLoad : -1;
        limits.leastSpeakerLoad = on ? settings.leastSpeakerLoad : -1;
        table.setSlot(row, BoosterMeasurementRole, QVariant::fromValue(limits));
    }
    table.setCellText(row, SettingsColumn, u"+"_s);
}

CivdefSettings civdef(const DeviceTableModel &table, int row)
{
    CivdefSettings settings;
    settings.launchDevices = table.slot(row, LaunchDevicesRole).toStringList();
    settings.microphoneDevices = table.slot(row, CivdefMicrophoneDevicesRole).toStringList();
    settings.alertDevices = table.slot(row, CivdefAlertDevicesRole).toStringList();
    settings.alarmFile = table.slot(row, CivdefAlarmFileRole).toString();
    settings.sendFile = table.slot(row, CivdefSendFileRole).toBool();
    return settings;
}

void storeCivdef(DeviceTableModel &table, int row, const CivdefSettings &lists,
                 const QString &chosenFile)
{
    table.setSlot(row, LaunchDevicesRole, lists.launchDevices);
    table.setSlot(row, CivdefMicrophoneDevicesRole, lists.microphoneDevices);
    table.setSlot(row, CivdefAlertDevicesRole, lists.alertDevices);
    if (!chosenFile.isEmpty()) {
        table.setSlot(row, CivdefSendFileRole, true);
        table.setSlot(row, CivdefAlarmFileRole, chosenFile);
    }
    table.setCellText(row, SettingsColumn, u"+"_s);
}

} // namespace DeviceEditing
