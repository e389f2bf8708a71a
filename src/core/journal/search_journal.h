#pragma once

#include "core/journal/journal_entry.h"

#include <QCoreApplication>
#include <QHash>
#include <QObject>

class DeviceSearch;
class DeviceTableModel;
class Journal;
struct WorkList;

// The journal of the device search: when a search ends, a line for every device that announced
// itself during it (with the configuration hash it announced, and the one it announced before),
// one for every device of the table that did not answer and was taken off, one for every device
// of the open site that nobody answered for (still planned), and the search's own line with the
// counts.
class SearchJournal final : public QObject
{
    Q_OBJECT

public:
    SearchJournal(DeviceSearch &search, const DeviceTableModel &table, Journal &journal,
                  QObject *parent = nullptr);

private:
    struct Before
    {
        JournalDevice device;
        QString hash;
    };

    void onStarted();
    void onFinished();

    const DeviceTableModel &m_table;
    Journal &m_journal;
    qint64 m_startedAt = 0;
    QHash<QString, Before> m_before; // by MAC, the devices of the table when the search began
};

class SearchJournalTexts
{
    Q_DECLARE_TR_FUNCTIONS(SearchJournal)

public:
    static QString notAnswered() { return tr("It did not answer the search."); }
    static QString siteDeviceNotFound()
    {
        return tr("A device of the site: no device with its MAC answered the search.");
    }
};
