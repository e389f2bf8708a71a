#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

// The kinds of device an installation is made of, and the small enumerations shared with the
// device software. The numeric values travel in configuration files and device reports, so they
// never change.
namespace Enums {
Q_NAMESPACE

enum class DeviceType {
    Unknown = 0,
    Desk = 1,
    Booster = 2,
    BoosterM = 3,
    BoosterL = 4,
    Callpoint = 5,
    Evac = 6,
    Outpost = 7,
    Civdef = 8,
    Helm = 9,
    Hub = 10,
    Expander = 11,
    BoosterS = 12,
    Sentinel = 13,
    AssistPanel = 14,
    BoosterX = 15,
    MaxValue = 16,
};
Q_ENUM_NS(DeviceType)

// What an amplifier can measure on its loudspeaker lines.
enum class AmplifierLineClass {
    None = 0,
    LinkDeflection = 1,
    LineLoad = 2,
};
Q_ENUM_NS(AmplifierLineClass)

enum class OutpostWorkMode {
    DutyMode = 0,
    StartDelayMode = 1,
    CivdefMode = 2,
    FireMode = 3,
};
Q_ENUM_NS(OutpostWorkMode)

enum class ExpanderBatteryState {
    Ok = 0,
    Discharge = 1,
    Crit = 2,
    CapacityReduced = 3,
};
Q_ENUM_NS(ExpanderBatteryState)

// Output board variant of an amplifier.
enum class OutBoardType {
    Unknown = 0,
    StandardM = 1,
    BoosterXA = 2,
    BoosterXT = 3,
    MaxValue = 4,
};
Q_ENUM_NS(OutBoardType)

// State of an alarm input that triggers its message.
enum class InputState {
    Normal = 0,
    ButtonPress = 1,
    InputOpen = 2,
};
Q_ENUM_NS(InputState)

} // namespace Enums

// Key text: what devices report and configuration files carry. Values outside 1..15 give "Unknown".
QString deviceTypeKey(Enums::DeviceType kind);
// Short Russian display name. Values outside 1..15 give the display name of Unknown.
QString deviceTypeDisplayName(Enums::DeviceType kind);
// Kind for a key text, a display name or an alternative name; exact, case-sensitive, no trimming.
Enums::DeviceType deviceTypeFromText(const QString &text);
// Key text for a display name (or alternative name); anything else gives "Unknown".
QString keyFromDisplayName(const QString &displayName);

// The Type column shows display names only for a Russian system locale. The choice is made once,
// when the main window is built; until then key texts are shown.
void chooseDeviceTypeNames(const QString &systemLocaleName);
QString deviceTypeName(Enums::DeviceType kind);

bool isAmplifier(Enums::DeviceType kind);
Enums::AmplifierLineClass amplifierLineClass(Enums::DeviceType kind);

// Empty text for values outside the table; 0 (Normal) for unknown texts.
QString inputStateName(Enums::InputState state);
Enums::InputState inputStateFromText(const QString &text);

// "StandardM", "BoosterXA", "BoosterXT"; anything else is Unknown, and Unknown has no text.
QString outBoardTypeName(Enums::OutBoardType type);
Enums::OutBoardType outBoardTypeFromText(const QString &text);
