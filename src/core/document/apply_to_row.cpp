#include "core/document/apply_to_row.h"

#include "core/devices/device_table_model.h"

using namespace Qt::StringLiterals;
using namespace DeviceTable;
using Enums::DeviceType;

namespace {

template<typename T> QVariantList listOf(const QList<T> &values)
{
    QVariantList list;
    for (const T &value : values)
        list.append(QVariant::fromValue(value));
    return list;
}

QVariantList editingInputs(const EvacDeviceCommon &record, bool consoleInputs)
{
    QList<ConfAlarmInput> inputs;
    for (int i = 0; i < record.inputs.size(); ++i)
        inputs.append(toEditingForm(record.inputs.at(i), i, consoleInputs));
    return listOf(inputs);
}

// The text of a reaction's message, from the list entry that names the reaction.
QString reactionText(const QList<OutpostDevice::ReactionText> &texts, int reaction)
{
    for (const OutpostDevice::ReactionText &entry : texts) {
        if (entry.reactions.contains(reaction))
            return entry.text;
    }
    return {};
}

QList<ConfIssIntegrationData> editingReactions(const OutpostDevice &outpost)
{
    QList<ConfIssIntegrationData> reactions;
    for (int i = 0; i < outpost.issReactions.size(); ++i) {
        const OutpostDevice::IssReaction &read = outpost.issReactions.at(i);
        ConfIssIntegrationData reaction;
        reaction.camId = read.camId;
        reaction.detectorType = read.detectorType;
        reaction.zones = read.amplifiers;
        reaction.zoneType = read.zoneType;
        reaction.personnelType = read.personnelType;
        // A file stays on the device; a text comes back from the document.
        reaction.zonePreserve = read.zoneType == ReactionType::File;
        reaction.personnelPreserve = read.personnelType == ReactionType::File;
        if (read.zoneType == ReactionType::Text)
            reaction.zoneString = reactionText(outpost.zoneTexts, i);
        if (read.personnelType == ReactionType::Text)
            reaction.personnelString = reactionText(outpost.personnelTexts, i);
        reactions.append(reaction);
    }
    return reactions;
}

// Returns whether the row was handled (and so gets its settings mark).
bool applyRecord(const ParsedDevice &device, DeviceTableModel &table, int row)
{
    const DeviceSettings &settings = device.settings;
    switch (device.kind) {
    case DeviceType::Desk: {
        const auto *desk = std::get_if<DeskDevice>(&settings);
        if (!desk)
            return false;
        table.setSlot(row, InputsRole, editingInputs(*desk, true));
        table.setSlot(row, DeskOrTargetRole, QVariant::fromValue(*desk));
        // The device's reset code (its hash, in the record) replaces one typed before.
        table.setSlot(row, OutpostResetCodeRole, QVariant());
        return true;
    }
    case DeviceType::Evac: {
        const auto *evac = std::get_if<EvacDevice>(&settings);
        if (!evac)
            return false;
        table.setSlot(row, InputsRole, editingInputs(*evac, false));
        table.setSlot(row, EvacWorkModeRole, QVariant::fromValue(evac->workMode));
        table.setSlot(row, MicrophoneDevicesRole, evac->microphoneDevices);
        table.setSlot(row, InvertFaultRelayRole, evac->invertFaultRelay);
        table.setSlot(row, InvertFireRelayRole, evac->invertFireRelay);
        return true;
    }
    case DeviceType::Outpost: {
        const auto *outpost = std::get_if<OutpostDevice>(&settings);
        if (!outpost)
            return false;
        table.setSlot(row, InputsRole, editingInputs(*outpost, false));
        QList<OutpostRemoteData> notifications;
        for (const OutpostDevice::RemoteNotification &read : outpost->remoteNotifications) {
            // A text comes back as the text; a file stays on the module that plays it.
            notifications.append({read.mac, read.delay,
                                  read.hasText
                                          ? AlarmMessage{ReactionType::Text, read.text, false}
                                          : AlarmMessage{ReactionType::None, QString(), true}});
        }
        table.setSlot(row, RemoteNotifyRole, listOf(notifications));
        table.setSlot(row, InvertFaultRelayRole, outpost->invertFaultRelay);
        table.setSlot(row, InvertFireRelayRole, outpost->invertFireRelay);
        table.setSlot(row, AlertDevicesRole, outpost->alertDevices);
        table.setSlot(row, IssServerRole, QVariant::fromValue(outpost->issServer));
        table.setSlot(row, IssReactionsRole, listOf(editingReactions(*outpost)));
        return true;
    }
    case DeviceType::Expander: {
        const auto *expander = std::get_if<ExpanderDevice>(&settings);
        if (!expander)
            return false;
        table.setSlot(row, InputsRole, editingInputs(*expander, false));
        table.setExpanderTarget(row, expander->target);
        return true;
    }
    case DeviceType::Booster:
    case DeviceType::BoosterM:
    case DeviceType::BoosterL:
    case DeviceType::BoosterS:
    case DeviceType::BoosterX: {
        const BoosterDevice *booster = std::get_if<BoosterDevice>(&settings);
        const BoosterXDevice *boosterX = std::get_if<BoosterXDevice>(&settings);
        if (boosterX)
            booster = boosterX;
        if (!booster)
            return false;
        table.setCellText(row, PriorityColumn, QString::number(booster->minPriority));
        if (amplifierLineClass(device.kind) == Enums::AmplifierLineClass::LinkDeflection) {
            table.setCellText(row, SettingsColumn,
                              booster->linkDeflection >= 1
                                      ? QString::number(booster->linkDeflection) + u'%'
                                      : u"+"_s);
        }
        if (device.kind == DeviceType::BoosterX && boosterX) {
            BoosterXDevice limits = *boosterX;
            if (limits.overallLineLoad < 50 || limits.leastSpeakerLoad < 5)
                limits.overallLineLoad = limits.leastSpeakerLoad = -1; // line control off
            table.setSlot(row, BoosterMeasurementRole, QVariant::fromValue(limits));
        }
        return true;
    }
    case DeviceType::Callpoint: {
        const auto *callpoint = std::get_if<CallpointDevice>(&settings);
        if (!callpoint)
            return false;
        table.setSlot(row, CallpointSettingsRole, QVariant::fromValue(*callpoint));
        return true;
    }
    case DeviceType::AssistPanel: {
        const auto *assist = std::get_if<AssistDevice>(&settings);
        if (!assist)
            return false;
        table.setSlot(row, AssistSettingsRole, QVariant::fromValue(*assist));
        return true;
    }
    case DeviceType::Sentinel: {
        const auto *sentinel = std::get_if<SentinelDevice>(&settings);
        if (!sentinel)
            return false;
        table.setSlot(row, SentinelSettingsRole, QVariant::fromValue(*sentinel));
        return true;
    }
    case DeviceType::Civdef: {
        const auto *civdef = std::get_if<EvacDevice>(&settings);
        if (!civdef)
            return false;
        table.setSlot(row, LaunchDevicesRole, civdef->launchDevices);
        table.setSlot(row, CivdefMicrophoneDevicesRole, civdef->microphoneDevices);
        table.setSlot(row, CivdefAlertDevicesRole, civdef->alertDevices);
        table.setSlot(row, CivdefAlarmFileRole, civdef->alarmFile);
        // A file read back from a device is never sent again unless the user chooses one.
        table.setSlot(row, CivdefSendFileRole, false);
        return true;
    }
    default: // Helm, Hub and unknown kinds get nothing back
        return false;
    }
}

} // namespace

void applyToRow(const ParsedDevice &device, DeviceTableModel &table, int row)
{
    if (row < 0 || row >= table.rowCount())
        return;
    if (!applyRecord(device, table, row))
        return;
    // Amplifiers of line class 1 show their deflection instead; the others get the mark.
    if (amplifierLineClass(device.kind) != Enums::AmplifierLineClass::LinkDeflection)
        table.setCellText(row, SettingsColumn, u"+"_s);
}
