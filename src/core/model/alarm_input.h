#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

// One alarm line of an evacuation module, console or expander, in its typed form (as documents
// carry it) and its editing form (as the editors and the device table keep it).

// What an alarm message is made of.
enum class ReactionType { None = 0, File = 1, Text = 2, VoiceOver = 3 };

struct AlarmMessage
{
    ReactionType kind = ReactionType::None;
    QString string; // a file path for File, the text for Text
    bool preserve = false; // the device keeps the file it already has
    bool operator==(const AlarmMessage &) const = default;
};

struct AlarmInputSettings
{
    bool checkPpkp = false;
    bool useLineInputAudio = false;
    int duration = 0; // seconds; 0 is not limited
    QStringList boosters;
    QString text;
    int duplicateInput = -1;
    bool useCallpointRelay = false;
    int relayMode = 0; // 0 Normal, 1 Timer
    int relayTimerSec = 0;
    bool autoOff = false;
    QString relayCallpointMac;
    bool operator==(const AlarmInputSettings &) const = default;
};

Q_DECLARE_METATYPE(AlarmInputSettings)

// The map form of an input: its keys in their fixed order, then "configured".
using OrderedMap = QList<std::pair<QString, QVariant>>;
OrderedMap inputMap(const AlarmInputSettings &input);

// The editing form: the same fields and the alarm message.
struct ConfAlarmInput
{
    AlarmInputSettings settings;
    AlarmMessage message;
    bool operator==(const ConfAlarmInput &) const = default;
};
Q_DECLARE_METATYPE(ConfAlarmInput)

// Whether the file can be sent as an alarm file: empty when it can, otherwise the reason for the
// user (no file chosen, it does not exist, it is a folder, it cannot be read, it is empty). The
// file is opened but not read.
QString alarmFileProblem(const QString &path);

// Typed to editing form. `index` is the input's position; `isConsoleInput` keeps the auto-off
// flag, which only console inputs use.
ConfAlarmInput toEditingForm(const AlarmInputSettings &input, int index, bool isConsoleInput);

// Pairs name each other: a pair index outside 0..count-1 or naming the input itself is dropped,
// then an input named by another that names none names it back. Inputs from `count` on are not
// paired.
void makeDuplicatesSymmetric(QList<AlarmInputSettings> &inputs, int count);

// One notification an Outpost sends to another Outpost.
struct OutpostRemoteData
{
    QString targetMac;
    int delay = 0; // seconds
    AlarmMessage message;
    bool operator==(const OutpostRemoteData &) const = default;
};
Q_DECLARE_METATYPE(OutpostRemoteData)
