#include "core/dhcp/address_choice.h"

#include "core/common/ipv4_prefix.h"

#include <algorithm>

quint32 AddressRange::netmask() const
{
    return ipv4PrefixMask(prefixLength);
}

quint32 AddressRange::hostMask() const
{
    return ~netmask();
}

quint32 AddressRange::networkAddress() const
{
    return serverAddress & netmask();
}

quint32 AddressRange::broadcastAddress() const
{
    return serverAddress | hostMask();
}

bool AddressRange::contains(quint32 address) const
{
    if ((address & netmask()) != networkAddress())
        return false;
    return !hasPool || (address >= poolStart && address <= poolEnd);
}

bool AddressRange::isReserved(quint32 address) const
{
    if (address == serverAddress
        || std::binary_search(ownAddresses.cbegin(), ownAddresses.cend(), address))
        return true;
    // A /31 is a point-to-point link (RFC 3021) and a /32 a single host: no network or
    // broadcast address to keep out.
    if (prefixLength > 30)
        return false;
    return address == networkAddress() || address == broadcastAddress();
}

QList<LeaseEntry> LeaseTable::entries() const
{
    QList<LeaseEntry> entries;
    entries.reserve(size());
    for (const auto &[id, held] : m_entries)
        entries.append(held.entry);
    return entries;
}

QList<LeaseEntry> LeaseTable::entriesAt(qint64 now) const
{
    QList<LeaseEntry> entries;
    for (const auto &[id, held] : m_entries) {
        if (held.expiresAt > now)
            entries.append(held.entry);
    }
    return entries;
}

void LeaseTable::append(const LeaseEntry &entry, qint64 expiresAt)
{
    const quint64 id = m_nextId++;
    m_entries.emplace(id, Held{entry, expiresAt});
    m_byAddress.insert(entry.address, id);
    m_byClient.insert(entry.chaddr, id);
    if (expiresAt != never)
        m_ends.emplace(expiresAt, id);
}

void LeaseTable::extend(const LeaseEntry &entry, qint64 expiresAt)
{
    for (auto it = m_byAddress.constFind(entry.address);
         it != m_byAddress.cend() && it.key() == entry.address; ++it) {
        Held &held = m_entries.at(it.value());
        if (held.entry.chaddr != entry.chaddr)
            continue;
        // The entry's record in m_ends is moved on when its old end comes up (see expire).
        if (held.expiresAt == never && expiresAt != never)
            m_ends.emplace(expiresAt, it.value());
        held.expiresAt = expiresAt;
    }
}

bool LeaseTable::contains(const LeaseEntry &entry) const
{
    for (auto it = m_byAddress.constFind(entry.address);
         it != m_byAddress.cend() && it.key() == entry.address; ++it) {
        if (m_entries.at(it.value()).entry.chaddr == entry.chaddr)
            return true;
    }
    return false;
}

bool LeaseTable::isFree(quint32 address, const QByteArray &chaddr) const
{
    for (auto it = m_byAddress.constFind(address); it != m_byAddress.cend() && it.key() == address;
         ++it) {
        if (m_entries.at(it.value()).entry.chaddr != chaddr)
            return false;
    }
    return true;
}

std::optional<quint32> LeaseTable::firstAddressOf(const QByteArray &chaddr) const
{
    std::optional<quint64> first;
    for (auto it = m_byClient.constFind(chaddr); it != m_byClient.cend() && it.key() == chaddr;
         ++it)
        first = first ? std::min(*first, it.value()) : it.value();
    if (!first)
        return std::nullopt;
    return m_entries.at(*first).entry.address;
}

void LeaseTable::erase(quint64 id)
{
    const auto found = m_entries.find(id);
    if (found == m_entries.end())
        return;
    m_byAddress.remove(found->second.entry.address, id);
    m_byClient.remove(found->second.entry.chaddr, id);
    m_entries.erase(found);
}

quint32 LeaseTable::removeClient(const QByteArray &chaddr)
{
    const QList<quint64> ids = m_byClient.values(chaddr);
    if (ids.isEmpty())
        return 0;
    const quint64 lastId = *std::max_element(ids.cbegin(), ids.cend());
    const quint32 lastRemoved = m_entries.at(lastId).entry.address;
    for (quint64 id : ids)
        erase(id);
    return lastRemoved;
}

void LeaseTable::remove(const LeaseEntry &entry)
{
    const QList<quint64> ids = m_byAddress.values(entry.address);
    for (quint64 id : ids) {
        if (m_entries.at(id).entry.chaddr == entry.chaddr)
            erase(id);
    }
}

void LeaseTable::expire(qint64 now)
{
    while (!m_ends.empty() && m_ends.top().first <= now) {
        const quint64 id = m_ends.top().second;
        m_ends.pop();
        const auto found = m_entries.find(id);
        if (found == m_entries.end())
            continue; // removed before its time
        if (found->second.expiresAt <= now)
            erase(id);
        else if (found->second.expiresAt != never)
            m_ends.emplace(found->second.expiresAt, id); // extended meanwhile
    }
}

std::optional<quint32> LeaseTables::choose(const AddressRange &range, const QByteArray &chaddr,
                                           quint32 requested, bool withOffers) const
{
    // A lease or an offer made before the address became one of this computer's does not count.
    if (const std::optional<quint32> leased = leases.firstAddressOf(chaddr);
        leased && !range.isReserved(*leased))
        return leased;
    if (withOffers && offers.contains(LeaseEntry{chaddr, requested})
        && !range.isReserved(requested))
        return requested;
    const auto free = [&](quint32 address) {
        return leases.isFree(address, chaddr) && (!withOffers || offers.isFree(address, chaddr));
    };
    if (requested != 0 && range.canHandOut(requested) && free(requested))
        return requested;

    // The addresses to search, lowest to highest.
    quint32 low = range.networkAddress();
    quint32 high = range.broadcastAddress();
    if (range.hasPool) {
        low = std::max(low, range.poolStart);
        high = std::min(high, range.poolEnd);
    }
    if (low > high)
        return std::nullopt;
    const quint64 span = quint64(high) - low + 1;
    // The search goes on after the last assignment, so that a released address is not handed
    // out again at once; past the end it goes round to the start, where expired and released
    // addresses are free again.
    quint32 base = !leases.isEmpty() ? leases.last().address + 1 : low;
    if (base < low || base > high)
        base = low;
    // Every address passed over is taken, reserved or has host part 1, so the walk is bounded
    // by the tables' size as well as by the range.
    for (quint64 step = 0; step < span; ++step) {
        const quint32 candidate = quint32(low + (quint64(base - low) + step) % span);
        if ((candidate & range.hostMask()) == 1 || range.isReserved(candidate))
            continue;
        if (free(candidate))
            return candidate;
    }
    return std::nullopt;
}
