/*
 * Defaults DeviceRecord's copy, move and destruction out of line, so a field added to the record
 * needs no change here.
 */
#include "core/devices/device_record.h"

DeviceRecord::DeviceRecord() = default;
DeviceRecord::DeviceRecord(const DeviceRecord &other) = default;
DeviceRecord::DeviceRecord(DeviceRecord &&other) noexcept = default;
DeviceRecord &DeviceRecord::operator=(const DeviceRecord &other) = default;
DeviceRecord &DeviceRecord::operator=(DeviceRecord &&other) noexcept = default;
DeviceRecord::~DeviceRecord() = default;
