#pragma once

#include <QByteArray>
#include <QHash>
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

// A table of (client, address) entries with indexes, so that the questions the server asks for
// every request ("who holds this address?") do not walk the whole table. An ordered table keeps
// the order of its entries (the leases: the search goes on after the last one); an unordered one
// (the offers) does not, and removes an entry without moving the others.
class LeaseTable
{
public:
    enum class Order { Kept, NotKept };
    explicit LeaseTable(Order order) : m_ordered(order == Order::Kept) { }

    // In order for an ordered table.
    QList<LeaseEntry> entries() const;
    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    // The newest entry of an ordered table.
    const LeaseEntry &last() const { return m_entries.last(); }

    void append(const LeaseEntry &entry);
    bool contains(const LeaseEntry &entry) const;
    // No entry holds the address for another client.
    bool isFree(quint32 address, const QByteArray &chaddr) const;
    // The address of the client's first entry (ordered tables only).
    std::optional<quint32> firstAddressOf(const QByteArray &chaddr) const;
    // Removes every entry of the client; returns the address of the last one removed (0: none).
    quint32 removeClient(const QByteArray &chaddr);
    // Removes every entry equal to this one.
    void remove(const LeaseEntry &entry);

private:
    void forget(const LeaseEntry &entry);

    bool m_ordered;
    qsizetype m_size = 0;
    QList<LeaseEntry> m_entries; // an ordered table's entries
    QHash<quint32, QHash<QByteArray, int>> m_holders; // address -> client -> entries
    QHash<QByteArray, quint32> m_firstAddress;         // client -> address of its first entry (ordered)
};

// The server's memory while it runs: assigned addresses and offers not yet taken, in order.
struct LeaseTables {
    LeaseTable leases{LeaseTable::Order::Kept};
    LeaseTable offers{LeaseTable::Order::NotKept};

    // The address for a client asking for `requested` (0: none). A DISCOVER chooses with the
    // offers in mind, a REQUEST without them. nullopt when no address in range is left.
    std::optional<quint32> choose(const AddressRange &range, const QByteArray &chaddr, quint32 requested,
                                  bool withOffers) const;
};
