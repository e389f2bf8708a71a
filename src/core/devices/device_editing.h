#pragma once

#include "core/devices/device_record.h"
#include "core/devices/device_table_model.h"
#include "core/devices/work_list.h"
#include "core/model/device_settings.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the call point, line watch, amplifier and civil-emergency interface editors take from a
// row's record and give back to it. Like the module editors they work on a copy, and only an
// accepted edit is stored on the row.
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

// The record the row holds, or the default record when it holds none.
CallpointDevice callpoint(const DeviceRecord &row);
AssistDevice assist(const DeviceRecord &row);
SentinelDevice sentinel(const DeviceRecord &row);

// An accepted edit as the row's settings, with the Settings cell marked; a call point without
// consoles leaves the cell empty and returns false (the caller warns).
bool storeCallpoint(DeviceRecord &row, const CallpointDevice &record);
bool storeAssist(DeviceRecord &row, const AssistDevice &record);
void storeSentinel(DeviceRecord &row, const SentinelDevice &record);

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
BoosterSettings booster(const DeviceRecord &row);
void storeBooster(DeviceRecord &row, const BoosterSettings &settings);

// A civil-emergency interface's three amplifier lists and its alarm file. The file belongs to
// its row alone; `sendFile` says that it was chosen here and is to be sent.
using CivdefSettings = ::CivdefSettings;
CivdefSettings civdef(const DeviceRecord &row);
// Stores the three lists; a non-empty `chosenFile` becomes the row's file to send, an empty one
// keeps what the row had.
void storeCivdef(DeviceRecord &row, const CivdefSettings &lists, const QString &chosenFile);

// The same, read from a row of the table.
inline CallpointDevice callpoint(const DeviceTableModel &table, int row);
inline AssistDevice assist(const DeviceTableModel &table, int row);
inline SentinelDevice sentinel(const DeviceTableModel &table, int row);
inline BoosterSettings booster(const DeviceTableModel &table, int row);
inline CivdefSettings civdef(const DeviceTableModel &table, int row);

} // namespace DeviceEditing

inline CallpointDevice DeviceEditing::callpoint(const DeviceTableModel &table, int row)
{
    return callpoint(table.record(row));
}
inline AssistDevice DeviceEditing::assist(const DeviceTableModel &table, int row)
{
    return assist(table.record(row));
}
inline SentinelDevice DeviceEditing::sentinel(const DeviceTableModel &table, int row)
{
    return sentinel(table.record(row));
}
inline DeviceEditing::BoosterSettings DeviceEditing::booster(const DeviceTableModel &table, int row)
{
    return booster(table.record(row));
}
inline DeviceEditing::CivdefSettings DeviceEditing::civdef(const DeviceTableModel &table, int row)
{
    return civdef(table.record(row));
}
