/*
 * Follows an engine's operation by index: the start fills a list with one slot per work list
 * entry, each settled device has its slot written, and the finish handles the slots still
 * unwritten and empties the list. The slots keep the work list's order, so the engine's index fits
 * both. All lines of one operation share the run id taken at its start.
 */
#include "core/journal/operation_journal.h"

#include "core/devices/device_table_model.h"
#include "core/journal/journal.h"
#include "core/operations/device_error_list.h"
#include "core/operations/operation_engine.h"

#include <QHostAddress>

using namespace Qt::StringLiterals;
using JournalTerms::Result;

OperationJournal::OperationJournal(OperationEngine &engine, const DeviceTableModel &table,
                                   Journal &journal, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_table(table)
    , m_journal(journal)
{
    connect(&engine, &OperationEngine::operationStarted, this,
            [this](Operation operation, int) { onStarted(operation); });
    connect(&engine, &OperationEngine::deviceSettled, this, &OperationJournal::onSettled);
    connect(&engine, &OperationEngine::operationFinished, this, &OperationJournal::onFinished);
}

// The names match one to one except for the read-back, which is journalled as a comparison.
// Without a default case a compiler can warn of an enumerator left out; the last return serves
// only a value that no case names.
JournalTerms::Operation OperationJournal::journalOperation(Operation operation)
{
    using JournalTerms::Operation;
    switch (operation) {
    case ::Operation::ConfigUpload:
        return Operation::ConfigUpload;
    case ::Operation::SoftwareUpdate:
        return Operation::SoftwareUpdate;
    case ::Operation::NetworkSetup:
        return Operation::NetworkSetup;
    case ::Operation::ConfigDownload:
        return Operation::ConfigDownload;
    case ::Operation::Reboot:
        return Operation::Reboot;
    case ::Operation::KeyExchange:
        return Operation::KeyExchange;
    case ::Operation::ConfigRemoval:
        return Operation::ConfigRemoval;
    case ::Operation::ConfigReadBack:
        return Operation::Comparison;
    }
    return Operation::KeyExchange;
}

void OperationJournal::onStarted(Operation operation)
{
    m_operation = operation;
    // Emptied before the early return below: with no slots, the settled and finished signals of a
    // read-back write nothing.
    m_devices.clear();
    // A comparison's read-back is journalled by the comparison, with what it found.
    if (operation == Operation::ConfigReadBack)
        return;
    m_run = m_journal.beginRun();
    const WorkList &workList = m_engine.workList();
    // An operation on the first device only gets one slot at most: a list of three rows gives 1,
    // an empty list 0, so at(0) is never asked of an empty list.
    const qsizetype count = actsOnFirstDeviceOnly(operation)
            ? std::min<qsizetype>(1, workList.rows.size())
            : workList.rows.size();
    m_devices.reserve(count);
    for (qsizetype index = 0; index < count; ++index) {
        Device device;
        device.row = workList.rows.at(index);
        // An entry whose row is already gone still gets a slot, with an empty identity. Leaving it
        // out would shift every later index against the engine's.
        if (device.row.isValid()) {
            const DeviceRecord &record = m_table.record(device.row.row());
            device.device = JournalDevice::of(record);
            device.hashBefore = record.configHash;
            device.fake = record.fake;
            // Settled at the start, from the table as it is before the update. For other
            // operations it stays true.
            device.needed = operation != Operation::SoftwareUpdate
                    || OperationEngine::needsUpdate(m_table, device.row.row());
        }
        m_devices.append(device);
    }
}

// An empty failure text without success means skipped, not failed. A key exchange leaves such a
// slot unwritten, and the finish passes it by too unless the outcome holds a text for it. The
// range check also drops signals for entries that were given no slot.
void OperationJournal::onSettled(int index, bool succeeded, const QString &failure)
{
    if (index < 0 || index >= m_devices.size())
        return;
    if (succeeded) {
        write(index, Result::Ok, QString());
    } else if (failure.isEmpty()) {
        // Nothing was sent to it; after a search most devices already hold their keys.
        if (m_operation != Operation::KeyExchange)
            write(index, Result::Skipped, skipReason(m_devices.at(index)));
    } else {
        const QString reason = DeviceErrorList::reasonsOf(failure);
        write(index, Result::Failed, reason.isEmpty() ? OperationJournalTexts::noReason() : reason);
    }
}

// The order of the tests decides the reason: a device that needed no update is skipped even when
// the stop names it, then comes the stop's own text, then the general one. With three devices, one
// settled and a stop naming index 1, index 1 gets that text and index 2 the general reason.
void OperationJournal::onFinished(const OperationOutcome &outcome)
{
    for (int index = 0; index < m_devices.size(); ++index) {
        if (m_devices.at(index).written)
            continue;
        if (!m_devices.at(index).needed) {
            write(index, Result::Skipped, OperationJournalTexts::upToDate());
        } else if (const QString lines = outcome.failureByEntry.value(index); !lines.isEmpty()) {
            // The device a stop named ("Cancelled"), never taken up.
            write(index, Result::NotContacted, DeviceErrorList::reasonsOf(lines));
        } else if (m_operation != Operation::KeyExchange) {
            write(index, Result::NotContacted, OperationJournalTexts::notReached());
        }
    }
    m_devices.clear();
}

QString OperationJournal::skipReason(const Device &device) const
{
    return device.fake ? OperationJournalTexts::fake() : OperationJournalTexts::noKey();
}

void OperationJournal::write(int index, JournalTerms::Result result, const QString &reason)
{
    Device &device = m_devices[index];
    device.written = true;
    JournalEntry entry;
    entry.run = m_run;
    entry.operation = journalOperation(m_operation);
    entry.device = device.device;
    // The persistent index follows its row when others are removed or moved: a device at row 4
    // that moves to row 2 is read at row 2. If the row itself is gone, the hash from the start is
    // repeated.
    entry.hashBefore = device.hashBefore;
    // What the device holds now: the upload's new hash, none after a removal.
    entry.hashAfter = device.row.isValid() ? m_table.record(device.row.row()).configHash
                                           : device.hashBefore;
    entry.result = result;
    entry.reason = reason;
    if (m_operation == Operation::NetworkSetup) {
        // The index must be the work list's own, since the engine is asked for the setup by it. An
        // address of 0 is written as DHCP, any other as text.
        const Command::NetworkSetup setup = m_engine.networkSetupFor(index);
        if (setup.address == 0)
            entry.details.insert(u"dhcp"_s, true);
        else
            entry.details.insert(u"newAddress"_s, QHostAddress(setup.address).toString());
    }
    m_journal.append(std::move(entry));
}
