#pragma once

#include "core/devices/device_table_model.h"
#include "core/devices/scan_range.h"
#include "core/devices/work_list.h"
#include "core/discovery/device_search.h"
#include "core/journal/journal.h"
#include "core/link/device_link.h"
#include "core/link/link_timing.h"
#include "core/model/users_model.h"
#include "core/operations/operation.h"
#include "core/operations/operation_engine.h"
#include "core/wire/run_keys.h"

#include <QHostAddress>
#include <QJsonObject>

#include <optional>

class MessageService;

// Where the devices are and how they are reached, from the command line.
struct DeviceTargets
{
    std::optional<ScanRange> range; // a range probe
    QList<quint32> addresses; // else known targets; neither: a broadcast search ("Refresh")
    bool pacedProbes = false; // a range or targets one probe every 200 ms
    quint16 configurationPort = 6000;
    int timeoutMs = 3000; // the search stays open this long after its last probe
    QString devicePassword; // the devices' current configuration password
    std::optional<QHostAddress> bindAddress; // else chosen from the range (see DeviceSession)
    int concurrentDevices = 16;
    QString journal; // the file the run's journal lines go to
};

// The device side of the command-line program: the same link, table, search and operation engine
// as the window, driven one step at a time. Each step runs the event loop until it ends; the
// engines bound every wait themselves (search close timer, silence limits).
class DeviceSession final : public QObject
{
    Q_OBJECT

public:
    DeviceSession(const DeviceTargets &targets, MessageService &messages);
    ~DeviceSession() override;

    // Listens for announcements and makes the run's keys; false with *error when it cannot.
    bool open(QString *error);
    // Searches the targets and fills the table; with `exchangeKeys`, then runs the key exchange
    // over the rows, as the window does after every search (its failures are returned).
    QStringList discover(bool exchangeKeys);
    // What the search heard but did not list.
    const SearchRefusals &searchRefusals() const { return m_search->refusals(); }
    // Runs one operation over the work list to its end.
    OperationOutcome run(Operation operation, const WorkList &workList);
    // A work list of the one row / of every row in table order.
    WorkList workListOf(const QList<int> &rows) const;
    WorkList everyRow() const;

    // Why the device at the work-list index failed; nothing when its expected reply came without
    // a failure. A device the operation did not contact has failed too.
    std::optional<QString> failureOf(const OperationOutcome &outcome, int workListIndex) const;
    // The reason of a device's summary lines, without the address they begin with; the reason
    // for a device skipped when there are none.
    static QString reasonOf(const QString &failureLines);

    // From now on a stop signal (Ctrl+C, SIGTERM, SIGHUP) stops the run: no further device is
    // contacted, the ones in flight are finished.
    void stopOnSignals();
    bool isStopped() const { return m_stopped; }
    // The device of a row as `discover` prints it.
    QJsonObject describe(int row) const;

    DeviceTableModel &table() { return m_table; }
    UsersModel &users() { return m_users; }
    OperationEngine &engine() { return *m_engine; }
    const RunKeys &keys() const { return m_keys; }
    // Where the run's operations leave their lines.
    Journal &journal() { return m_journal; }
    const LinkTiming &timing() const { return m_timing; }
    const DeviceTargets &targets() const { return m_targets; }

Q_SIGNALS:
    void stopRequested();

private:
    QHostAddress chooseBindAddress() const;
    void stop();

    DeviceTargets m_targets;
    MessageService &m_messages;
    LinkTiming m_timing;
    Journal m_journal; // outlives everything that writes to it
    DeviceTableModel m_table;
    UsersModel m_users;
    RunKeys m_keys;
    DeviceLink m_link;
    DeviceSearch *m_search = nullptr;
    OperationEngine *m_engine = nullptr;
    bool m_stopped = false;
};
