/*
 * Turns the asynchronous device search and operation engine into blocking steps for a command-line
 * program. A step connects local handlers, starts its work inside a local event loop and returns
 * once a signal ends that loop. The table ties the steps together: a search fills its rows, work
 * lists refer to those rows, and an operation runs over such a list. open() has to succeed before
 * the first step, since it starts the listening and replaces the pending keys. A stop request sets
 * a flag that holds for the rest of the session.
 */
#include "cli/device_session.h"

#include "cli/console_output.h"
#include "cli/event_wait.h"
#include "cli/stop_signals.h"

#include "core/common/message_service.h"
#include "core/journal/operation_journal.h"
#include "core/journal/search_journal.h"
#include "core/link/interface_entries.h"

#include <QEventLoop>
#include <QJsonObject>

#include <utility>

using namespace Qt::StringLiterals;
using namespace DeviceTable;

namespace {

class DeviceSessionTexts
{
    Q_DECLARE_TR_FUNCTIONS(DeviceSession)
};

} // namespace

DeviceSession::DeviceSession(const DeviceTargets &targets, MessageService &messages)
    : m_targets(targets)
    , m_messages(messages)
    , m_journal(targets.journal.isEmpty() ? JournalFiles::perUser() : targets.journal)
    , m_keys(RunKeys::pending())
    , m_link(targets.configurationPort)
{
    // Set before the search and the engine are built, as both are handed m_timing.
    m_timing.searchCloseMs = targets.timeoutMs;
    m_search = new DeviceSearch(m_link, m_table, m_messages, m_timing, this);
    m_search->setWorkListBuilder([this] { return everyRow(); });
    m_search->setPacedProbing(targets.pacedProbes);
    m_engine = new OperationEngine(m_link, m_table, m_keys, m_timing, this);
    m_engine->setConcurrentDevices(targets.concurrentDevices);
    new SearchJournal(*m_search, m_table, m_journal, m_search);
    new OperationJournal(*m_engine, m_table, m_journal, m_engine);
    connect(&m_journal, &Journal::writeFailed, this,
            [](const QString &text) { ConsoleOutput::message(text); });
}

// Both are children of the session, and QObject deletes children only in its own destructor, after
// members such as the table, the link and the journal are gone. Deleting them here comes before
// that, and Qt drops them from the child list, so neither is deleted twice.
DeviceSession::~DeviceSession()
{
    // The engine and the search watch the table: they go first.
    delete m_engine;
    delete m_search;
    m_journal.flush(); // a failure to write is still told
}

// error must point to a string, since a refusal of the keys is written through it.
bool DeviceSession::open(QString *error)
{
    if (!m_link.listenForAnnouncements(error))
        return false;
    m_link.bindTo(chooseBindAddress());
    // Nobody waits for a window here: the keys are made at once.
    m_keys = RunKeys::generate();
    if (!m_keys.canSeal()) {
        *error = m_keys.refusalText();
        return false;
    }
    return true;
}

// An explicit bind address wins. Otherwise the first interface whose subnet holds the searched
// address is taken: with a prefix length of 24, the first 24 bits of both must agree. Of several
// targets only the first counts, and a broadcast search has no searched address, so it goes
// straight to the fallback.
QHostAddress DeviceSession::chooseBindAddress() const
{
    if (m_targets.bindAddress)
        return *m_targets.bindAddress;
    const QList<InterfaceEntry> entries = ipv4InterfaceEntries();
    // The searched network: the range's, or the first target's.
    std::optional<QHostAddress> searched;
    if (m_targets.range)
        searched = QHostAddress(m_targets.range->network);
    else if (!m_targets.addresses.isEmpty())
        searched = QHostAddress(m_targets.addresses.first());
    if (searched) {
        // Devices on this computer (a simulated installation) answer on loopback.
        if (searched->isInSubnet(QHostAddress(u"127.0.0.0"_s), 8))
            return QHostAddress(QHostAddress::LocalHost);
        for (const InterfaceEntry &entry : entries) {
            const std::optional<QNetworkAddressEntry> own = networkAddressEntryOf(entry.address);
            if (own && searched->isInSubnet(entry.address, own->prefixLength()))
                return entry.address;
        }
    }
    // As the window starts: its first interface, else the any-address.
    return entries.isEmpty() ? QHostAddress() : entries.first().address;
}

QStringList DeviceSession::discover(bool exchangeKeys)
{
    QEventLoop loop;
    bool keyExchangeStarted = false;
    QStringList keyExchangeFailures;
    const QMetaObject::Connection finished
            = connect(m_search, &DeviceSearch::searchFinished, &loop, [&] {
                  // Before the key exchange, which the search asks for next.
                  if (!m_targets.devicePassword.isEmpty()) {
                      for (int row = 0; row < m_table.rowCount(); ++row)
                          m_table.setConfigPassword(row, m_targets.devicePassword);
                  }
                  // With no key exchange wanted, or no row to run it on, the end of the search
                  // ends the step. Otherwise the loop runs on until the exchange finishes, is
                  // refused or is dropped because of a stop.
                  if (!exchangeKeys || m_table.rowCount() == 0)
                      loop.quit();
              });
    const QMetaObject::Connection exchange = connect(
            m_search, &DeviceSearch::keyExchangeRequested, &loop, [&](const WorkList &workList) {
                if (!exchangeKeys)
                    return;
                if (m_stopped) {
                    loop.quit();
                    return;
                }
                m_engine->setWorkList(workList);
                keyExchangeStarted = m_engine->startOperation(Operation::KeyExchange);
                if (!keyExchangeStarted)
                    loop.quit();
            });
    const QMetaObject::Connection exchanged = connect(m_engine, &OperationEngine::operationFinished,
                                                      &loop, [&](const OperationOutcome &outcome) {
                                                          keyExchangeFailures = outcome.failures;
                                                          loop.quit();
                                                      });
    runStep(loop, [this] {
        if (m_targets.range) {
            const ScanRange &range = *m_targets.range;
            m_search->startRangeProbe(range.network, range.prefixLength, range.first, range.last);
        } else if (!m_targets.addresses.isEmpty()) {
            m_search->startTargetProbe(m_targets.addresses);
        } else {
            m_search->startRefresh();
        }
        return true;
    });
    // The handlers write to locals of this call while the search and the engine live on, so they
    // are cut off before returning.
    disconnect(finished);
    disconnect(exchange);
    disconnect(exchanged);
    return keyExchangeFailures;
}

