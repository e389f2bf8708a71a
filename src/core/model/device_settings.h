#pragma once

#include "core/common/device_kinds.h"
#include "core/model/alarm_input.h"
#include "core/model/iss_records.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <variant>

// The settings record of every kind of device as documents carry it. Documents are read into one
// DeviceSettings per device; the device table keeps several of the records unchanged in its rows
// (core/devices/row_settings.h). Records compare equal when every setting is the same.

// The input list shared by consoles, evacuation modules and expanders.
struct EvacDeviceCommon
{
    QList<AlarmInputSettings> inputs;
    bool operator==(const EvacDeviceCommon &) const = default;
};

struct DeskDevice : EvacDeviceCommon
{
    virtual ~DeskDevice() = default;
    QByteArray outpostResetCode; // stored hash form of a 4-digit code; empty when none
    int responseWaitTime = 30; // seconds
    bool operator==(const DeskDevice &) const = default;
};

struct EvacDevice : EvacDeviceCommon
{
    enum class WorkMode { Normal = 0, ButtonPress = 1, InputOpen = 2 };
    virtual ~EvacDevice() = default;
    WorkMode workMode = WorkMode::Normal;
    QString alarmFile; // Civdef
    QStringList launchDevices; // Civdef
    QStringList microphoneDevices;
    QStringList alertDevices; // Civdef
    bool invertFaultRelay = false; // Evac
    bool invertFireRelay = false; // Evac
    bool operator==(const EvacDevice &) const = default;
};

struct OutpostDevice : EvacDeviceCommon
{
    struct RemoteNotification
    {
        QString mac;
        int delay = 0;
        QString text; // the message, when it is a text
        bool hasText = false; // the element carried a Text
        bool operator==(const RemoteNotification &) const = default;
    };
    struct IssReaction
    {
        qint32 camId = 0;
        Iss::DetectorType detectorType = Iss::DetectorType::Unknown;
        ReactionType zoneType = ReactionType::None;
        ReactionType personnelType = ReactionType::None;
        QStringList amplifiers;
        bool operator==(const IssReaction &) const = default;
    };
    // One entry per distinct text, with the indexes of the reactions that use it.
    struct ReactionText
    {
        QString text;
        QList<int> reactions;
        bool operator==(const ReactionText &) const = default;
    };

    virtual ~OutpostDevice() = default;
    QList<RemoteNotification> remoteNotifications;
    QStringList alertDevices;
    QHostAddress issServer;
    QList<IssReaction> issReactions;
    QList<ReactionText> zoneTexts;
    QList<ReactionText> personnelTexts;
    QMap<QString, QString> remoteTexts; // other Outpost's MAC -> its notification text
    bool invertFaultRelay = false;
    bool invertFireRelay = false;
    bool operator==(const OutpostDevice &) const = default;
};

struct ExpanderDevice : EvacDeviceCommon
{
    virtual ~ExpanderDevice() = default;
    QString target; // MAC of an Outpost
    // Device-side flags no document carries; kept at their defaults.
    bool deviceFlag1 = false, deviceFlag2 = false, deviceFlag3 = true, deviceFlag4 = true;
    bool deviceFlag5 = true;
    int deviceValue = 0;
    bool operator==(const ExpanderDevice &) const = default;
};

struct CallpointDeviceCommon
{
    virtual ~CallpointDeviceCommon() = default;
    bool hiddenCalls = false;
    QStringList consoleQueue; // console MACs, ordered, without duplicates
    int responseWaitTime = 30;
    int queueCallCycles = 1;
    bool operator==(const CallpointDeviceCommon &) const = default;
};

struct CallpointDevice : CallpointDeviceCommon
{
    int workMode = 0; // 0 Normal, 1 BlinkOnCall
    bool openOnFire = false;
    bool openOnCivdef = false;
    QString controlDevice;
    bool operator==(const CallpointDevice &) const = default;
};

struct AssistDevice : CallpointDeviceCommon
{
    bool externalButtonSpeaks = false;
    int bannerMode = 0; // 0 not set, 1 Continue, 2 Off
    bool operator==(const AssistDevice &) const = default;
};

struct BoosterDevice
{
    virtual ~BoosterDevice() = default;
    int minPriority = 0;
    int linkDeflection = -1; // percent; -1 no link test
    // Device-side fields no document carries.
    int deviceValue = -1;
    bool deviceFlag = false;
    bool operator==(const BoosterDevice &) const = default;
};

struct BoosterXDevice : BoosterDevice
{
    int overallLineLoad = -1; // watts, 50..600; -1 line control off
    int leastSpeakerLoad = -1; // watts, 5..50; -1 line control off
    bool operator==(const BoosterXDevice &) const = default;
};

struct SentinelDevice
{
    enum class IndicatorMode { Off = 0, Glow = 1, Blink = 2 };
    virtual ~SentinelDevice() = default;
    // Stand-by of line 1, active of line 1, stand-by of line 2, active of line 2.
    IndicatorMode standByMode1 = IndicatorMode::Off;
    IndicatorMode activeMode1 = IndicatorMode::Glow;
    IndicatorMode standByMode2 = IndicatorMode::Off;
    IndicatorMode activeMode2 = IndicatorMode::Glow;
    int link1Deflection = -1; // percent 1..99; not above 0 is off
    int link2Deflection = -1;
    QString controlDevice;
    bool open1OnFire = false;
    bool open1OnCivdef = false;
    bool open2OnFire = false;
    bool open2OnCivdef = false;
    bool operator==(const SentinelDevice &) const = default;
};

using DeviceSettings
        = std::variant<DeskDevice, BoosterDevice, BoosterXDevice, CallpointDevice, EvacDevice,
                       OutpostDevice, ExpanderDevice, SentinelDevice, AssistDevice>;

// The input list of the alternatives that have one; nullptr for the others.
const EvacDeviceCommon *inputsOf(const DeviceSettings &settings);
EvacDeviceCommon *inputsOf(DeviceSettings &settings);

// How many inputs a kind has (Evac and Outpost 10, Expander 12, Desk 3, others none).
int inputCountOf(Enums::DeviceType kind);

// "Normal", "ButtonPress", "InputOpen"; any other text is Normal.
EvacDevice::WorkMode workModeFromText(const QString &text);
QString workModeName(EvacDevice::WorkMode mode);

// The console queue of a call point from its attributes: the comma-separated queue with empty
// parts and duplicates dropped; when empty, the legacy single console instead; a legacy
// console missing from a non-empty queue goes to its front.
QStringList normaliseConsoleQueue(const QString &queue, const QString &legacyConsole);

// Registers the value types under their names, before they are first stored as item data.
void registerSettingsTypes();

Q_DECLARE_METATYPE(DeskDevice)
Q_DECLARE_METATYPE(CallpointDevice)
Q_DECLARE_METATYPE(SentinelDevice)
Q_DECLARE_METATYPE(AssistDevice)
Q_DECLARE_METATYPE(BoosterXDevice)
Q_DECLARE_METATYPE(EvacDevice::WorkMode)
