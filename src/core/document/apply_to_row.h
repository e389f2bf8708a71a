#pragma once

#include "core/document/parsed_device.h"

class DeviceTableModel;

// Puts the settings of a device read from a document into its row's record (by the rules of its
// kind, core/devices/kind_rules.h) with the name the document gives it, and marks its Settings
// cell, so that they can be edited and written again. A device whose record is not of its kind's
// class is skipped.
void applyToRow(const ParsedDevice &device, DeviceTableModel &table, int row);
