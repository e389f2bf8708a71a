// One sweep of a /24 by the Finder, in a lab of network namespaces that the benchmark makes
// itself (tests/netlab/run_in_sweep_lab.sh): 10.81.0.0/24 on a bridge, ten live hosts in another
// namespace (web hosts and devices that accept on port 80, others that refuse), the other 243
// addresses absent. The baseline is `nmap -sn` over the same lab, in turns with the Finder's
// rounds (without nmap: the same sweep with one probe at a time). Every round starts with an
// empty neighbour table, so that each absent host costs its time-out. Then once a /16 on a second
// bridge of the lab (three live hosts) with a 30 s search time: the time it takes to classify it
// all, which is what a user who gives a /16 the time waits for.
//   ./build-release/bin/bench_finder_sweep [rounds] [--no-wide]      (needs root)
// Goal: all 253 classified within 1000 ms (the median round), no slower than nmap -sn over the
// same lab, and the /16 classified whole. The exit status follows the verdict (last line).
#include "core/discovery/finder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int hostsOfTheSubnet = 253;
constexpr int liveHosts = 10;
constexpr int goalMs = 1000;
const QString labInterface = u"br0"_s;
const QString wideInterface = u"brwide"_s;
const QStringList wideLiveHosts{u"10.90.0.10"_s, u"10.90.127.200"_s, u"10.90.255.250"_s};
constexpr int wideHostAddresses = 65533;
constexpr int wideSearchTimeMs = 30000;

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
    int live = 0; // answered the probe or reported
    qint64 unreached = 0;
    qint64 milliseconds = 0;
    qint64 longestStallMs = 0;
    int mostDescriptors = 0;
};

// One sweep from startScan until its list is published, the event loop watched meanwhile.
// probesInFlight 0: as many as the Finder chooses, as in the program.
Round sweep(const QString &interface, int probesInFlight, int searchTimeoutMs)
{
    run(u"ip"_s, {u"neigh"_s, u"flush"_s, u"dev"_s, interface});
    Finder finder(6002, 6000);
    finder.setPreferredInterfaceName(interface);
    finder.setProbesInFlight(probesInFlight);
    finder.setSearchTimeoutMs(searchTimeoutMs);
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
    while (!published && clock.elapsed() < searchTimeoutMs + 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    round.milliseconds = clock.elapsed();
    finder.stopScan();
    heartbeat.stop();

    QSet<QString> classified = finder.silentAddresses();
    for (const Finder::DeviceInfo &device : std::as_const(devices))
        classified.insert(device.address);
    round.classified = int(classified.size());
    round.live = int(devices.size());
    round.unreached = finder.unreachedAddresses();
    return round;
}

// nmap -sn over the same subnet and interface, the neighbour table emptied first as for the
// Finder; nmap tells every address up or down, so all of them count as classified.
std::optional<Round> nmapRound(const QString &nmap, const QString &interface, const QString &subnet,
                               const QString &ownAddress, int hosts)
{
    run(u"ip"_s, {u"neigh"_s, u"flush"_s, u"dev"_s, interface});
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    process.start(nmap,
                  {u"-sn"_s, u"-n"_s, u"-e"_s, interface, u"-oG"_s, u"-"_s, u"--exclude"_s,
                   ownAddress, subnet});
    if (!process.waitForFinished(300000) || process.exitCode() != 0)
        return std::nullopt;
    Round round;
    round.milliseconds = clock.elapsed();
    for (const QByteArray &line : process.readAllStandardOutput().split('\n'))
        round.live += line.startsWith("Host: ") && line.contains("Status: Up") ? 1 : 0;
    round.classified = hosts;
    return round;
}

void print(const char *what, const Round &round, int hosts)
{
    std::printf("%-30s classified %5d of %d in %6lld ms (%.0f hosts/s), %d live", what,
                round.classified, hosts, static_cast<long long>(round.milliseconds),
                round.milliseconds > 0 ? 1000.0 * round.classified / double(round.milliseconds)
                                       : 0.0,
                round.live);
    if (round.mostDescriptors > 0)
        std::printf(", %lld unreached, longest event-loop stall %lld ms, at most %d more "
                    "descriptors open",
                    static_cast<long long>(round.unreached),
                    static_cast<long long>(round.longestStallMs), round.mostDescriptors);
    std::printf("\n");
    std::fflush(stdout);
}

qint64 medianMs(QList<Round> rounds)
{
    std::sort(rounds.begin(), rounds.end(),
              [](const Round &a, const Round &b) { return a.milliseconds < b.milliseconds; });
    return rounds.at(rounds.size() / 2).milliseconds;
}

// A /16 on a bridge of its own, joined to side A, with three live hosts far apart.
bool makeWideSubnet()
{
    const QString sideA = qEnvironmentVariable("HALVION_SWEEP_NETNS_A_PID");
    bool made = run(u"ip"_s, {u"link"_s, u"add"_s, wideInterface, u"type"_s, u"bridge"_s})
            && run(u"ip"_s, {u"addr"_s, u"add"_s, u"10.90.0.1/16"_s, u"dev"_s, wideInterface})
            && run(u"ip"_s, {u"link"_s, u"set"_s, wideInterface, u"up"_s})
            && run(u"ip"_s,
                   {u"link"_s, u"add"_s, u"swwide"_s, u"type"_s, u"veth"_s, u"peer"_s, u"name"_s,
                    u"lanwide"_s, u"netns"_s, sideA})
            && run(u"ip"_s, {u"link"_s, u"set"_s, u"swwide"_s, u"master"_s, wideInterface})
            && run(u"ip"_s, {u"link"_s, u"set"_s, u"swwide"_s, u"up"_s})
            && inHosts({u"ip"_s, u"link"_s, u"set"_s, u"lanwide"_s, u"up"_s});
    for (const QString &host : wideLiveHosts)
        made = made
                && inHosts({u"ip"_s, u"addr"_s, u"add"_s, host + u"/16"_s, u"dev"_s, u"lanwide"_s});
    return made;
}

} // namespace

