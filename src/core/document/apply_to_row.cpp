#include "core/document/apply_to_row.h"

#include "core/devices/device_table_model.h"
#include "core/devices/kind_rules.h"

void applyToRow(const ParsedDevice &device, DeviceTableModel &table, int row)
{
    if (row < 0 || row >= table.rowCount())
        return;
    DeviceRecord record = table.record(row);
    // The name the device's configuration gives it is the one written again, whatever name the
    // device announced (a Hub has only its name to give back).
    if (!device.name.isEmpty())
        record.name = device.name;
    if (KindRules::of(device.kind).applyDocument(device.settings, device.kind, record))
        record.settingsFilled = true;
    else if (device.kind != Enums::DeviceType::Hub)
        return; // the document's record is not of the kind's class: nothing of it is taken
    table.setRecord(row, std::move(record));
}
