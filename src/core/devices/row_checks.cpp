#include "core/devices/row_checks.h"

#include "core/devices/device_table_model.h"
#include "core/devices/kind_rules.h"

using namespace DeviceTable;

ConfigurationChecks::Result ConfigurationChecks::checkDeviceRows(const DeviceTableModel &table,
                                                                 const WorkList &workList)
{
    m_civdefFiles.clear();
    const QList<int> rows = workList.rowNumbers();
    const QSet<int> workListRows(rows.cbegin(), rows.cend());
    for (int row : rows) {
        Result result = checkRow(table, workListRows, row);
        if (!result.passed)
            return result;
    }
    return {};
}

ConfigurationChecks::Result ConfigurationChecks::checkRow(const DeviceTableModel &table,
                                                          const QSet<int> &workListRows, int row)
{
    const DeviceRecord &record = table.record(row);
    if (record.name.isEmpty())
        return {false, tr("Name for device can't be empty"), row, NameColumn, true};
    return KindRules::of(record.kind).check({table, workListRows, row, record, m_civdefFiles});
}

ConfigurationChecks::Result ConfigurationChecks::checkPasswordConfirmation(
        const QString &newPassword, const QString &confirmation)
{
    if (newPassword == confirmation)
        return {};
    return {false, tr("Passwords do not match"), -1, -1, false};
}
