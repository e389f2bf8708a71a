#pragma once

#include "core/wire/command_requests.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <optional>

// The addresses a network set-up gives the devices of a work list, fixed before anything is
// sent: the entry at position i gets the i-th usable address from the start address upward,
// inside the start address's network. The network and broadcast addresses, the gateway and
// this computer's addresses are never handed out, and the plan never wraps round to the
// beginning of the network.
class AddressPlan
{
    Q_DECLARE_TR_FUNCTIONS(AddressPlan)

public:
    // One address per work-list entry; nullopt with *error set when they do not fit.
    static std::optional<QList<quint32>> plan(const Command::NetworkSetup &setup, int devices,
                                              const QList<quint32> &ownAddresses, QString *error);
};