OperationOutcome DeviceSession::run(Operation operation, const WorkList &workList)
{
    OperationOutcome outcome;
    outcome.operation = operation;
    m_engine->setWorkList(workList);
    QEventLoop loop;
    const QMetaObject::Connection finished = connect(m_engine, &OperationEngine::operationFinished,
                                                     &loop, [&](const OperationOutcome &ended) {
                                                         outcome = ended;
                                                         loop.quit();
                                                     });
    bool started = false;
    runStep(loop, [&] { return started = m_engine->startOperation(operation); });
    disconnect(finished);
    if (!started) {
        // Refused before anything was sent: every device is named with the reason.
        const QString refusal = m_engine->refusal().text;
        const QList<int> rows = workList.rowNumbers();
        // Failures are keyed by position in the work list, not by table row: rows 4 and 7 get the
        // keys 0 and 1. failureOf() looks them up by the same position.
        for (int index = 0; index < rows.size(); ++index) {
            const QString address = m_table.textOf(rows.at(index), AddressColumn);
            const QString line = refusal.isEmpty() ? address : address + u": "_s + refusal;
            outcome.failures.append(line);
            outcome.failureByEntry.insert(index, line);
        }
    }
    return outcome;
}

WorkList DeviceSession::workListOf(const QList<int> &rows) const
{
    WorkList workList;
    for (int row : rows)
        workList.rows.append(QPersistentModelIndex(m_table.index(row, 0)));
    int outposts = 0;
    for (int row : rows)
        outposts += m_table.kindOf(row) == Enums::DeviceType::Outpost ? 1 : 0;
    workList.severalOutposts = outposts > 1;
    return workList;
}

WorkList DeviceSession::everyRow() const
{
    return buildWorkList(m_table, false, {});
}

std::optional<QString> DeviceSession::failureOf(const OperationOutcome &outcome,
                                                int workListIndex) const
{
    if (outcome.succeededEntries.contains(workListIndex))
        return std::nullopt;
    // An index with neither a success nor a recorded failure gives an empty text here, which
    // reasonOf() words as a device not contacted.
    return reasonOf(outcome.failureByEntry.value(workListIndex));
}

QString DeviceSession::reasonOf(const QString &failureLines)
{
    if (failureLines.isEmpty())
        return DeviceSessionTexts::tr("The device was not contacted: it announced no key.");
    // The summary's lines begin with the address, which the result line carries already.
    const QString address = failureLines.section(u':', 0, 0);
    // The part before the first colon is cut off only when it parses as an address. With an
    // address of 12 characters followed by ": no reply", mid(13) leaves " no reply" and trimming
    // gives "no reply". An address alone leaves nothing, and the general text below is used.
    const QString reason = QHostAddress(address).isNull()
            ? failureLines
            : failureLines.mid(address.size() + 1).trimmed();
    return reason.isEmpty() || reason == address
            ? DeviceSessionTexts::tr("The device failed without giving a reason.")
            : reason;
}

// Connected before the flag is read: an earlier signal is caught by the check, a later one by the
// connection. Should both happen, stop() still acts once.
void DeviceSession::stopOnSignals()
{
    StopSignals &watcher = StopSignals::watch();
    connect(&watcher, &StopSignals::stopRequested, this, &DeviceSession::stop);
    if (watcher.isStopRequested())
        stop();
}

// Cancels a running operation but does not cut a running search short: discover() reads the flag
// when the search asks for the key exchange, and then starts none.
void DeviceSession::stop()
{
    if (std::exchange(m_stopped, true))
        return;
    if (m_engine->isBusy())
        m_engine->cancel();
    Q_EMIT stopRequested();
}

// sweep() in service_commands.cpp writes its devices under the same seven keys, so a reader of the
// output can treat both alike; keep the two in step.
QJsonObject DeviceSession::describe(int row) const
{
    return QJsonObject{
            {u"kind"_s, deviceTypeKey(m_table.kindOf(row))},
            {u"address"_s, m_table.textOf(row, AddressColumn)},
            {u"mac"_s, m_table.textOf(row, MacColumn)},
            {u"serial"_s, m_table.textOf(row, SerialColumn)},
            {u"version"_s, m_table.textOf(row, VersionColumn)},
            {u"name"_s, m_table.textOf(row, NameColumn)},
            {u"configHash"_s, m_table.textOf(row, ConfigHashColumn)},
    };
}
