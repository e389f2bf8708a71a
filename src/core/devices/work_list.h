#pragma once

#include <QList>
#include <QMetaType>
#include <QPersistentModelIndex>

class DeviceTableModel;

// The rows the next check or operation acts on. Entries are persistent, so they follow their
// rows when the table is sorted or changed while an operation runs.
struct WorkList
{
    QList<QPersistentModelIndex> rows;
    bool severalOutposts = false; // more than one Outpost is configured together

    bool isEmpty() const { return rows.isEmpty(); }
    // Current row numbers of the entries still in the table.
    QList<int> rowNumbers() const;
};

Q_DECLARE_METATYPE(WorkList)

// With selection enabled the selected rows, one entry each; otherwise, or when nothing is
// selected, every row in table order. With a site open, of its rows only, and without a
// selection in the site's order.
WorkList buildWorkList(const DeviceTableModel &table, bool selectionEnabled,
                       const QList<int> &selectedRows);

// What the versions of the work list say (Helm rows and planned rows are never judged).
struct VersionFlags
{
    bool below55 = false; // major 54 or below: cannot be updated
    bool oldProtocol = false; // major below 80
    bool downgradeMajor = false; // major above 85
    bool downgradeMinor = false; // 85 with a minor above 0
    bool outdatedMajor = false; // major below 85
};

VersionFlags classifyWorkList(const DeviceTableModel &table, const WorkList &workList);

// What the whole table offers the command buttons (Helm rows and planned rows are never judged).
struct TableCommands
{
    bool soundLines = false; // a BoosterM, BoosterL or BoosterS: speaker lines can be measured
    bool lightLines = false; // a Sentinel: light lines can be measured
    bool outdated = false; // a version other than the carried one: the software update applies
};

TableCommands tableCommands(const DeviceTableModel &table);
