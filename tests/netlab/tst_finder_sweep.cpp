// Runs only inside the lab run_in_sweep_lab.sh makes: the Finder sweeps 10.81.0.0/24 on br0,
// where side A holds a web host (.10), a host that refuses (.11) and two simulated devices (an
// Evac that accepts on port 80 at .20, a Booster that refuses at .21); every other address is
// absent.
#include "support/sweep_lab.h"

#include "core/discovery/finder.h"
#include "core/link/device_link.h"
#include "core/wire/announcement.h"
#include "core/wire/wire_codec.h"

#include <QCborMap>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using Side = SweepLab::Side;

namespace {

QStringList describe(const QList<Finder::DeviceInfo> &devices)
{
    QStringList lines;
    for (const Finder::DeviceInfo &device : devices)
        lines.append(u"%1 %2 %3"_s.arg(device.address, device.deviceType, device.deviceName));
    return lines;
}

QSet<QString> hostsOfTheLab()
{
    QSet<QString> hosts;
    for (int host = 2; host <= 254; ++host)
        hosts.insert(u"10.81.0.%1"_s.arg(host));
    return hosts;
}

} // namespace

class TestFinderSweep : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void sweepClassifiesTheWholeSubnet();
    void stopEndsASweepWithinOneProbe();
    void deadlineLeavesTheRestUnreached();
    void withoutAnInterfaceOnlyReportsCount();

private:
    // One sweep of the Finder with its reports coming through the link; the published list.
    QList<Finder::DeviceInfo> sweepOnce(Finder &finder, int timeoutMs = 20000);

    std::unique_ptr<QProcess> m_simulator;
    std::unique_ptr<DeviceLink> m_link;
};

void TestFinderSweep::initTestCase()
{
    if (!SweepLab::available())
        QSKIP("not inside the sweep lab (run through run_in_sweep_lab.sh)");
    for (const QString &address :
         {u"10.81.0.10"_s, u"10.81.0.11"_s, u"10.81.0.20"_s, u"10.81.0.21"_s})
        QVERIFY2(SweepLab::addAddress(Side::A, address), qPrintable(address));
    QString error;
    m_simulator = SweepLab::startSimulator(Side::A,
                                           {u"--device"_s, u"Evac@10.81.0.20"_s, u"--device"_s,
                                            u"Booster@10.81.0.21"_s, u"--web-host"_s,
                                            u"10.81.0.20"_s, u"--web-host"_s, u"10.81.0.10"_s},
                                           2, &error);
    QVERIFY2(m_simulator, qPrintable(error));
    // The devices report to the sweeping computer's port 6000, as in the field.
    m_link = std::make_unique<DeviceLink>(Announcement::configuratorPort);
    QVERIFY2(m_link->listenForAnnouncements(&error), qPrintable(error));
}

void TestFinderSweep::cleanupTestCase()
{
    if (m_simulator)
        SweepLab::stop(*m_simulator);
}

QList<Finder::DeviceInfo> TestFinderSweep::sweepOnce(Finder &finder, int timeoutMs)
{
    QSignalSpy published(&finder, &Finder::devicesChanged);
    const QMetaObject::Connection reports
            = connect(m_link.get(), &DeviceLink::arrival, &finder, &Finder::handleDeviceReply);
    finder.startScan();
    const bool ended = published.wait(timeoutMs);
    finder.stopScan();
    disconnect(reports);
    return ended ? published.first().first().value<QList<Finder::DeviceInfo>>()
                 : QList<Finder::DeviceInfo>();
}

void TestFinderSweep::sweepClassifiesTheWholeSubnet()
{
    Finder finder(6002, 6000);
    finder.setPreferredInterfaceName(QString::fromLatin1(SweepLab::interfaceName));
    QSignalSpy started(&finder, &Finder::sweepStarted);
    // A report from outside the subnet is not taken, even while the sweep runs.
    connect(&finder, &Finder::sweepStarted, &finder, [&finder] {
        DeviceIdentity stranger;
        stranger.kind = Enums::DeviceType::Hub;
        stranger.mac = u"02:00:c0:00:02:09"_s;
        finder.handleDeviceReply(
                QHostAddress(u"192.0.2.9"_s),
                Announcement::encodeMapForm(Announcement::reportMap(stranger), "KEY"));
    });
    const QList<Finder::DeviceInfo> devices = sweepOnce(finder);

    QCOMPARE(started.size(), 1);
    QCOMPARE(started.first().at(0).value<QHostAddress>(), QHostAddress(u"10.81.0.1"_s));
    QCOMPARE(started.first().at(1).toInt(), 24);
    // Every live host is there once: the devices by their reports, the others as placeholders.
    QCOMPARE(describe(devices),
             (QStringList{u"10.81.0.20 Evac Evac 10.81.0.20"_s,
                          u"10.81.0.21 Booster Booster 10.81.0.21"_s, u"10.81.0.10 UNKNOWN PING"_s,
                          u"10.81.0.11 UNKNOWN PING"_s}));
    QCOMPARE(devices.first().macAddress, u"02:00:0A:51:00:14"_s);
    QCOMPARE(devices.first().peer, QHostAddress(u"10.81.0.20"_s));
    // Silent are exactly the absent hosts: all 253 addresses are classified.
    QSet<QString> absent = hostsOfTheLab();
    for (const QString &live : {u"10.81.0.10"_s, u"10.81.0.11"_s, u"10.81.0.20"_s, u"10.81.0.21"_s})
        absent.remove(live);
    QCOMPARE(finder.silentAddresses(), absent);
    QCOMPARE(finder.silentAddresses().size() + 4, 253);
    QCOMPARE(finder.hostAddresses(), qint64(253));
    QCOMPARE(finder.unreachedAddresses(), qint64(0));
}

