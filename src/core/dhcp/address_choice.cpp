#include "core/dhcp/address_choice.h"

#include "core/common/ipv4_prefix.h"

quint32 AddressRange::netmask() const
{
    return ipv4PrefixMask(prefixLength);
}

quint32 AddressRange::hostMask() const
{
    return ~netmask();
}

bool AddressRange::contains(quint32 address) const
{
    if ((address & netmask()) != (serverAddress & netmask()))
        return false;
    return !hasPool || (address >= poolStart && address <= poolEnd);
}

QList<LeaseEntry> LeaseTable::entries() const
{
    if (m_ordered)
        return m_entries;
    QList<LeaseEntry> entries;
    for (auto address = m_holders.cbegin(); address != m_holders.cend(); ++address) {
        for (auto client = address->cbegin(); client != address->cend(); ++client) {
            for (int i = 0; i < client.value(); ++i)
                entries.append({client.key(), address.key()});
        }
    }
    return entries;
}

void LeaseTable::append(const LeaseEntry &entry)
{
    if (m_ordered)
        m_entries.append(entry);
    ++m_size;
    ++m_holders[entry.address][entry.chaddr];
    if (m_ordered && !m_firstAddress.contains(entry.chaddr))
        m_firstAddress.insert(entry.chaddr, entry.address);
}

bool LeaseTable::contains(const LeaseEntry &entry) const
{
    const auto holders = m_holders.constFind(entry.address);
    return holders != m_holders.cend() && holders->value(entry.chaddr) > 0;
}

bool LeaseTable::isFree(quint32 address, const QByteArray &chaddr) const
{
    const auto holders = m_holders.constFind(address);
    if (holders == m_holders.cend())
        return true;
    for (auto it = holders->cbegin(); it != holders->cend(); ++it) {
        if (it.key() != chaddr)
            return false;
    }
    return true;
}

std::optional<quint32> LeaseTable::firstAddressOf(const QByteArray &chaddr) const
{
    const auto found = m_firstAddress.constFind(chaddr);
    if (found == m_firstAddress.cend())
        return std::nullopt;
    return *found;
}

void LeaseTable::forget(const LeaseEntry &entry)
{
    auto holders = m_holders.find(entry.address);
    if (holders == m_holders.end())
        return;
    --m_size;
    if (--(*holders)[entry.chaddr] <= 0)
        holders->remove(entry.chaddr);
    if (holders->isEmpty())
        m_holders.erase(holders);
}

quint32 LeaseTable::removeClient(const QByteArray &chaddr)
{
    // Used on leases only (release and decline), which keep their order.
    Q_ASSERT(m_ordered);
    quint32 lastRemoved = 0;
    if (!m_firstAddress.remove(chaddr))
        return lastRemoved;
    m_entries.removeIf([&](const LeaseEntry &entry) {
        if (entry.chaddr != chaddr)
            return false;
        forget(entry);
        lastRemoved = entry.address;
        return true;
    });
    return lastRemoved;
}

void LeaseTable::remove(const LeaseEntry &entry)
{
    // Used on offers only (an acknowledged offer is done), which need no order.
    Q_ASSERT(!m_ordered);
    auto holders = m_holders.find(entry.address);
    if (holders == m_holders.end())
        return;
    const auto client = holders->find(entry.chaddr);
    if (client == holders->end())
        return;
    m_size -= client.value();
    holders->erase(client);
    if (holders->isEmpty())
        m_holders.erase(holders);
}

std::optional<quint32> LeaseTables::choose(const AddressRange &range, const QByteArray &chaddr, quint32 requested,
                                           bool withOffers) const
{
    if (const std::optional<quint32> leased = leases.firstAddressOf(chaddr))
        return leased;
    if (withOffers && offers.contains(LeaseEntry{chaddr, requested}))
        return requested;
    const auto free = [&](quint32 address) {
        return leases.isFree(address, chaddr) && (!withOffers || offers.isFree(address, chaddr));
    };
    if (requested != 0 && range.contains(requested) && free(requested))
        return requested;

    // The search goes on after the last assignment; it never wraps back to the pool start.
    const quint32 base = !leases.isEmpty() ? leases.last().address + 1
                       : range.hasPool     ? range.poolStart
                                           : (range.serverAddress & range.netmask()) + 1;
    const auto skip = [&](quint32 candidate) {
        if ((candidate & range.hostMask()) == 1)
            ++candidate;
        if (candidate == range.serverAddress)
            ++candidate;
        return candidate;
    };
    quint32 candidate = skip(base);
    // Every taken address is passed at most once, so the walk is bounded by the tables' size.
    qsizetype steps = leases.size() + offers.size() + 4;
    while (!free(candidate)) {
        if (--steps < 0)
            return std::nullopt;
        ++candidate;
        if (candidate == 0)
            candidate = base;
        candidate = skip(candidate);
    }
    if (!range.contains(candidate))
        return std::nullopt;
    return candidate;
}
