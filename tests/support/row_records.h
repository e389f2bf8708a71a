#pragma once

#include "core/devices/device_table_model.h"

// The settings records of rows, read and changed as the tests do it.
namespace RowRecords {

// The row's record of that type, or its defaults when the row holds none.
template<typename Settings> Settings of(const DeviceTableModel &table, int row)
{
    return table.record(row).settingsOr<Settings>();
}

// Whether the row holds a record of that type (anything was stored for it).
template<typename Settings> bool holds(const DeviceTableModel &table, int row)
{
    return table.record(row).settingsAs<Settings>() != nullptr;
}

// Changes the row's record of that type, made with its defaults when the row holds none.
template<typename Settings, typename Change>
void change(DeviceTableModel &table, int row, Change &&change)
{
    table.update(row, [&](DeviceRecord &record) { change(record.settingsFor<Settings>()); });
}

} // namespace RowRecords