int main(int argc, char **argv)
{
    if (::geteuid() != 0) {
        std::printf("verdict: not run (the lab of network namespaces needs root)\n");
        return 1;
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
        std::printf("verdict: not run (cannot start the lab)\n");
        return 1;
    }

    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    const bool wide = !arguments.contains(u"--no-wide"_s);
    int rounds = 5;
    for (const QString &argument : arguments) {
        if (argument.toInt() > 0)
            rounds = argument.toInt();
    }

    // Ten live hosts: web hosts and a device that accept on port 80, others that refuse.
    for (int host : {10, 11, 12, 13, 14, 15, 16, 17, 20, 21}) {
        if (!inHosts({u"ip"_s, u"addr"_s, u"add"_s, u"10.81.0.%1/24"_s.arg(host), u"dev"_s,
                      u"lan0"_s})) {
            std::printf("verdict: not run (the lab's hosts could not be set up)\n");
            return 1;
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
        std::printf("simulated hosts: %s\nverdict: not run (the simulated hosts did not start)\n",
                    hosts.readAllStandardError().constData());
        return 1;
    }

    const QString nmap = QStandardPaths::findExecutable(u"nmap"_s);
    std::printf("Finder sweep of 10.81.0.0/24: 10 live hosts (6 accept, 4 refuse on port 80), 243 "
                "absent; probes of at most %d ms each, as many in flight as the Finder chooses "
                "(%d here); baseline: %s\n",
                Finder::probeLimitMs, Finder::probesInFlightFor(hostsOfTheSubnet, 10000),
                nmap.isEmpty() ? "one probe at a time (nmap is not installed)"
                               : "nmap -sn over the same lab");
    // Interleaved: a baseline round after each of the Finder's.
    QList<Round> finderRounds, baseRounds;
    bool baselineRan = true;
    for (int i = 0; i < rounds; ++i) {
        finderRounds.append(sweep(labInterface, 0, 10000));
        print("Finder:", finderRounds.last(), hostsOfTheSubnet);
        if (!nmap.isEmpty()) {
            const std::optional<Round> base = nmapRound(nmap, labInterface, u"10.81.0.0/24"_s,
                                                        u"10.81.0.1"_s, hostsOfTheSubnet);
            baselineRan = baselineRan && base.has_value();
            if (base) {
                baseRounds.append(*base);
                print("nmap -sn:", *base, hostsOfTheSubnet);
            }
        } else if (i == rounds / 2) {
            baseRounds.append(sweep(labInterface, 1, 10000));
            print("one probe at a time (10 s):", baseRounds.last(), hostsOfTheSubnet);
        }
    }

    Round wideRound;
    if (wide) {
        if (!makeWideSubnet()) {
            std::printf("verdict: not run (the /16 of the lab could not be set up)\n");
            return 1;
        }
        wideRound = sweep(wideInterface, 0, wideSearchTimeMs);
        std::printf("the /16 10.90.0.0/16 (3 live hosts) with a %d s search time, %d probes in "
                    "flight:\n",
                    wideSearchTimeMs / 1000,
                    Finder::probesInFlightFor(wideHostAddresses, wideSearchTimeMs));
        print("Finder, /16:", wideRound, wideHostAddresses);
    }
    hosts.terminate();
    hosts.waitForFinished(5000);

    std::sort(finderRounds.begin(), finderRounds.end(),
              [](const Round &a, const Round &b) { return a.milliseconds < b.milliseconds; });
    const Round median = finderRounds.at(finderRounds.size() / 2);
    const qint64 baseMs = baseRounds.isEmpty() ? 0 : medianMs(baseRounds);
    const double ratio = baseMs > 0 ? double(median.milliseconds) / double(baseMs) : 0.0;
    std::printf("median time, Finder / %s: %.2f (%lld ms / %lld ms)\n",
                nmap.isEmpty() ? "one probe at a time" : "nmap -sn", ratio,
                static_cast<long long>(median.milliseconds), static_cast<long long>(baseMs));
    const bool whole = median.classified == hostsOfTheSubnet && median.live == liveHosts;
    const bool fast = median.milliseconds <= goalMs && (!nmap.isEmpty() ? ratio <= 1.0 : true);
    const bool wideWhole = !wide
            || (wideRound.unreached == 0 && wideRound.classified == wideHostAddresses
                && wideRound.live == int(wideLiveHosts.size()));
    const bool met = baselineRan && whole && fast && wideWhole;
    std::printf("verdict: %s (goal: all %d classified with the %d live hosts within %d ms%s%s); "
                "/24 %lld ms%s\n",
                !baselineRan  ? "FAIL (nmap did not run)"
                        : met ? "PASS"
                              : "FAIL",
                hostsOfTheSubnet, liveHosts, goalMs,
                nmap.isEmpty() ? "" : ", no slower than nmap -sn",
                wide ? ", and the /16 classified whole" : "",
                static_cast<long long>(median.milliseconds),
                wide ? qPrintable(u", /16 %1 ms"_s.arg(wideRound.milliseconds)) : "");
    return met ? 0 : 1;
}
