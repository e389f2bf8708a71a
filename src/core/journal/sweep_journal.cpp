/*
 * Writes what changed from one subnet sweep to the next. The finder's signals first set the
 * network and the coverage counts, then the device list starts the comparison of a new map by MAC
 * with the last one, which it replaces at the end. The coverage must arrive before the list,
 * because the summary takes the counts as they stand then.
 */
#include "core/journal/sweep_journal.h"

#include "core/journal/journal.h"

#include <QJsonArray>
#include <QSet>

using namespace Qt::StringLiterals;
using JournalTerms::Result;

SweepJournal::SweepJournal(Finder &finder, Journal &journal, QObject *parent)
    : QObject(parent)
    , m_journal(journal)
{
    connect(&finder, &Finder::sweepStarted, this,
            [this](const QHostAddress &local, int prefixLength) {
                // The prefix length is part of the comparison: going from /24 to /16 on the same
                // address counts as another network.
                const QString interface = u"%1/%2"_s.arg(local.toString()).arg(prefixLength);
                // Another network: its first sweep is written whole.
                if (interface != m_interface) {
                    m_interface = interface;
                    m_swept = false;
                    // Without this, the devices of the previous network would be written as gone.
                    m_last.clear();
                    m_lastUnreached = -1;
                }
            });
    connect(&finder, &Finder::sweepCoverage, this, [this](qint64 unreached, qint64 hosts) {
        m_unreached = unreached;
        m_hostAddresses = hosts;
    });
    connect(&finder, &Finder::devicesChanged, this, &SweepJournal::onDevices);
}

JournalDevice SweepJournal::deviceOf(const Finder::DeviceInfo &info)
{
    return {deviceTypeFromText(info.deviceType), info.deviceName, info.serial,
            info.macAddress.trimmed().toUpper(), info.address,    info.version};
}

// Searches the last sweep's map from its start. When several devices claim the address, the one
// returned depends on the hash order.
JournalDevice SweepJournal::deviceAt(const QString &address) const
{
    for (const Seen &seen : m_last) {
        if (seen.info.address == address)
            return deviceOf(seen.info);
    }
    return {};
}

void SweepJournal::onDevices(const QList<Finder::DeviceInfo> &devices)
{
    // The addresses more than one device claims in this sweep.
    QHash<QString, QSet<QString>> macsByAddress;
    int hosts = 0;
    for (const Finder::DeviceInfo &device : devices) {
        // Placeholders are only counted and claim no address. The MACs go into a set, so one
        // device listed twice at an address makes no conflict.
        if (device.isPlaceholder())
            ++hosts;
        else
            macsByAddress[device.address].insert(device.macAddress.trimmed().toUpper());
    }
    QHash<QString, Seen> now;
    for (const Finder::DeviceInfo &device : devices) {
        const QString mac = device.macAddress.trimmed().toUpper();
        // Without a MAC there is no key to compare by, so such a device gets no line, though it
        // counted as a claimant of its address above.
        if (device.isPlaceholder() || mac.isEmpty())
            continue;
        now.insert(mac, {device, macsByAddress.value(device.address).size() > 1});
    }
    QStringList conflicts;
    for (auto it = macsByAddress.cbegin(); it != macsByAddress.cend(); ++it) {
        if (it.value().size() > 1)
            conflicts.append(it.key());
    }
    // Hash order can differ between runs; sorting keeps the journalled list steady.
    std::sort(conflicts.begin(), conflicts.end());

    const QString run = m_journal.beginRun();
    int written = 0;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const auto before = m_last.constFind(it.key());
        // The conflict flag is compared too. When A and B share an address and B leaves, A is
        // written again without the conflict and B as gone, two lines in all.
        if (m_swept && before != m_last.cend() && *before == it.value())
            continue;
        JournalEntry entry;
        entry.run = run;
        entry.operation = JournalTerms::Operation::Sweep;
        entry.device = deviceOf(it->info);
        entry.hashBefore = before != m_last.cend() ? before->info.hash : QString();
        entry.hashAfter = it->info.hash;
        if (it->conflict) {
            entry.result = Result::Failed;
            entry.reason = SweepJournalTexts::conflict(it->info.address);
        }
        m_journal.append(std::move(entry));
        ++written;
    }
    for (auto it = m_last.cbegin(); it != m_last.cend(); ++it) {
        if (now.contains(it.key()))
            continue;
        JournalEntry entry;
        entry.run = run;
        entry.operation = JournalTerms::Operation::Sweep;
        entry.device = deviceOf(it->info);
        entry.hashBefore = entry.hashAfter = it->info.hash;
        entry.result = Result::Failed;
        entry.reason = SweepJournalTexts::gone();
        m_journal.append(std::move(entry));
        ++written;
    }
    // A sweep without changes stays silent, unless its unreached count differs: 0, 0, then 12 with
    // the same devices gives a summary for the first and the third sweep.
    if (!m_swept || written > 0 || m_unreached != m_lastUnreached) {
        JournalEntry summary;
        summary.run = run;
        summary.operation = JournalTerms::Operation::Sweep;
        if (m_unreached > 0) {
            summary.result = Result::Failed;
            summary.reason = SweepJournalTexts::unreached(m_unreached, m_hostAddresses);
        }
        summary.details = {{u"interface"_s, m_interface},
                           {u"devices"_s, qint64(now.size())},
                           {u"otherHosts"_s, hosts},
                           {u"conflicts"_s, QJsonArray::fromStringList(conflicts)},
                           {u"unreachedAddresses"_s, m_unreached},
                           {u"hostAddresses"_s, m_hostAddresses}};
        m_journal.append(std::move(summary));
    }
    // Replaced only now, since both loops and the summary test above need the previous sweep's
    // values.
    m_last = now;
    m_swept = true;
    m_lastUnreached = m_unreached;
}
