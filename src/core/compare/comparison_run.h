#pragma once

#include "core/compare/comparison_outcome.h"
#include "core/compare/held_configuration.h"
#include "core/compare/site_side.h"

#include <QCoreApplication>
#include <QHash>
#include <QObject>
#include <QThreadPool>

#include <memory>

class OperationEngine;
class UsersModel;
struct OperationOutcome;

// Compares what would be sent with what every device holds: takes the site as it stands, reads
// every device of the work list back at once through the operation engine (its progress and
// Cancel are the engine's), into memory of its own, never into the table; each document is read
// on a thread pool as it comes; then every device is judged. It shows nothing: `finished` carries
// the outcome.
class ComparisonRun final : public QObject
{
    Q_OBJECT

public:
    explicit ComparisonRun(OperationEngine &engine, QObject *parent = nullptr);
    ~ComparisonRun() override;

    // Starts on the sources' work list. `outside`: devices already judged without a read (not
    // in the site, not on the network), listed after the work list's. False when the engine
    // refused (its refusal says why) or is busy; nothing was started then.
    bool start(const DocumentSources &sources, const UsersModel &users,
               const QList<Comparison::Device> &outside = {});
    bool isRunning() const { return m_running; }
    // Stops after the devices being read; the others are listed as not read.
    void cancel();

Q_SIGNALS:
    void finished(const ComparisonOutcome &outcome);

private:
    void onRead(int workListIndex, const QByteArray &document, const QJsonObject &replyMap);
    void onSettled(int workListIndex, bool succeeded, const QString &failure);
    void onOperationFinished(const OperationOutcome &outcome);
    void finishWhenDone();
    // Why a device of the read-back failed, without the address its lines begin with.
    static QString reasonOf(const QString &failureLines);

    OperationEngine &m_engine;
    QThreadPool m_pool;
    HeldConfigurationReader m_reader;
    std::shared_ptr<SiteSide> m_site;
    QList<Comparison::Device> m_outside;
    QList<int> m_entryOfIndex; // read-back work-list index -> site entry
    QHash<int, HeldConfiguration> m_held;
    QHash<int, QString> m_unread;
    int m_pending = 0; // documents and file digests still being read
    bool m_running = false;
    bool m_readBackDone = false;
    bool m_stopped = false;
    bool m_comparing = false;
};
