#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <optional>

// Which addresses the DHCP server may give: its own subnet and, when set, the pool inside it.
struct AddressRange {
    quint32 serverAddress = 0;
    int prefixLength = 24;
    bool hasPool = false;
    quint32 poolStart = 0;
    quint32 poolEnd = 0;

    quint32 netmask() const;
    quint32 hostMask() const;
    bool contains(quint32 address) const;
};

// An address held for a client (its whole 16-byte hardware field).
struct LeaseEntry {
    QByteArray chaddr;
    quint32 address = 0;
    bool operator==(const LeaseEntry &) const = default;
};

// The server's memory while it runs: assigned addresses and offers not yet taken, in order.
struct LeaseTables {
    QList<LeaseEntry> leases;
    QList<LeaseEntry> offers;

    // No entry of the table holds the address for another client.
    static bool isFree(const QList<LeaseEntry> &table, quint32 address, const QByteArray &chaddr);

    // The address for a client asking for `requested` (0: none). A DISCOVER chooses with the
    // offers in mind, a REQUEST without them. nullopt when no address in range is left.
    std::optional<quint32> choose(const AddressRange &range, const QByteArray &chaddr, quint32 requested,
                                  bool withOffers) const;
};
