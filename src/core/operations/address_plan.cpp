#include "core/operations/address_plan.h"

#include "core/common/ipv4_prefix.h"

#include <QHostAddress>

std::optional<QList<quint32>> AddressPlan::plan(const Command::NetworkSetup &setup, int devices,
                                                const QList<quint32> &ownAddresses, QString *error)
{
    const int prefix = int(std::min<quint32>(setup.prefixLength, 32));
    const quint32 mask = ipv4PrefixMask(prefix);
    const quint64 network = setup.address & mask;
    const quint64 broadcast = network | ~mask;
    // A /31 or /32 has no network or broadcast address of its own to keep free.
    const bool reservesEnds = prefix < 31;
    const auto usable = [&](quint64 address) {
        if (reservesEnds && (address == network || address == broadcast))
            return false;
        if (setup.gateway != 0 && address == setup.gateway)
            return false;
        return !ownAddresses.contains(quint32(address));
    };

    QList<quint32> addresses;
    addresses.reserve(std::max(devices, 0));
    for (quint64 address = setup.address; address <= broadcast && addresses.size() < devices;
         ++address) {
        if (usable(address))
            addresses.append(quint32(address));
    }
    if (addresses.size() == std::max(devices, 0))
        return addresses;
    if (error) {
        *error = tr("The network settings cannot be given to %1 devices: from %2 to the end of the "
                    "network "
                    "%3/%4 only %5 addresses are free. The network and broadcast addresses, the "
                    "gateway and "
                    "this computer's addresses are not handed out. Choose another start address or "
                    "fewer devices.")
                         .arg(devices)
                         .arg(QHostAddress(setup.address).toString(),
                              QHostAddress(quint32(network)).toString())
                         .arg(prefix)
                         .arg(addresses.size());
    }
    return std::nullopt;
}
