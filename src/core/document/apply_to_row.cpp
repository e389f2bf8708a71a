#include "core/document/apply_to_row.h"

#include "core/devices/device_table_model.h"
#include "core/devices/kind_rules.h"

void applyToRow(const ParsedDevice &device, DeviceTableModel &table, int row)
{
    if (row < 0 || row >= table.rowCount())
        return;
    DeviceRecord record = table.record(row);
    if (!KindRules::of(device.kind).applyDocument(device.settings, device.kind, record))
        return;
    record.settingsFilled = true;
    table.setRecord(row, record);
}
