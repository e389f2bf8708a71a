#pragma once

#include "core/devices/row_settings.h"
#include "core/devices/work_list.h"
#include "core/model/device_settings.h"

#include <QList>
#include <QString>
#include <QStringList>

class DeviceTableModel;

// What the call point, line watch, amplifier and civil-emergency interface editors take from a
// row of the device table and give back to it. Like the module editors they work on a copy and
// only an accepted edit is stored.
namespace DeviceEditing {

// A console a call point can call: a Desk or Helm row.
struct Console
{
    QString mac;
    QString name;
    bool operator==(const Console &) const = default;
};

// The consoles of the rows, in the order given, each MAC once.
QList<Console> consolesOf(const DeviceTableModel &table, const QList<int> &rows);

// A stored calling sequence against the consoles that can still be called: what is kept, in the
// stored order and each console once, and what is left out.
struct QueueCleaning
{
    QStringList kept;
    QStringList missing; // no longer a console of the table (or the work list)
    QStringList duplicates; // named a second time
};
QueueCleaning cleanQueue(const QStringList &queue, const QList<Console> &consoles);

// The row's record, or the default record when the row has none.
CallpointDevice callpoint(const DeviceTableModel &table, int row);
AssistDevice assist(const DeviceTableModel &table, int row);
SentinelDevice sentinel(const DeviceTableModel &table, int row);

// Store the record and mark the Settings cell; a call point without consoles leaves the cell
// empty and returns false (the caller warns).
bool storeCallpoint(DeviceTableModel &table, int row, const CallpointDevice &record);
bool storeAssist(DeviceTableModel &table, int row, const AssistDevice &record);
void storeSentinel(DeviceTableModel &table, int row, const SentinelDevice &record);

// An amplifier's settings as its editor shows them: the minimal priority (1 when none is set),
// the link deflection (line class 1), the line loads (line class 2; -1 when off or never set).
struct BoosterSettings
{
    int minPriority = 1;
    int linkDeflection = -1; // percent; -1 no link test
    int overallLineLoad = -1; // watts; -1 line control off
    int leastSpeakerLoad = -1; // watts; -1 line control off
    bool operator==(const BoosterSettings &) const = default;
};
BoosterSettings booster(const DeviceTableModel &table, int row);
void storeBooster(DeviceTableModel &table, int row, const BoosterSettings &settings);

// A civil-emergency interface's three amplifier lists and its alarm file. The file belongs to
// its row alone; `sendFile` says that it was chosen here and is to be sent.
using CivdefSettings = ::CivdefSettings;
CivdefSettings civdef(const DeviceTableModel &table, int row);
// Stores the three lists; a non-empty `chosenFile` becomes the row's file to send, an empty one
// keeps what the row had.
void storeCivdef(DeviceTableModel &table, int row, const CivdefSettings &lists,
                 const QString &chosenFile);

} // namespace DeviceEditing
