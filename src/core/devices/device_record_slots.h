#pragma once

#include "core/devices/device_record.h"
#include "core/devices/device_table_model.h"

#include <QVariant>

// The numbered item data of a row's Type cell, drawn from its record: what a reader of the table
// as an item model finds there. Invalid for what the row does not hold.
namespace DeviceRecordSlots {

QVariant value(const DeviceRecord &record, DeviceTable::Role role);

} // namespace DeviceRecordSlots
