/*
 * Turns the start of a line measurement and the end of each device into journal lines. The start
 * takes a run id and copies every usable choice, keyed by table row; a device's end looks its row
 * up, writes one entry and forgets it. An end therefore finds nothing unless a start listed its
 * row, and table changes in between do not alter what is written.
 */
#include "core/journal/measurement_journal.h"

#include "core/devices/device_table_model.h"
#include "core/journal/journal.h"

using namespace Qt::StringLiterals;

MeasurementJournal::MeasurementJournal(LineMeasurement &measurement, const DeviceTableModel &table,
                                       Journal &journal, QObject *parent)
    : QObject(parent)
    , m_table(table)
    , m_journal(journal)
{
    connect(&measurement, &LineMeasurement::measurementStarted, this,
            &MeasurementJournal::onStarted);
    connect(&measurement, &LineMeasurement::deviceDone, this, &MeasurementJournal::onDeviceDone);
}

void MeasurementJournal::onStarted(bool sound, const QList<LineMeasurement::Choice> &choices)
{
    m_run = m_journal.beginRun();
    m_sound = sound;
    // Devices of an earlier run that were never reported done are dropped here without a line.
    m_devices.clear();
    for (const LineMeasurement::Choice &choice : choices) {
        if (choice.row < 0 || choice.row >= m_table.rowCount())
            continue;
        const DeviceRecord &record = m_table.record(choice.row);
        m_devices.insert(choice.row,
                         {JournalDevice::of(record), record.configHash, choice.channelMask});
    }
}

void MeasurementJournal::onDeviceDone(int row, const QString &failure)
{
    const auto found = m_devices.constFind(row);
    if (found == m_devices.constEnd())
        return;
    JournalEntry entry;
    entry.run = m_run;
    entry.operation = JournalTerms::Operation::LineMeasurement;
    entry.device = found->device;
    entry.hashBefore = found->hash;
    entry.hashAfter = found->hash;
    entry.result = failure.isEmpty() ? JournalTerms::Result::Ok : JournalTerms::Result::Failed;
    entry.reason = failure;
    entry.details = {{u"lines"_s, m_sound ? u"sound"_s : u"light"_s},
                     {u"channelMask"_s, found->channelMask}};
    // Erased only after the last read through `found`, which this invalidates. A second report for
    // the same row then finds nothing and writes no line.
    m_devices.erase(found);
    m_journal.append(std::move(entry));
}
