#pragma once

#include "core/devices/device_table_model.h"
#include "core/model/device_settings.h"

// The rows and inputs the attachment tests build their sites from.
namespace AttachmentRows {

// A device of the kind found at the address with the MAC (a current version); returns its row.
inline int addRow(DeviceTableModel &table, Enums::DeviceType kind, const QString &address,
                  const QString &mac)
{
    DeviceIdentity identity;
    identity.kind = kind;
    identity.address = address;
    identity.mac = mac;
    identity.versionMajor = 85;
    return table.applyReport(identity);
}

// An input whose message is of the kind, with its string and whether the device keeps what it has.
inline ConfAlarmInput input(ReactionType kind, const QString &string, bool preserve,
                            bool lineAudio = false)
{
    ConfAlarmInput editing;
    editing.settings.useLineInputAudio = lineAudio;
    editing.message = {kind, string, preserve};
    return editing;
}

} // namespace AttachmentRows
