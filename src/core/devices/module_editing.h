#pragma once

#include "core/common/device_kinds.h"
#include "core/devices/device_record.h"
#include "core/devices/work_list.h"
#include "core/model/alarm_input.h"
#include "core/model/device_settings.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class DeviceTableModel;

// What the module editors (evacuation module, Outpost, Expander and console) take from a row of
// the device table and give back to it. The editors work on a copy; only an accepted edit is
// stored, so a cancelled one leaves the row as it was.
namespace ModuleEditing {

// Entries of an evacuation module's or Outpost's input list after the eight alarm inputs.
inline constexpr int personalEntry = 8;
inline constexpr int commonMessageEntry = 9;

// How many inputs take part in pairing: all 12 of an Expander, the first 8 of an Outpost, none
// elsewhere.
int pairingCount(Enums::DeviceType kind);

// The row's settings, its input list sized to the kind (inputs beyond the stored ones in their
// default state).
ModuleSettings read(const DeviceRecord &row);
// Takes what the module editors set of an accepted edit (the inputs with their texts following
// their messages, and the kind's own fields) and marks the Settings cell; what the editors do not
// set (the ISS integration, what a console holds) stays as the row has it.
void store(DeviceRecord &row, const ModuleSettings &settings);
// The same on a row of the table.
ModuleSettings read(const DeviceTableModel &table, int row);
void store(DeviceTableModel &table, int row, const ModuleSettings &settings);

// An Outpost's ISS integration (the defaults for a row that holds none), and one the integration
// dialog accepted, stored at once.
IssIntegration issIntegration(const DeviceTableModel &table, int row);
void storeIssIntegration(DeviceTableModel &table, int row, const IssIntegration &integration);

// The typed text follows the message: an input's text is its message string when the message is
// a text, and empty otherwise, so that the document written from the row says what was edited.
void syncText(ConfAlarmInput &input);

// Pairs `current` with `chosen` (or with none: -1, itself, or outside the pairing range), keeping
// pairs symmetric and every input with at most one partner.
void pair(QList<ConfAlarmInput> &inputs, int current, int chosen, int pairingCount);

// Every other input becomes a copy of `source`, keeping its own preserve flag and partner.
void applyToAll(QList<ConfAlarmInput> &inputs, int source);

// A row of the work list the editors offer for choice.
struct ListedDevice
{
    int row = -1;
    Enums::DeviceType kind = Enums::DeviceType::Unknown;
    QString mac;
    QString address;
    QString name;
    QString serial;
    // "address ( name )", or the address alone when the name is empty.
    QString addressAndName() const;
};

// The Mac cell's rule: six hex pairs joined by ":".
bool isValidMac(const QString &text);

struct ListOptions
{
    bool validMacOnly = false; // rows whose Mac cell breaks the rule are left out
    bool uniqueMac = false; // a MAC listed once only
};

// The work list's rows of the kinds `offered` accepts, in work-list order.
QList<ListedDevice> workListDevices(const DeviceTableModel &table, const WorkList &workList,
                                    const std::function<bool(Enums::DeviceType)> &offered,
                                    ListOptions options = {});

} // namespace ModuleEditing
