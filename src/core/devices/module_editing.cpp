#include "core/devices/module_editing.h"

#include "core/devices/device_table_model.h"

#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;
using namespace DeviceTable;
using Enums::DeviceType;

namespace ModuleEditing {

namespace {

template<typename T> QList<T> listSlot(const DeviceTableModel &table, int row, Role role)
{
    QList<T> values;
    const QVariantList list = table.slot(row, role).toList();
    for (const QVariant &value : list)
        values.append(value.value<T>());
    return values;
}

template<typename T> QVariantList variantList(const QList<T> &values)
{
    QVariantList list;
    for (const T &value : values)
        list.append(QVariant::fromValue(value));
    return list;
}

bool inRange(int index, int count)
{
    return index >= 0 && index < count;
}

} // namespace

int pairingCount(DeviceType kind)
{
    switch (kind) {
    case DeviceType::Expander:
        return 12;
    case DeviceType::Outpost:
        return 8;
    default:
        return 0;
    }
}

ModuleSettings read(const DeviceTableModel &table, int row)
{
    ModuleSettings settings;
    const DeviceType kind = table.kindOf(row);
    settings.inputs = listSlot<ConfAlarmInput>(table, row, InputsRole);
    settings.inputs.resize(inputCountOf(kind));
    const QVariant workMode = table.slot(row, EvacWorkModeRole);
    if (workMode.canConvert<EvacDevice::WorkMode>())
        settings.workMode = workMode.value<EvacDevice::WorkMode>();
    settings.microphoneDevices = table.slot(row, MicrophoneDevicesRole).toStringList();
    settings.alertDevices = table.slot(row, AlertDevicesRole).toStringList();
    settings.invertFaultRelay = table.slot(row, InvertFaultRelayRole).toBool();
    settings.invertFireRelay = table.slot(row, InvertFireRelayRole).toBool();
    settings.remoteNotifications = listSlot<OutpostRemoteData>(table, row, RemoteNotifyRole);
    const QVariant resetCode = table.slot(row, OutpostResetCodeRole);
    if (resetCode.typeId() == QMetaType::QString)
        settings.resetCode = resetCode.toString();
    if (kind == DeviceType::Expander)
        settings.expanderTarget = table.expanderTarget(row);
    return settings;
}

void store(DeviceTableModel &table, int row, const ModuleSettings &settings)
{
    const DeviceType kind = table.kindOf(row);
    QList<ConfAlarmInput> inputs = settings.inputs;
    for (ConfAlarmInput &input : inputs)
        syncText(input);
    table.setSlot(row, InputsRole, variantList(inputs));
    switch (kind) {
    case DeviceType::Desk:
        table.setSlot(row, OutpostResetCodeRole, settings.resetCode);
        break;
    case DeviceType::Evac:
    case DeviceType::Outpost:
        table.setSlot(row, EvacWorkModeRole, QVariant::fromValue(settings.workMode));
        table.setSlot(row, MicrophoneDevicesRole, settings.microphoneDevices);
        table.setSlot(row, AlertDevicesRole, settings.alertDevices);
        table.setSlot(row, InvertFaultRelayRole, settings.invertFaultRelay);
        table.setSlot(row, InvertFireRelayRole, settings.invertFireRelay);
        table.setSlot(row, RemoteNotifyRole, variantList(settings.remoteNotifications));
        break;
    case DeviceType::Expander:
        table.setExpanderTarget(row, settings.expanderTarget);
        break;
    default:
        break;
    }
    QStandardItem *mark = table.item(row, SettingsColumn);
    if (!mark) {
        mark = new QStandardItem;
        mark->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        table.setItem(row, SettingsColumn, mark);
    }
    mark->setText(u"+"_s);
}

void syncText(ConfAlarmInput &input)
{
    input.settings.text
            = input.message.kind == ReactionType::Text ? input.message.string : QString();
}

void pair(QList<ConfAlarmInput> &inputs, int current, int chosen, int count)
{
    count = std::min<int>(count, static_cast<int>(inputs.size()));
    if (!inRange(current, count))
        return;
    if (chosen == current || !inRange(chosen, count))
        chosen = -1;
    const auto partner = [&inputs](int index) -> int & {
        return inputs[index].settings.duplicateInput;
    };

    for (int other = 0; other < count; ++other) {
        if (other == current || other == chosen)
            continue;
        if (partner(other) == current || (chosen >= 0 && partner(other) == chosen))
            partner(other) = -1;
    }
    const int oldPartner = partner(current);
    if (inRange(oldPartner, count) && oldPartner != chosen && partner(oldPartner) == current)
        partner(oldPartner) = -1;
    if (chosen < 0) {
        partner(current) = -1;
        return;
    }
    const int chosensOld = partner(chosen);
    if (inRange(chosensOld, count) && chosensOld != current && partner(chosensOld) == chosen)
        partner(chosensOld) = -1;
    partner(current) = chosen;
    partner(chosen) = current;
}

void applyToAll(QList<ConfAlarmInput> &inputs, int source)
{
    if (!inRange(source, static_cast<int>(inputs.size())))
        return;
    const ConfAlarmInput copy = inputs.at(source);
    for (int i = 0; i < inputs.size(); ++i) {
        if (i == source)
            continue;
        const bool preserve = inputs.at(i).message.preserve;
        const int partner = inputs.at(i).settings.duplicateInput;
        inputs[i] = copy;
        inputs[i].message.preserve = preserve;
        inputs[i].settings.duplicateInput = partner;
    }
}

QString ListedDevice::addressAndName() const
{
    return name.isEmpty() ? address : u"%1 ( %2 )"_s.arg(address, name);
}

bool isValidMac(const QString &text)
{
    static const QRegularExpression rule(u"^([0-9a-fA-F]{2}:){5}[0-9a-fA-F]{2}$"_s);
    return rule.match(text).hasMatch();
}

QList<ListedDevice> workListDevices(const DeviceTableModel &table, const WorkList &workList,
                                    const std::function<bool(DeviceType)> &offered,
                                    ListOptions options)
{
    QList<ListedDevice> devices;
    QSet<QString> seen;
    for (int row : workList.rowNumbers()) {
        const DeviceType kind = table.kindOf(row);
        if (!offered(kind))
            continue;
        const QString mac = table.textOf(row, MacColumn);
        if (options.validMacOnly && !isValidMac(mac))
            continue;
        if (options.uniqueMac && seen.contains(mac))
            continue;
        seen.insert(mac);
        devices.append({row, kind, mac, table.textOf(row, AddressColumn),
                        table.textOf(row, NameColumn), table.textOf(row, SerialColumn)});
    }
    return devices;
}

} // namespace ModuleEditing
