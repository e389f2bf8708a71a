#pragma once

#include "core/devices/work_list.h"
#include "core/operations/operation.h"

#include <QCoreApplication>
#include <QString>

class DeviceTableModel;

// What the window tells when an operation ended: the summary title and one line per failed
// device, named by kind, name and address with its reasons, or the success message.
class OperationSummary
{
    Q_DECLARE_TR_FUNCTIONS(OperationSummary)

public:
    // `workList` is the one the operation ran over; an entry whose row is gone keeps the line
    // the engine gave it. Empty for a key exchange that went well, which says nothing.
    static QString text(const OperationOutcome &outcome, const DeviceTableModel &table,
                        const WorkList &workList);
    // "Kind name (address): reason; reason" for a failed entry.
    static QString failureLine(const OperationOutcome &outcome, int workListIndex,
                               const DeviceTableModel &table, const WorkList &workList);
};
