// A site's search: 1000 and 5000 simulated devices on 127.1.0.0/16, inside a network namespace of
// the benchmark's own (loopback holds all of 127/8; a broadcast to 127.255.255.255 reaches every
// device at once, as on a real network). Two searches, each against its floor in the same run,
// rounds interleaved:
//   refresh   the broadcast search as "Refresh" runs it, against a bare server (same listen
//             queue) that only reads the same announcements after the same datagram;
//   targets   the devices' addresses probed as known targets, against a bare loop that sends
//             every probe at once to the same bare server.
// Goals: every device listed, none refused, in every round; the refresh ends within 5 s (its
// 3000 ms close timer included) and the targets are all listed within 10 s.
//   ./build-release/bin/bench_site_search [rounds] [devices...]   (default 3 rounds, 1000 5000;
//   needs root for the namespace)
#include "bench_namespace.h"
#include "core/common/message_service.h"
#include "core/devices/device_table_model.h"
#include "core/discovery/device_search.h"
#include "core/link/device_link.h"
#include "core/wire/probe_datagrams.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The simulator is given this port too, and bareRound and searchRound both listen on it, so only
// one of them can be running at a time.
constexpr quint16 configuratorPort = 6100;
constexpr qint64 refreshGoalMs = 5000;
constexpr qint64 targetsGoalMs = 10000;
const QHostAddress loopbackBroadcast(u"127.255.255.255"_s);

QHostAddress addressOf(int i)
{
    return QHostAddress(u"127.1.%1.%2"_s.arg(i / 250).arg(i % 250 + 1));
}

// A time of -1 means the event never came. The report tests for that, so a round that could not
// listen counts as a miss and not as a very fast one.
struct Round
{
    qint64 lastListedMs = -1; // from the first probe to the last device heard
    qint64 endMs = -1; // to the end of the search (the searches only)
    int listed = 0;
    int refused = 0;
};

// Polls `done` between short slices of event handling, so the slots connected by the callers run
// inside this call, on this thread. It does not say whether the limit ended it: callers read that
// from what their slots recorded.
void runUntil(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The floor: a server that only reads, with the listen queue the program asks for.
Round bareRound(int devices, const std::function<void()> &probe)
{
    QTcpServer server;
    server.setListenBacklogSize(DeviceLink::AnnouncementLimits().listenBacklog);
    Round round;
    if (!server.listen(QHostAddress::AnyIPv4, configuratorPort))
        return round;
    // Keyed by sender address, so a device that connects twice is counted once and its second
    // connection does not move lastListedMs.
    QSet<QString> heard;
    QElapsedTimer clock;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        // One signal may stand for several queued connections, so the queue is drained each time.
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            const QString sender = socket->peerAddress().toString();
            const auto read = [&, socket, sender] {
                // A connection alone does not count: the sender is heard only once bytes have
                // arrived from it.
                if (socket->readAll().isEmpty() || heard.contains(sender))
                    return;
                heard.insert(sender);
                round.lastListedMs = clock.elapsed();
            };
            QObject::connect(socket, &QTcpSocket::readyRead, socket, read);
            // Reads once more before the socket goes, for bytes that came in together with the
            // close. deleteLater is needed because the socket is still emitting this signal.
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [socket, read] {
                read();
                socket->deleteLater();
            });
        }
    });
    // Started before the probe, so the time spent sending thousands of single datagrams is part of
    // the floor.
    clock.start();
    probe();
    // Ends as soon as the last device is heard. After 30 s it gives up, and `listed` then shows
    // how many did answer.
    runUntil([&] { return heard.size() >= devices; }, 30000);
    round.listed = int(heard.size());
    return round;
}

