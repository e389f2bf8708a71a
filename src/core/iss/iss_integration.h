#pragma once

#include "core/model/iss_records.h"

#include <QHostAddress>
#include <QList>

class DeviceTableModel;

// What the integration dialog keeps for one Outpost: its reactions, the server and the file
// renames the next upload carries.
struct IssIntegration
{
    QList<ConfIssIntegrationData> reactions;
    QHostAddress serverAddress; // null: no camera list was downloaded
    IssServerData serverData;
    QList<IssRename> zoneRenames;
    QList<IssRename> personnelRenames;

    bool operator==(const IssIntegration &) const = default;

    // The row's ISS slots; a slot never filled gives the defaults (port 8888, empty lists).
    static IssIntegration read(const DeviceTableModel &table, int row);
    void store(DeviceTableModel &table, int row) const;
};
