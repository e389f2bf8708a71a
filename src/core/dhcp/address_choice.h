#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QtGlobal>

#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <queue>
#include <utility>
#include <vector>

// Which addresses the DHCP server may give: its own subnet and, when set, the pool inside it.
struct AddressRange
{
    quint32 serverAddress = 0;
    int prefixLength = 24;
    bool hasPool = false;
    quint32 poolStart = 0;
    quint32 poolEnd = 0;
    // The other addresses of this computer (and the router the server names), ascending: a
    // client given one would clash with us.
    std::vector<quint32> ownAddresses;

    quint32 netmask() const;
    quint32 hostMask() const;
    quint32 networkAddress() const;
    quint32 broadcastAddress() const;
    // Inside the subnet and, with a pool, inside the pool.
    bool contains(quint32 address) const;
    // Never given to a client: the server's own address and the other own addresses, and the
    // subnet's network and broadcast addresses (a /31 or /32 has neither).
    bool isReserved(quint32 address) const;
    // In range and not reserved.
    bool canHandOut(quint32 address) const { return contains(address) && !isReserved(address); }
};

// Which addresses are held, kept as disjoint runs, so that the first address nobody holds after
// a point is found without walking the held ones: a server with thousands of outstanding offers
// would otherwise pass over all of them for every new client.
class AddressOccupancy
{
public:
    // Holds the address once more; every hold is undone by one release.
    void hold(quint32 address);
    void release(quint32 address);
    bool isHeld(quint32 address) const { return m_counts.contains(address); }
    // The first address from `from` to `last` that nobody holds; nullopt when there is none.
    std::optional<quint32> firstFree(quint32 from, quint32 last) const;

private:
    QHash<quint32, int> m_counts;
    std::map<quint32, quint32> m_runs; // first -> last address of each run of held ones
};

// An address held for a client (its whole 16-byte hardware field).
struct LeaseEntry
{
    QByteArray chaddr;
    quint32 address = 0;
    bool operator==(const LeaseEntry &) const = default;
};

// A table of (client, address) entries in the order they were added, with indexes, so that the
// questions the server asks for every request ("who holds this address?") do not walk the
// whole table. Entries may expire: times are milliseconds of one monotonic clock, and an entry
// is gone once `expire` has been called with a time at or after its end.
class LeaseTable
{
public:
    static constexpr qint64 never = std::numeric_limits<qint64>::max();

    QList<LeaseEntry> entries() const;
    // The entries still held at `now`.
    QList<LeaseEntry> entriesAt(qint64 now) const;
    qsizetype size() const { return qsizetype(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    // The newest entry.
    const LeaseEntry &last() const { return m_entries.rbegin()->second.entry; }

    // Adds the entry, held until `expiresAt`.
    void append(const LeaseEntry &entry, qint64 expiresAt = never);
    // Holds every entry equal to this one until `expiresAt`.
    void extend(const LeaseEntry &entry, qint64 expiresAt);
    bool contains(const LeaseEntry &entry) const;
    // No entry holds the address for another client.
    bool isFree(quint32 address, const QByteArray &chaddr) const;
    // The address of the client's first entry.
    std::optional<quint32> firstAddressOf(const QByteArray &chaddr) const;
    // Removes every entry of the client; returns the address of the last one removed (0: none).
    quint32 removeClient(const QByteArray &chaddr);
    // Removes every entry equal to this one.
    void remove(const LeaseEntry &entry);
    // Removes every entry whose time is over at `now`.
    void expire(qint64 now);
    // The addresses of the client's entries.
    QList<quint32> addressesOf(const QByteArray &chaddr) const;
    // The addresses the table holds, for anyone.
    const AddressOccupancy &occupancy() const { return m_occupancy; }
    // Every address added to or removed from this table is held or released in `shared` too.
    void alsoHoldIn(AddressOccupancy *shared) { m_shared = shared; }

private:
    struct Held
    {
        LeaseEntry entry;
        qint64 expiresAt = never;
    };
    void erase(quint64 id);

    quint64 m_nextId = 0;
    std::map<quint64, Held> m_entries; // id -> entry, ids in the order of adding
    QMultiHash<quint32, quint64> m_byAddress;
    QMultiHash<QByteArray, quint64> m_byClient;
    AddressOccupancy m_occupancy;
    AddressOccupancy *m_shared = nullptr;
    // (end, id) of every entry that may expire, soonest first; an extended entry's record is
    // put back with its new end when the old one comes up.
    std::priority_queue<std::pair<qint64, quint64>, std::vector<std::pair<qint64, quint64>>,
                        std::greater<>>
            m_ends;
};

// The server's memory while it runs: assigned addresses and offers not yet taken, in order.
struct LeaseTables
{
    LeaseTables()
    {
        leases.alsoHoldIn(&held);
        offers.alsoHoldIn(&held);
    }
    LeaseTables(const LeaseTables &) = delete;
    LeaseTables &operator=(const LeaseTables &) = delete;

    LeaseTable leases;
    LeaseTable offers;
    AddressOccupancy held; // by a lease or an offer

    // The address for a client asking for `requested` (0: none). A DISCOVER chooses with the
    // offers in mind, a REQUEST without them. nullopt when no address in range is left.
    std::optional<quint32> choose(const AddressRange &range, const QByteArray &chaddr,
                                  quint32 requested, bool withOffers) const;
};