// The program's search, as the window and the command line run it.
Round searchRound(int devices, const std::function<void(DeviceSearch &)> &start)
{
    DeviceTableModel table;
    SilentMessageService messages;
    DeviceLink link(configuratorPort);
    QString error;
    Round round;
    if (!link.listenForAnnouncements(&error))
        return round;
    link.bindTo(QHostAddress::LocalHost);
    DeviceSearch search(link, table, messages, {3000, 200, 500, 10000, 30, 10});
    search.setRefreshProbeTargets({loopbackBroadcast});
    search.setFakeDevicesFile({});
    QElapsedTimer clock;
    // Set at the insertion that brings the table to the full count. If even one device is missing
    // it stays -1, which fails the targets goal.
    QObject::connect(&table, &QAbstractItemModel::rowsInserted, [&] {
        if (table.rowCount() == devices)
            round.lastListedMs = clock.elapsed();
    });
    bool finished = false;
    // Connected before the search starts, so an end that comes at once is not missed. Without this
    // signal the wait stops at 60 s and endMs stays -1.
    QObject::connect(&search, &DeviceSearch::searchFinished, [&] {
        finished = true;
        round.endMs = clock.elapsed();
    });
    clock.start();
    start(search);
    runUntil([&] { return finished; }, 60000);
    round.listed = table.rowCount();
    round.refused = search.refusals().count();
    return round;
}

// Takes a copy, so sorting leaves the caller's round order alone. An even count gives the upper
// middle value: of four, the third. A -1 from a failed round sorts first and still takes part, but
// the verdict judges the rounds one by one and not this median.
qint64 median(QList<qint64> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// The condition is never true, so this lasts the full 1500 ms while events are still delivered.
void settle()
{
    // The devices' last connections and timers end before the next round listens.
    runUntil([] { return false; }, 1500);
}

} // namespace

