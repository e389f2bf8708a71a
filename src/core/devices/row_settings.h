#pragma once

#include "core/model/alarm_input.h"
#include "core/model/device_settings.h"
#include "core/model/iss_records.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// What the user sets for one device, as its row of the device table keeps it while the
// installation is edited (the editing form of the settings records). Each kind keeps one of these
// records; core/devices/kind_rules.h tells which, and what is done with it.

// A console (Desk, Helm), an evacuation module (Evac), a remote evacuation module (Outpost) or an
// extension module (Expander): the input list and what the module editors set around it. Each
// kind uses the fields marked for it.
struct ModuleSettings
{
    QList<ConfAlarmInput> inputs; // empty until inputs were stored
    EvacDevice::WorkMode workMode = EvacDevice::WorkMode::Normal; // Evac
    QStringList microphoneDevices; // Evac
    QStringList alertDevices; // Outpost
    bool invertFaultRelay = false; // Evac, Outpost
    bool invertFireRelay = false; // Evac, Outpost
    QList<OutpostRemoteData> remoteNotifications; // Outpost
    QString resetCode; // Desk: the reset code for Outposts as typed; empty keeps the held one
    QString expanderTarget; // Expander: the target Outpost's MAC; empty when none is chosen
    int responseWaitTime = 30; // Desk, Helm: seconds
    QByteArray heldResetCode; // Desk, Helm: the stored hash the console holds (read back)
    IssIntegration iss; // Outpost
    bool operator==(const ModuleSettings &) const = default;
};

// The line control of a BoosterX: both limits, or both -1 when it is off.
struct LineControl
{
    int overallLineLoad = -1; // watts, 50..600
    int leastSpeakerLoad = -1; // watts, 5..50
    bool isOn() const { return overallLineLoad >= 0 && leastSpeakerLoad >= 0; }
    bool operator==(const LineControl &) const = default;
};

// An amplifier (Booster, BoosterM, BoosterL, BoosterS, BoosterX).
struct AmplifierSettings
{
    // As the hidden cell 8 shows it; unset until a value was stored. A text that is no priority
    // (only digits, from 1) becomes 0, which the row checks refuse.
    std::optional<int> minPriority;
    int linkDeflection = -1; // BoosterM, BoosterL, BoosterS: percent; -1 no link test
    std::optional<LineControl> lineControl; // BoosterX: unset until it was set or read back
    bool operator==(const AmplifierSettings &) const = default;
};

// A civil-emergency interface: its three amplifier lists and its own alarm file.
struct CivdefSettings
{
    QStringList launchDevices;
    QStringList microphoneDevices;
    QStringList alertDevices;
    QString alarmFile;
    // True: the file was chosen here and is sent with the configuration; false: the device keeps
    // the one it has (read back); unset: no file was ever chosen or read back.
    std::optional<bool> sendFile;
    bool operator==(const CivdefSettings &) const = default;
};

// The settings of a row: nothing until something was stored, then the record of its kind.
// Call points, call points for people with limited mobility and line watch units keep the
// document's records as they are.
using RowSettings = std::variant<std::monostate, ModuleSettings, AmplifierSettings, CallpointDevice,
                                 AssistDevice, SentinelDevice, CivdefSettings>;
