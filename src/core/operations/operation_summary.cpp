#include "core/operations/operation_summary.h"

#include "core/devices/device_table_model.h"

using namespace Qt::StringLiterals;

QString OperationSummary::failureLine(const OperationOutcome &outcome, int workListIndex,
                                      const DeviceTableModel &table, const WorkList &workList)
{
    const QPersistentModelIndex row = workList.rows.value(workListIndex);
    if (!row.isValid())
        return outcome.failureByEntry.value(workListIndex);
    const QStringList reasons = outcome.reasonsByEntry.value(workListIndex);
    const QString device = table.deviceText(row.row());
    return reasons.isEmpty() ? device : u"%1: %2"_s.arg(device, reasons.join(u"; "_s));
}

QString OperationSummary::text(const OperationOutcome &outcome, const DeviceTableModel &table,
                               const WorkList &workList)
{
    if (outcome.succeeded()) {
        QString text = outcome.message();
        if (outcome.operation == Operation::NetworkSetup && !text.isEmpty())
            text += u'\n'
                    + (outcome.addressesFromDhcp
                               ? tr("The devices now take their addresses from a DHCP server: "
                                    "search again (\"Refresh\") to find them there.")
                               : tr("The table shows the devices at their new addresses."));
        return text;
    }
    // Lines the engine did not give per entry (a refusal before anything was sent) as they are.
    if (outcome.failureByEntry.isEmpty())
        return outcome.message();
    QStringList lines;
    for (auto entry = outcome.failureByEntry.cbegin(); entry != outcome.failureByEntry.cend();
         ++entry)
        lines.append(failureLine(outcome, entry.key(), table, workList));
    return OperationTexts::summaryTitle(outcome.operation) + u'\n' + lines.join(u'\n');
}