int main(int argc, char **argv)
{
    // Comes before any socket is opened and before the simulator starts: a socket belongs to the
    // namespace it was created in, and a child process inherits its parent's.
    if (!BenchNamespace::enterOwn(argc, argv))
        return 1;

    QCoreApplication app(argc, argv);
    // Thousands of debug lines would measure the terminal.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    int rounds = 3;
    QList<int> sizes;
    const QStringList given = app.arguments().mid(1);
    // Only the first argument can set the rounds, and only from 1 to 99; a value from 100 up is a
    // fleet size in any position. "5 2000" means 5 rounds of 2000 devices, "2000" alone means 3
    // rounds of 2000. Anything else is ignored.
    for (qsizetype i = 0; i < given.size(); ++i) {
        const int value = given.at(i).toInt();
        if (i == 0 && value > 0 && value < 100)
            rounds = value;
        else if (value >= 100)
            sizes.append(value);
    }
    if (sizes.isEmpty())
        sizes = {1000, 5000};

    bool met = true;
    QStringList verdicts;
    for (const int devices : std::as_const(sizes)) {
        QTemporaryDir folder;
        QJsonArray fleet;
        QList<quint32> targets;
        const QStringList kinds{u"Booster"_s, u"Evac"_s, u"Desk"_s, u"Sentinel"_s, u"Hub"_s};
        for (int i = 0; i < devices; ++i) {
            // The fleet file and the target list take their addresses from the same index, so the
            // target probe asks for exactly the devices the simulator is told to run.
            fleet.append(QJsonObject{{u"kind"_s, kinds.at(i % kinds.size())},
                                     {u"address"_s, addressOf(i).toString()}});
            targets.append(addressOf(i).toIPv4Address());
        }
        QFile fleetFile(folder.filePath(u"fleet.json"_s));
        if (!fleetFile.open(QIODevice::WriteOnly)
            || fleetFile.write(QJsonDocument(fleet).toJson()) <= 0) {
            std::printf("verdict: not run (cannot write the fleet file)\n");
            return 1;
        }
        // Closing flushes the buffered JSON, which must be on disk before the simulator reads it.
        fleetFile.close();
        QProcess simulator;
        // Errors go straight to the benchmark's own stderr, leaving only standard output to be
        // searched for the "ready " lines.
        simulator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        simulator.start(QCoreApplication::applicationDirPath() + u"/halvion-devsim"_s,
                        {u"--fleet"_s, fleetFile.fileName(), u"--listen-broadcast"_s,
                         u"--configurator-port"_s, QString::number(configuratorPort), u"--fast"_s});
        int ready = 0;
        QElapsedTimer startup;
        startup.start();
        // Waits at most a second at a time, so a simulator that has exited is noticed long before
        // the 180 s are over. Only complete lines are read, so a "ready " cut in two by the pipe
        // is not miscounted.
        while (ready < devices && startup.elapsed() < 180000
               && simulator.state() != QProcess::NotRunning) {
            simulator.waitForReadyRead(1000);
            while (simulator.canReadLine())
                ready += simulator.readLine().startsWith("ready ") ? 1 : 0;
        }
        if (ready < devices) {
            std::printf("verdict: not run (the simulator started %d of %d devices)\n", ready,
                        devices);
            return 1;
        }

        QUdpSocket prober;
        prober.bind(QHostAddress::LocalHost);
        const QByteArray datagram = Probe::probeDatagram(QHostAddress::LocalHost);
        QList<Round> bareRefresh, refresh, bareTargets, targeted;
        for (int round = 0; round < rounds; ++round) {
            // Each round's listener is a local of its function and closes on return, which frees
            // the port for the next one. The four lists grow by one per round, so equal indexes
            // belong to the same round.
            bareRefresh.append(bareRound(devices, [&] {
                prober.writeDatagram(datagram, loopbackBroadcast, Probe::devicePort);
            }));
            settle();
            refresh.append(
                    searchRound(devices, [](DeviceSearch &search) { search.startRefresh(); }));
            settle();
            bareTargets.append(bareRound(devices, [&] {
                for (const quint32 address : std::as_const(targets))
                    prober.writeDatagram(datagram, QHostAddress(address), Probe::devicePort);
            }));
            settle();
            targeted.append(searchRound(
                    devices, [&](DeviceSearch &search) { search.startTargetProbe(targets); }));
            settle();
        }
        simulator.terminate();
        simulator.waitForFinished(10000);

        // `byEnd` picks the time held against the goal: the end of the search for the refresh, the
        // last device listed for the targets.
        const auto report = [&](const char *what, const QList<Round> &bare,
                                const QList<Round> &searched, qint64 goalMs, bool byEnd) {
            QList<qint64> bareTimes, listedTimes, endTimes;
            bool complete = true;
            bool inTime = true;
            std::printf("%5d devices, %s:\n", devices, what);
            for (qsizetype i = 0; i < searched.size(); ++i) {
                const Round &b = bare.at(i);
                const Round &s = searched.at(i);
                std::printf("  round %lld: floor %5lld ms (%d heard); search: last listed at "
                            "%5lld ms, ended at %5lld ms, %d listed, %d refused\n",
                            static_cast<long long>(i + 1), static_cast<long long>(b.lastListedMs),
                            b.listed, static_cast<long long>(s.lastListedMs),
                            static_cast<long long>(s.endMs), s.listed, s.refused);
                bareTimes.append(b.lastListedMs);
                listedTimes.append(s.lastListedMs);
                endTimes.append(s.endMs);
                // An end is required for the targets too, although their time is judged by the
                // last listing: a search that never finishes fails either way.
                complete = complete && s.listed == devices && s.refused == 0 && s.endMs >= 0;
                const qint64 judged = byEnd ? s.endMs : s.lastListedMs;
                inTime = inTime && judged >= 0 && judged <= goalMs;
            }
            // At least 1, so that a floor of 0 or -1 cannot spoil the division. With a floor of
            // 400 ms and a last listing at 600 ms the line shows 1.50x; this ratio is only printed
            // and has no part in the verdict.
            const qint64 floorMs = std::max<qint64>(1, median(bareTimes));
            std::printf("  median: last listed %lld ms (%.2fx the floor's %lld ms), search ended "
                        "%lld ms\n",
                        static_cast<long long>(median(listedTimes)),
                        double(median(listedTimes)) / double(floorMs),
                        static_cast<long long>(floorMs), static_cast<long long>(median(endTimes)));
            const bool ok = complete && inTime;
            // One miss holds for the whole run and sets the exit status, but the remaining sizes
            // are still measured and printed.
            met = met && ok;
            verdicts.append(u"%1 %2 %3"_s.arg(devices).arg(QString::fromLatin1(what),
                                                           ok ? u"met"_s : u"NOT met"_s));
        };
        report("refresh (broadcast)", bareRefresh, refresh, refreshGoalMs, true);
        report("known targets", bareTargets, targeted, targetsGoalMs, false);
    }
    std::printf("verdict: %s (every device listed and none refused in every round; refresh "
                "ended within %lld ms, targets listed within %lld ms: %s)\n",
                met ? "goal met" : "goal NOT met", static_cast<long long>(refreshGoalMs),
                static_cast<long long>(targetsGoalMs), qPrintable(verdicts.join(u", "_s)));
    return met ? 0 : 1;
}
