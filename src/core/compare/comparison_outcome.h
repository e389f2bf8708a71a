#pragma once

#include "core/common/device_kinds.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

// The comparison of what each device holds with what would be sent to it: per device a state and
// the settings that differ, by the names the editors give them. It is a value the window shows,
// the command line prints, and a journal can keep.
namespace Comparison {
Q_NAMESPACE

enum class State {
    Unchanged, // the device holds what would be sent
    Differs, // sending would change something (listed), or something could not be compared
    NotReadable, // its configuration could not be read: `reason`
    NotInSite, // a device found that the site does not hold
    NotOnNetwork, // a device of the site that no device answered for
};
Q_ENUM_NS(State)

// The state as the command line and files name it, whatever the language ("unchanged",
// "differs", "not readable", "not in the site", "not on the network").
QString stateKey(State state);
// The state in the user's language.
QString stateText(State state);

// One setting that differs: its name, what the device holds and what would be sent, in the
// user's language. A secret (a password, a reset code) is never shown: its values only say
// whether one is set and that it changed. `key` names the setting whatever the language, by the
// configuration file's names ("Input[2].Boosters", "ResponseWaitTime", "User[oper].Priority").
struct Difference
{
    QString setting;
    QString device;
    QString site;
    QString key;
    // For a list: what sending adds and removes ("+ BoosterM 5, − Booster 2"); empty otherwise.
    QString change;
    bool operator==(const Difference &) const = default;
    // "setting: device → site", or "setting: change" for a list.
    QString line() const;
};

struct Device
{
    State state = State::Unchanged;
    Enums::DeviceType kind = Enums::DeviceType::Unknown;
    QString name;
    QString serial;
    QString mac;
    QString address;
    QString reason; // NotReadable: why
    QList<Difference> differences; // Differs: what
    int row = -1; // the table row it was compared for; -1 when it has none
    bool operator==(const Device &) const = default;
};

} // namespace Comparison

// A whole comparison, in the order of the devices compared.
struct ComparisonOutcome
{
    Q_DECLARE_TR_FUNCTIONS(ComparisonOutcome)

public:
    QDateTime finishedAt;
    QList<Comparison::Device> devices;
    bool stopped = false; // cancelled: the devices not read say so

    int count(Comparison::State state) const;
    // Every device holds what would be sent.
    bool allMatch() const { return count(Comparison::State::Unchanged) == devices.size(); }
    // The rows an upload limited to the changes sends to: those that differ.
    QList<int> differingRows() const;
    // Their MAC addresses (rows move while a comparison is looked at; a device's MAC does not).
    QStringList differingMacs() const;

    // "3 unchanged, 2 differ, 1 not readable"
    QString summaryText() const;
    // One JSON object per device: "address", "mac", "kind" (the kind's key), "name", "state"
    // (stateKey), "reason" (not readable) and "differences" ([{"setting", "key", "device",
    // "site", and "change" for a list}]).
    static QJsonObject deviceJson(const Comparison::Device &device);
    // Readable text: per device a heading line with its state, then its differences indented.
    QString text() const;
    // One line per difference (and one per device without any): kind, name, MAC, address, state,
    // setting, device, site, change, reason; quoted as RFC 4180 wants.
    QString csv() const;
};
Q_DECLARE_METATYPE(ComparisonOutcome)
