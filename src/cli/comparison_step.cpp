/*
 * Runs one comparison to its end and gives back an outcome in which the work list's devices come
 * first and the ones judged without a read last. A session already stopped, or a run the engine
 * refuses, still yields an entry for each row, marked not readable with the reason. Otherwise a
 * local event loop waits for the run to finish.
 */
#include "cli/comparison_step.h"

#include "cli/event_wait.h"

#include "core/compare/comparison_run.h"
#include "core/compare/site_comparison.h"
#include "core/journal/comparison_journal.h"

#include <QEventLoop>

namespace {

class ComparisonStepTexts
{
    Q_DECLARE_TR_FUNCTIONS(DeviceCommands)

public:
    static QString notRead() { return tr("Not read: the run was stopped."); }
};

// The outcome of the comparison, or of the refusal or stop that kept it from reading.
ComparisonOutcome compareOrTell(DeviceSession &session, const DocumentSources &sources,
                                const QList<Comparison::Device> &outside)
{
    ComparisonOutcome outcome;
    // Checked before a run is created, so a stop that came earlier does not start a read-back.
    if (session.isStopped()) {
        // Nothing is asked any more: every device says so.
        for (int row : sources.workList.rowNumbers()) {
            Comparison::Device device = SiteComparison::identity(session.table().record(row), row);
            device.state = Comparison::State::NotReadable;
            device.reason = ComparisonStepTexts::notRead();
            outcome.devices.append(device);
        }
        outcome.devices += outside;
        outcome.stopped = true;
        outcome.finishedAt = QDateTime::currentDateTime();
        return outcome;
    }
    ComparisonRun run(session.engine());
    QEventLoop loop;
    // Connected before the start, so that an early finish is not missed; the outcome is copied
    // because the signal only lends a reference.
    QObject::connect(&run, &ComparisonRun::finished, &loop, [&](const ComparisonOutcome &ended) {
        outcome = ended;
        loop.quit();
    });
    bool started = false;
    // The lambda both returns the result of start and keeps it in started, which tells a refusal
    // from a finished run below.
    runStep(loop, [&] { return started = run.start(sources, session.users(), outside); });
    if (!started) {
        // Refused before anything was sent (this run cannot encrypt): every device says why.
        const QString refusal = session.engine().refusal().text;
        for (int row : sources.workList.rowNumbers()) {
            Comparison::Device device = SiteComparison::identity(session.table().record(row), row);
            device.state = Comparison::State::NotReadable;
            device.reason = refusal;
            outcome.devices.append(device);
        }
        outcome.devices += outside;
        outcome.finishedAt = QDateTime::currentDateTime();
    }
    return outcome;
}

} // namespace

ComparisonOutcome compareWithDevices(DeviceSession &session, const DocumentSources &sources,
                                     const QList<Comparison::Device> &outside)
{
    ComparisonOutcome outcome = compareOrTell(session, sources, outside);
    // Written on every path, so a stopped or refused comparison reaches the journal as well.
    ComparisonJournal::write(outcome, session.table(), session.journal());
    return outcome;
}
