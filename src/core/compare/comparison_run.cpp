/*
 * Runs one comparison at a time between this object's thread and a thread pool. start() takes the
 * site, has the engine read the devices back and digests the site's files on the pool; each
 * document the engine delivers is parsed there too. Tasks post their results back to this object,
 * so the maps, flags and m_pending are changed on its thread alone and need no lock. Once the
 * read-back has ended and nothing is pending, finishWhenDone() has the pool judge it all, and
 * `finished` is emitted.
 */
#include "core/compare/comparison_run.h"

#include "core/compare/site_comparison.h"
#include "core/devices/device_table_model.h"
#include "core/operations/operation_engine.h"

#include <QHostAddress>

using namespace Qt::StringLiterals;

ComparisonRun::ComparisonRun(OperationEngine &engine, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
{
    // Lets the outcome travel through queued connections.
    qRegisterMetaType<ComparisonOutcome>();
    // These connections outlast a run, so the slots also hear operations started elsewhere; each
    // returns at once when no comparison is running.
    connect(&engine, &OperationEngine::configurationRead, this, &ComparisonRun::onRead);
    connect(&engine, &OperationEngine::deviceSettled, this, &ComparisonRun::onSettled);
    connect(&engine, &OperationEngine::operationFinished, this,
            &ComparisonRun::onOperationFinished);
}

// The wait must be explicit: m_pool's own destructor waits as well, but m_reader is declared after
// it and would already be destroyed.
ComparisonRun::~ComparisonRun()
{
    // The tasks read into members of this object.
    m_pool.waitForDone();
}

bool ComparisonRun::start(const DocumentSources &sources, const UsersModel &users,
                          const QList<Comparison::Device> &outside)
{
    if (m_running || m_engine.isBusy())
        return false;
    m_site = std::make_shared<SiteSide>(SiteSide::take(sources, users));
    m_outside = outside;
    m_held.clear();
    m_unread.clear();
    m_entryOfIndex.clear();
    m_readBackDone = false;
    m_stopped = false;
    m_comparing = false;
    WorkList readBack;
    for (int i = 0; i < m_site->entries.size(); ++i) {
        const SiteSide::Entry &entry = m_site->entries.at(i);
        if (SiteComparison::withoutReading(entry))
            continue;
        // Entries judged without reading are skipped, so work-list indexes and entry indexes drift
        // apart. With entry 1 of four skipped, m_entryOfIndex is 0, 2, 3, and the engine's index 1
        // means entry 2.
        readBack.rows.append(QPersistentModelIndex(sources.table->index(entry.row, 0)));
        m_entryOfIndex.append(i);
    }
    if (!readBack.rows.isEmpty()) {
        m_engine.setWorkList(readBack);
        // m_running is still false here, so a refusal leaves the object ready for another start().
        if (!m_engine.startOperation(Operation::ConfigReadBack))
            return false;
    } else {
        // No operation was started, so no operationFinished will come to set this.
        m_readBackDone = true;
    }
    m_running = true;
    // The site's files are read beside the devices.
    ++m_pending;
    // The task holds its own reference to the site. m_pending was raised beforehand, so the
    // judging cannot begin until the digests are in.
    m_pool.start([this, site = m_site] {
        site->digestFiles();
        QMetaObject::invokeMethod(this, [this] {
            --m_pending;
            finishWhenDone();
        });
    });
    if (m_readBackDone)
        QMetaObject::invokeMethod(this, &ComparisonRun::finishWhenDone, Qt::QueuedConnection);
    return true;
}

void ComparisonRun::cancel()
{
    // The engine may be busy with someone else's operation, which must not be cancelled from here.
    // The run itself ends later, through onOperationFinished().
    if (m_running && m_engine.isBusy() && m_engine.currentOperation() == Operation::ConfigReadBack)
        m_engine.cancel();
}

void ComparisonRun::onRead(int workListIndex, const QByteArray &document,
                           const QJsonObject &replyMap)
{
    if (!m_running || workListIndex < 0 || workListIndex >= m_entryOfIndex.size())
        return;
    const int entry = m_entryOfIndex.at(workListIndex);
    const QString mac = m_site->entries.at(entry).record.mac;
    // Counted before the task starts and counted down on this same thread, so a plain int will do
    // and it cannot reach zero while a document is still being parsed.
    ++m_pending;
    m_pool.start([this, entry, mac, document, replyMap] {
        HeldConfiguration held = m_reader.read(document, mac, replyMap);
        QMetaObject::invokeMethod(this, [this, entry, held = std::move(held)] {
            m_held.insert(entry, held);
            --m_pending;
            finishWhenDone();
        });
    });
}

QString ComparisonRun::reasonOf(const QString &failureLines)
{
    if (failureLines.isEmpty())
        return tr("It was not asked: it announced no key.");
    // The summary's lines begin with the address, which the comparison names already.
    const QString address = failureLines.section(u':', 0, 0);
    // Only a first part that parses as an address is cut: an address, a colon and "timed out"
    // gives "timed out", while "Login: refused" is kept whole.
    const QString reason = QHostAddress(address).isNull()
            ? failureLines
            : failureLines.mid(address.size() + 1).trimmed();
    return reason.isEmpty() ? tr("The device failed without giving a reason.") : reason;
}

void ComparisonRun::onSettled(int workListIndex, bool succeeded, const QString &failure)
{
    // A success needs nothing here, as its document arrives through onRead().
    if (!m_running || m_engine.currentOperation() != Operation::ConfigReadBack || succeeded
        || workListIndex < 0 || workListIndex >= m_entryOfIndex.size())
        return;
    m_unread.insert(m_entryOfIndex.at(workListIndex), reasonOf(failure));
}

void ComparisonRun::onOperationFinished(const OperationOutcome &outcome)
{
    if (!m_running || outcome.operation != Operation::ConfigReadBack || m_readBackDone)
        return;
    m_readBackDone = true;
    // Entries the read-back did not reach: it was stopped first.
    for (int index = 0; index < m_entryOfIndex.size(); ++index) {
        const int entry = m_entryOfIndex.at(index);
        // A failure in the final outcome replaces the reason onSettled() may have stored for the
        // entry.
        if (const QString line = outcome.failureByEntry.value(index); !line.isEmpty())
            m_unread.insert(entry, reasonOf(line));
        // Neither failed nor succeeded means never reached. If entry 0 succeeded, 1 failed and the
        // operation was cancelled before 2, only 2 gets this reason.
        if (!m_unread.contains(entry) && !outcome.succeededEntries.contains(index)) {
            m_stopped = true;
            m_unread.insert(entry, tr("Not read: the comparison was stopped."));
        }
    }
    finishWhenDone();
}

void ComparisonRun::finishWhenDone()
{
    // Called after each event that could be the last. If the read-back ends with two documents
    // still being parsed, this call and the first task's return here, and the second task's goes
    // on. m_comparing keeps a later call from judging twice.
    if (!m_running || !m_readBackDone || m_pending > 0 || m_comparing)
        return;
    m_comparing = true;
    // The judging of a large site takes a moment of its own: it runs on the pool too.
    m_pool.start([this, site = m_site, held = m_held, unread = m_unread] {
        // Works on captured copies of the two maps, apart from the members.
        ComparisonOutcome outcome = SiteComparison::compare(*site, held, unread);
        QMetaObject::invokeMethod(this, [this, outcome = std::move(outcome)]() mutable {
            outcome.devices += m_outside;
            outcome.stopped = m_stopped;
            // The state is cleared before the signal, so a slot on `finished` finds no run in
            // progress.
            m_running = false;
            m_comparing = false;
            m_site.reset();
            m_held.clear();
            Q_EMIT finished(outcome);
        });
    });
}
