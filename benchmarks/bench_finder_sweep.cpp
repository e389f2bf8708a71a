// One sweep of a /24 by the Finder, in a lab of network namespaces that the benchmark makes
// itself (tests/netlab/run_in_sweep_lab.sh): 10.81.0.0/24 on a bridge, ten live hosts in another
// namespace (web hosts and devices that accept on port 80, others that refuse), the other 243
// addresses absent. The baseline is the same sweep with one probe at a time, in the same run.
// Every round starts with an empty neighbour table, so that each absent host costs its time-out.
//   ./build-release/bin/bench_finder_sweep [parallel rounds]      (needs root)
// Last line: "classified N of 253 in T ms" (the median parallel round; goal: T <= 1000).
#include "core/discovery/finder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int hostsOfTheSubnet = 253;
const QString labInterface = u"br0"_s;

bool insideTheLab()
{
    if (qEnvironmentVariableIsEmpty("HALVION_SWEEP_NETNS_A_PID"))
        return false;
    for (const QNetworkAddressEntry &entry :
         QNetworkInterface::interfaceFromName(labInterface).addressEntries()) {
        if (entry.ip() == QHostAddress(u"10.81.0.1"_s))
            return true;
    }
    return false;
}

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
}

bool inHosts(const QStringList &command)
{
    return run(u"nsenter"_s,
               QStringList{u"-t"_s, qEnvironmentVariable("HALVION_SWEEP_NETNS_A_PID"), u"-n"_s}
                       + command);
}

int openDescriptors()
{
    return int(QDir(u"/proc/self/fd"_s)
                       .entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)
                       .size());
}

struct Round
{
    int classified = 0;
    qint64 milliseconds = 0;
    qint64 longestStallMs = 0;
    int mostDescriptors = 0;
};

// One sweep from startScan until its list is published, the event loop watched meanwhile.
Round sweep(int probesInFlight)
{
    run(u"ip"_s, {u"neigh"_s, u"flush"_s, u"dev"_s, labInterface});
    Finder finder(6002, 6000);
    finder.setPreferredInterfaceName(labInterface);
    finder.setProbesInFlight(probesInFlight);
    Round round;
    QList<Finder::DeviceInfo> devices;
    bool published = false;
    QObject::connect(&finder, &Finder::devicesChanged, [&](const QList<Finder::DeviceInfo> &list) {
        devices = list;
        published = true;
    });
    const int before = openDescriptors();
    QElapsedTimer sinceBeat;
    QTimer heartbeat;
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        round.longestStallMs = std::max(round.longestStallMs, sinceBeat.restart());
        round.mostDescriptors = std::max(round.mostDescriptors, openDescriptors() - before);
    });
    QElapsedTimer clock;
    clock.start();
    sinceBeat.start();
    heartbeat.start();
    finder.startScan();
    while (!published && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    round.milliseconds = clock.elapsed();
    finder.stopScan();
    heartbeat.stop();

    QSet<QString> classified = finder.silentAddresses();
    for (const Finder::DeviceInfo &device : std::as_const(devices))
        classified.insert(device.address);
    round.classified = int(classified.size());
    return round;
}