void TestFinderSweep::stopEndsASweepWithinOneProbe()
{
    // One probe at a time: the absent hosts alone would take 50 s.
    Finder finder(6002, 6000);
    finder.setPreferredInterfaceName(QString::fromLatin1(SweepLab::interfaceName));
    finder.setProbesInFlight(1);
    finder.setSearchTimeoutMs(60000);
    QSignalSpy started(&finder, &Finder::sweepStarted);
    QSignalSpy published(&finder, &Finder::devicesChanged);
    finder.startScan();
    QVERIFY(started.wait(5000));
    QTest::qWait(700);
    QElapsedTimer sinceStop;
    sinceStop.start();
    finder.stopScan();
    QVERIFY(published.wait(5000));
    const qint64 stoppedIn = sinceStop.elapsed();
    QVERIFY2(stoppedIn < Finder::probeLimitMs, qPrintable(QString::number(stoppedIn)));
    // What was collected is published: the first absent hosts, in ascending order.
    QVERIFY(finder.silentAddresses().contains(u"10.81.0.2"_s));
    QVERIFY(finder.silentAddresses().size() <= 4);
    QVERIFY(!finder.isWorkerRunning());
    QTest::qWait(300);
    QCOMPARE(started.size(), 1);
}

void TestFinderSweep::deadlineLeavesTheRestUnreached()
{
    Finder finder(6002, 6000);
    finder.setPreferredInterfaceName(QString::fromLatin1(SweepLab::interfaceName));
    finder.setProbesInFlight(1);
    finder.setSearchTimeoutMs(500);
    QElapsedTimer clock;
    clock.start();
    QSignalSpy coverage(&finder, &Finder::sweepCoverage);
    const QList<Finder::DeviceInfo> devices = sweepOnce(finder);
    // .2 and .3 silent for 200 ms each, .4 cut to the 100 ms left (.5 at most, for the last
    // millisecond); nothing after the deadline.
    const QSet<QString> silent = finder.silentAddresses();
    QVERIFY(silent.contains(u"10.81.0.2"_s) && silent.contains(u"10.81.0.3"_s));
    QVERIFY2(silent.size() <= 4, qPrintable(QStringList(silent.values()).join(u' ')));
    QSet<QString> beyond = silent;
    QVERIFY(beyond.subtract({u"10.81.0.2"_s, u"10.81.0.3"_s, u"10.81.0.4"_s, u"10.81.0.5"_s})
                    .isEmpty());
    QVERIFY(clock.elapsed() < 5000);
    // What it did not reach is told: every address that is in neither list.
    QCOMPARE(finder.unreachedAddresses(), qint64(253 - silent.size()));
    QCOMPARE(coverage.size(), 1);
    QCOMPARE(coverage.first().at(0).toLongLong(), qint64(253 - silent.size()));
    QCOMPARE(coverage.first().at(1).toLongLong(), qint64(253));
    // The devices still reported within the sweep.
    QCOMPARE(describe(devices),
             (QStringList{u"10.81.0.20 Evac Evac 10.81.0.20"_s,
                          u"10.81.0.21 Booster Booster 10.81.0.21"_s}));
}

void TestFinderSweep::withoutAnInterfaceOnlyReportsCount()
{
    // The loopback interface has no usable address: no probe, the datagram to 255.255.255.255
    // (which leaves this namespace nowhere).
    Finder finder(6002, 6000);
    finder.setPreferredInterfaceName(u"lo"_s);
    QSignalSpy started(&finder, &Finder::sweepStarted);
    const QList<Finder::DeviceInfo> devices = sweepOnce(finder);
    QCOMPARE(started.first().at(0).value<QHostAddress>(), QHostAddress());
    QCOMPARE(started.first().at(1).toInt(), -1);
    for (const Finder::DeviceInfo &device : devices)
        QVERIFY(!device.isPlaceholder());
    QVERIFY(finder.silentAddresses().isEmpty());
}

QTEST_GUILESS_MAIN(TestFinderSweep)
#include "tst_finder_sweep.moc"
