/*
 * Turns a device record into the value that one item role of the Type cell stands for. `value`
 * first answers the roles that do not depend on settings, then finds which settings type the
 * record holds and answers for that type, with helpers for module and civdef settings. A role that
 * does not fit the held type, or the device kind, gives an invalid QVariant, and so do empty
 * lists.
 */
#include "core/devices/device_record_slots.h"

using namespace DeviceTable;
using Enums::DeviceType;

namespace DeviceRecordSlots {

namespace {

// Wraps each element by itself, so a reader gets a QVariantList and needs no knowledge of
// `QList<T>`. An empty list turns invalid, the same as a setting that was never made.
template<typename T> QVariant listOf(const QList<T> &values)
{
    if (values.isEmpty())
        return {};
    QVariantList list;
    list.reserve(values.size());
    for (const T &value : values)
        list.append(QVariant::fromValue(value));
    return list;
}

QVariant strings(const QStringList &values)
{
    return values.isEmpty() ? QVariant() : QVariant(values);
}

// Several kinds share ModuleSettings, so the kind decides which fields are visible. Microphone
// devices in an Outpost's record, for example, stay hidden, although the structure has room for
// them.
QVariant moduleValue(const DeviceRecord &record, const ModuleSettings &module, Role role)
{
    const DeviceType kind = record.kind;
    const bool console = kind == DeviceType::Desk || kind == DeviceType::Helm;
    const bool evac = kind == DeviceType::Evac;
    const bool outpost = kind == DeviceType::Outpost;
    switch (role) {
    case InputsRole:
        return listOf(module.inputs);
    case EvacWorkModeRole:
        return evac || outpost ? QVariant::fromValue(module.workMode) : QVariant();
    case MicrophoneDevicesRole:
        return evac ? strings(module.microphoneDevices) : QVariant();
    case InvertFaultRelayRole:
        return evac || outpost ? QVariant(module.invertFaultRelay) : QVariant();
    case InvertFireRelayRole:
        return evac || outpost ? QVariant(module.invertFireRelay) : QVariant();
    case RemoteNotifyRole:
        return outpost ? listOf(module.remoteNotifications) : QVariant();
    // Shows a code typed in the editor. The hash read back from a device travels separately,
    // inside the DeskDevice of `DeskOrTargetRole`.
    case OutpostResetCodeRole:
        return console && !module.resetCode.isEmpty() ? QVariant(module.resetCode) : QVariant();
    case AlertDevicesRole:
        return outpost ? strings(module.alertDevices) : QVariant();
    case IssReactionsRole:
        return outpost ? listOf(module.iss.reactions) : QVariant();
    case IssServerRole:
        return outpost && !module.iss.serverAddress.isNull()
                ? QVariant::fromValue(module.iss.serverAddress)
                : QVariant();
    case IssServerDataRole:
        return outpost ? QVariant::fromValue(module.iss.serverData) : QVariant();
    case IssZoneRenamesRole:
        return outpost ? listOf(module.iss.zoneRenames) : QVariant();
    case IssPersonnelRenamesRole:
        return outpost ? listOf(module.iss.personnelRenames) : QVariant();
    case DeskOrTargetRole:
        // This role carries two types: a DeskDevice for consoles and a plain string for an
        // Expander. A reader has to look at the kind, or at the variant's type, before converting.
        if (console) {
            DeskDevice desk;
            desk.responseWaitTime = module.responseWaitTime;
            desk.outpostResetCode = module.heldResetCode;
            return QVariant::fromValue(desk);
        }
        if (kind == DeviceType::Expander && !module.expanderTarget.isEmpty())
            return module.expanderTarget;
        return {};
    default:
        return {};
    }
}

QVariant civdefValue(const CivdefSettings &civdef, Role role)
{
    switch (role) {
    case CivdefAlarmFileRole:
        return civdef.alarmFile.isEmpty() ? QVariant() : QVariant(civdef.alarmFile);
    case LaunchDevicesRole:
        return strings(civdef.launchDevices);
    case CivdefMicrophoneDevicesRole:
        return strings(civdef.microphoneDevices);
    case CivdefAlertDevicesRole:
        return strings(civdef.alertDevices);
    case CivdefSendFileRole:
        // The flag has three states: unset gives an invalid value, while a stored false comes back
        // as a valid false.
        return civdef.sendFile ? QVariant(*civdef.sendFile) : QVariant();
    default:
        return {};
    }
}

} // namespace

QVariant value(const DeviceRecord &record, Role role)
{
    // These roles work for a row without settings too. The last report is returned even when it is
    // 0, whereas an empty key becomes invalid.
    switch (role) {
    case LastReportRole:
        return record.lastReport;
    case AnnouncedKeyRole:
        return record.announcedKey.isEmpty() ? QVariant() : QVariant(record.announcedKey);
    case ExchangedKeyRole:
        return record.exchangedKey.isEmpty() ? QVariant() : QVariant(record.exchangedKey);
    default:
        break;
    }
    // The settings variant holds one type at a time, so at most one of these branches is taken,
    // and it returns for roles it does not know as well.
    if (const auto *module = record.settingsAs<ModuleSettings>())
        return moduleValue(record, *module, role);
    if (const auto *civdef = record.settingsAs<CivdefSettings>())
        return civdefValue(*civdef, role);
    if (const auto *callpoint = record.settingsAs<CallpointDevice>())
        return role == CallpointSettingsRole ? QVariant::fromValue(*callpoint) : QVariant();
    if (const auto *assist = record.settingsAs<AssistDevice>())
        return role == AssistSettingsRole ? QVariant::fromValue(*assist) : QVariant();
    if (const auto *sentinel = record.settingsAs<SentinelDevice>())
        return role == SentinelSettingsRole ? QVariant::fromValue(*sentinel) : QVariant();
    if (const auto *amplifier = record.settingsAs<AmplifierSettings>()) {
        // Without a line control record there are no limits to report, even if a minimal priority
        // is stored. An unset priority is given as 0 here.
        if (role != BoosterMeasurementRole || !amplifier->lineControl)
            return {};
        BoosterXDevice limits;
        limits.minPriority = amplifier->minPriority.value_or(0);
        limits.overallLineLoad = amplifier->lineControl->overallLineLoad;
        limits.leastSpeakerLoad = amplifier->lineControl->leastSpeakerLoad;
        return QVariant::fromValue(limits);
    }
    return {};
}

} // namespace DeviceRecordSlots
