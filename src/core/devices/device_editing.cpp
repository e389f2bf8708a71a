#include "core/devices/device_editing.h"

#include "core/devices/device_table_model.h"

#include <QSet>

using namespace Qt::StringLiterals;
using Enums::DeviceType;

namespace DeviceEditing {

QList<Console> consolesOf(const DeviceTableModel &table, const QList<int> &rows)
{
    QList<Console> consoles;
    QSet<QString> seen;
    for (int row : rows) {
        const DeviceType kind = table.kindOf(row);
        if (kind != DeviceType::Desk && kind != DeviceType::Helm)
            continue;
        const DeviceRecord &record = table.record(row);
        if (record.mac.isEmpty() || seen.contains(record.mac))
            continue;
        seen.insert(record.mac);
        consoles.append({record.mac, record.name});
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
    return table.record(row).settingsOr<CallpointDevice>();
}

AssistDevice assist(const DeviceTableModel &table, int row)
{
    return table.record(row).settingsOr<AssistDevice>();
}

SentinelDevice sentinel(const DeviceTableModel &table, int row)
{
    return table.record(row).settingsOr<SentinelDevice>();
}

namespace {

template<typename Record>
void storeRecord(DeviceTableModel &table, int row, const Record &stored, bool mark)
{
    table.update(row, [&](DeviceRecord &record) {
        record.settingsFor<Record>() = stored;
        record.settingsFilled = mark;
    });
}

} // namespace

bool storeCallpoint(DeviceTableModel &table, int row, const CallpointDevice &record)
{
    storeRecord(table, row, record, !record.consoleQueue.isEmpty());
    return !record.consoleQueue.isEmpty();
}

bool storeAssist(DeviceTableModel &table, int row, const AssistDevice &record)
{
    storeRecord(table, row, record, !record.consoleQueue.isEmpty());
    return !record.consoleQueue.isEmpty();
}

void storeSentinel(DeviceTableModel &table, int row, const SentinelDevice &record)
{
    storeRecord(table, row, record, true);
}

BoosterSettings booster(const DeviceTableModel &table, int row)
{
    const DeviceRecord &record = table.record(row);
    const AmplifierSettings amplifier = record.settingsOr<AmplifierSettings>();
    BoosterSettings settings;
    settings.minPriority = amplifier.minPriority.value_or(0) > 0 ? *amplifier.minPriority : 1;
    const auto lineClass = amplifierLineClass(record.kind);
    if (lineClass == Enums::AmplifierLineClass::LinkDeflection && record.settingsFilled)
        settings.linkDeflection = amplifier.linkDeflection >= 1 ? amplifier.linkDeflection : -1;
    else if (lineClass == Enums::AmplifierLineClass::LineLoad && amplifier.lineControl) {
        settings.overallLineLoad = amplifier.lineControl->overallLineLoad;
        settings.leastSpeakerLoad = amplifier.lineControl->leastSpeakerLoad;
    }
    return settings;
}

void storeBooster(DeviceTableModel &table, int row, const BoosterSettings &settings)
{
    table.update(row, [&settings](DeviceRecord &record) {
        AmplifierSettings &amplifier = record.settingsFor<AmplifierSettings>();
        amplifier.minPriority = settings.minPriority;
        const auto lineClass = amplifierLineClass(record.kind);
        if (lineClass == Enums::AmplifierLineClass::LinkDeflection)
            amplifier.linkDeflection = settings.linkDeflection >= 1 ? settings.linkDeflection : -1;
        if (lineClass == Enums::AmplifierLineClass::LineLoad) {
            const bool on = settings.overallLineLoad >= 0 && settings.leastSpeakerLoad >= 0;
            amplifier.lineControl = on
                    ? LineControl{settings.overallLineLoad, settings.leastSpeakerLoad}
                    : LineControl();
        }
        record.settingsFilled = true;
    });
}

CivdefSettings civdef(const DeviceTableModel &table, int row)
{
    return table.record(row).settingsOr<CivdefSettings>();
}

void storeCivdef(DeviceTableModel &table, int row, const CivdefSettings &lists,
                 const QString &chosenFile)
{
    table.update(row, [&](DeviceRecord &record) {
        CivdefSettings &stored = record.settingsFor<CivdefSettings>();
        stored.launchDevices = lists.launchDevices;
        stored.microphoneDevices = lists.microphoneDevices;
        stored.alertDevices = lists.alertDevices;
        if (!chosenFile.isEmpty()) {
            stored.sendFile = true;
            stored.alarmFile = chosenFile;
        }
        record.settingsFilled = true;
    });
}

} // namespace DeviceEditing