void print(const char *what, const Round &round)
{
    std::printf(
            "%-34s classified %3d of %d in %6lld ms (%.0f hosts/s), longest event-loop stall %lld "
            "ms, "
            "at most %d more descriptors open\n",
            what, round.classified, hostsOfTheSubnet, static_cast<long long>(round.milliseconds),
            round.milliseconds > 0 ? 1000.0 * round.classified / double(round.milliseconds) : 0.0,
            static_cast<long long>(round.longestStallMs), round.mostDescriptors);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (::geteuid() != 0) {
        std::printf("bench_finder_sweep: skipped: the lab of network namespaces needs root\n");
        return 0;
    }
    if (!insideTheLab()) {
        // Into the lab, never onto a real interface.
        const QByteArray lab = QByteArray(HALVION_SOURCE_DIR) + "/tests/netlab/run_in_sweep_lab.sh";
        std::vector<char *> arguments{const_cast<char *>("sh"),
                                      const_cast<char *>(lab.constData())};
        for (int i = 0; i < argc; ++i)
            arguments.push_back(argv[i]);
        arguments.push_back(nullptr);
        ::execv("/bin/sh", arguments.data());
        std::printf("bench_finder_sweep: skipped: cannot start the lab\n");
        return 0;
    }

    QCoreApplication app(argc, argv);
    const int rounds = std::max(1, argc > 1 ? QByteArray(argv[1]).toInt() : 5);

    // Ten live hosts: web hosts and a device that accept on port 80, others that refuse.
    for (int host : {10, 11, 12, 13, 14, 15, 16, 17, 20, 21}) {
        if (!inHosts({u"ip"_s, u"addr"_s, u"add"_s, u"10.81.0.%1/24"_s.arg(host), u"dev"_s,
                      u"lan0"_s})) {
            std::printf("bench_finder_sweep: skipped: the lab's hosts could not be set up\n");
            return 0;
        }
    }
    QProcess hosts;
    hosts.start(u"nsenter"_s,
                {u"-t"_s, qEnvironmentVariable("HALVION_SWEEP_NETNS_A_PID"), u"-n"_s,
                 QCoreApplication::applicationDirPath() + u"/halvion-devsim"_s, u"--fast"_s,
                 u"--device"_s, u"Evac@10.81.0.20"_s, u"--device"_s, u"Booster@10.81.0.21"_s,
                 u"--web-host"_s, u"10.81.0.10"_s, u"--web-host"_s, u"10.81.0.11"_s,
                 u"--web-host"_s, u"10.81.0.12"_s, u"--web-host"_s, u"10.81.0.13"_s,
                 u"--web-host"_s, u"10.81.0.21"_s});
    int ready = 0;
    QElapsedTimer start;
    start.start();
    while (ready < 2 && start.elapsed() < 60000 && hosts.state() != QProcess::NotRunning) {
        hosts.waitForReadyRead(200);
        while (hosts.canReadLine())
            ready += hosts.readLine().startsWith("ready ") ? 1 : 0;
    }
    if (ready < 2) {
        std::printf("bench_finder_sweep: skipped: the simulated hosts did not start: %s\n",
                    hosts.readAllStandardError().constData());
        return 0;
    }

    std::printf("Finder sweep of 10.81.0.0/24: 10 live hosts (6 accept, 4 refuse on port 80), 243 "
                "absent; "
                "%d probes in flight, at most %d ms each\n",
                Finder::defaultProbesInFlight, Finder::probeLimitMs);
    // Interleaved: the one-at-a-time sweep between the parallel rounds.
    QList<Round> parallel;
    Round sequential;
    for (int i = 0; i < rounds; ++i) {
        parallel.append(sweep(Finder::defaultProbesInFlight));
        print("parallel:", parallel.last());
        if (i == rounds / 2) {
            sequential = sweep(1);
            print("one at a time (10 s search time):", sequential);
        }
    }
    hosts.terminate();
    hosts.waitForFinished(5000);

    std::sort(parallel.begin(), parallel.end(),
              [](const Round &a, const Round &b) { return a.milliseconds < b.milliseconds; });
    const Round median = parallel.at(parallel.size() / 2);
    const double rate
            = 1000.0 * median.classified / double(std::max<qint64>(1, median.milliseconds));
    const double baseRate
            = 1000.0 * sequential.classified / double(std::max<qint64>(1, sequential.milliseconds));
    std::printf("hosts classified per second, parallel / one at a time: %.1f\n",
                baseRate > 0 ? rate / baseRate : 0.0);
    std::printf("goal: all %d classified in <= 1000 ms: %s\n", hostsOfTheSubnet,
                median.classified == hostsOfTheSubnet && median.milliseconds <= 1000 ? "met"
                                                                                     : "NOT met");
    std::printf("classified %d of %d in %lld ms\n", median.classified, hostsOfTheSubnet,
                static_cast<long long>(median.milliseconds));
    return 0;
}
