#pragma once

#include "core/discovery/finder.h"
#include "core/journal/journal_entry.h"

#include <QCoreApplication>
#include <QHash>
#include <QObject>

class Journal;

// The journal of the subnet sweep. The scanner sweeps again and again: the first sweep writes a
// line for every device that answered, later ones only for what changed (a device new or gone, its
// address, name or configuration, an address conflict begun or ended), each such sweep with its
// own line of counts (how many devices and other hosts answered, the conflicts, and how many
// addresses its deadline left unreached).
class SweepJournal final : public QObject
{
    Q_OBJECT

public:
    SweepJournal(Finder &finder, Journal &journal, QObject *parent = nullptr);

    static JournalDevice deviceOf(const Finder::DeviceInfo &info);
    // A device the last sweep found at the address (empty when none did).
    JournalDevice deviceAt(const QString &address) const;

private:
    struct Seen
    {
        Finder::DeviceInfo info;
        bool conflict = false;
        bool operator==(const Seen &) const = default;
    };

    void onDevices(const QList<Finder::DeviceInfo> &devices);

    Journal &m_journal;
    QHash<QString, Seen> m_last; // by MAC
    bool m_swept = false;
    qint64 m_unreached = 0;
    qint64 m_hostAddresses = 0;
    qint64 m_lastUnreached = -1;
    QString m_interface;
};

class SweepJournalTexts
{
    Q_DECLARE_TR_FUNCTIONS(SweepJournal)

public:
    static QString conflict(const QString &address)
    {
        return tr("Its address %1 is claimed by more than one device.").arg(address);
    }
    static QString gone() { return tr("It no longer answers the sweep."); }
    static QString unreached(qint64 unreached, qint64 hostAddresses)
    {
        return tr("The sweep ended at its deadline before it reached %1 of the %2 addresses of "
                  "the subnet.")
                .arg(unreached)
                .arg(hostAddresses);
    }
};
