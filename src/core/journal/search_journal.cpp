/*
 * Compares the device table before and after a search. The start notes the time and a snapshot by
 * MAC; the finish walks the table for planned and answering devices, then the snapshot for those
 * that have left the table, and ends with a summary under the same run id. Each finish relies on
 * the start before it for both the time and the snapshot.
 */
#include "core/journal/search_journal.h"

#include "core/devices/device_table_model.h"
#include "core/discovery/device_search.h"
#include "core/journal/journal.h"

#include <QDateTime>
#include <QSet>

using namespace Qt::StringLiterals;
using JournalTerms::Result;

SearchJournal::SearchJournal(DeviceSearch &search, const DeviceTableModel &table, Journal &journal,
                             QObject *parent)
    : QObject(parent)
    , m_table(table)
    , m_journal(journal)
{
    connect(&search, &DeviceSearch::searchStarted, this, &SearchJournal::onStarted);
    connect(&search, &DeviceSearch::searchFinished, this, &SearchJournal::onFinished);
}

void SearchJournal::onStarted()
{
    m_startedAt = QDateTime::currentMSecsSinceEpoch();
    m_before.clear();
    for (int row = 0; row < m_table.rowCount(); ++row) {
        const DeviceRecord &record = m_table.record(row);
        // Rows left out here can never be written as not answering, since the finish looks for
        // those in this snapshot only.
        if (!record.fake && !record.isPlanned() && !record.mac.isEmpty())
            m_before.insert(record.mac, {JournalDevice::of(record), record.configHash});
    }
}

void SearchJournal::onFinished()
{
    const QString run = m_journal.beginRun();
    const auto entryFor = [&run](const JournalDevice &device) {
        JournalEntry entry;
        entry.run = run;
        entry.operation = JournalTerms::Operation::Search;
        entry.device = device;
        return entry;
    };
    int found = 0;
    int planned = 0;
    QSet<QString> present;
    for (int row = 0; row < m_table.rowCount(); ++row) {
        const DeviceRecord &record = m_table.record(row);
        // Noted for every row, also those that get no line below. A device still in the table
        // without a new report is thus not counted as missing, and one that is now a planned row
        // is counted once, as planned.
        present.insert(record.mac);
        if (record.isPlanned()) {
            // A device of the open site that no device answered for.
            ++planned;
            JournalEntry entry = entryFor(JournalDevice::of(record));
            entry.device->address = record.site.plannedAddress;
            entry.result = Result::Failed;
            entry.reason = SearchJournalTexts::siteDeviceNotFound();
            m_journal.append(std::move(entry));
            continue;
        }
        // A report in the same millisecond as the start counts: with a start at 1000, 1000 is
        // found and 999 is not.
        if (record.fake || record.lastReport < m_startedAt)
            continue;
        ++found;
        JournalEntry entry = entryFor(JournalDevice::of(record));
        // A MAC absent from the snapshot yields an empty hash, which marks a device that was not
        // there before.
        entry.hashBefore = m_before.value(record.mac).hash;
        entry.hashAfter = record.configHash;
        m_journal.append(std::move(entry));
    }
    int notAnswered = 0;
    for (auto it = m_before.cbegin(); it != m_before.cend(); ++it) {
        if (present.contains(it.key()))
            continue;
        ++notAnswered;
        JournalEntry entry = entryFor(it.value().device);
        entry.hashBefore = it.value().hash;
        entry.hashAfter = it.value().hash;
        entry.result = Result::Failed;
        entry.reason = SearchJournalTexts::notAnswered();
        m_journal.append(std::move(entry));
    }
    // The summary names no device. Three answering rows, one planned, one fake and one MAC gone
    // from the table give found 3, notAnswered 1 and siteDevicesNotFound 1.
    JournalEntry summary;
    summary.run = run;
    summary.operation = JournalTerms::Operation::Search;
    summary.details = {{u"found"_s, found},
                       {u"notAnswered"_s, notAnswered},
                       {u"siteDevicesNotFound"_s, planned}};
    m_journal.append(std::move(summary));
    m_before.clear();
}
