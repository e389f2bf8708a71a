#pragma once

#include "core/devices/row_settings.h"

#include <QString>

// Devices name each other by MAC address in their settings (the amplifiers an input plays on,
// the consoles a call point calls, an Expander's target Outpost, ...). When a device is replaced
// by another, every such reference moves to the new MAC at once; returns how many changed.
int replaceMacReferences(RowSettings &settings, const QString &from, const QString &to);
