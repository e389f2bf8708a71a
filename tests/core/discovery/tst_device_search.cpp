#include "support/row_records.h"
#include "support/scripted_messages.h"
#include "support/simulator_process.h"
#include "support/test_keys.h"

#include "core/devices/device_table_model.h"
#include "core/discovery/device_search.h"
#include "core/link/device_link.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace DeviceTable;

namespace {

quint32 ipv4(const char *text)
{
    return QHostAddress(QString::fromLatin1(text)).toIPv4Address();
}

// The configurator's side of a search, on loopback, with shortened timing.
struct SearchRig
{
    explicit SearchRig(LinkTiming timing = {300, 60, 500, 10000, 30, 10})
        : link(0)
        , search(link, table, messages, timing)
    {
        QString error;
        listening = link.listenForAnnouncements(&error);
        link.bindTo(QHostAddress::LocalHost);
    }

    bool waitForFinish(QSignalSpy &finished, int timeoutMs = 15000)
    {
        return finished.count() > 0 || finished.wait(timeoutMs);
    }

    DeviceTableModel table;
    ScriptedMessages messages;
    DeviceLink link;
    DeviceSearch search;
    bool listening = false;
};

} // namespace

class TestDeviceSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { chooseDeviceTypeNames(u"en_US"_s); }
    void rangeSearchFindsEveryForm();
    void rangeProbeTiming();
    void singleHostRange();
    void laterSearchesKeepUserData();
    void onlyRefreshDropsSilentDevices();
    void arrivalsOutsideASearch();
    void fakeDevicesJoinAtSearchEnd();
    void hostileArrivals();
    void listenFailureCarriesTheServerText();
    void probeBytesAndRebinding();
    void outdatedDevicesAskForUpdate();
};

void TestDeviceSearch::rangeSearchFindsEveryForm()
{
    SearchRig rig;
    QVERIFY(rig.listening);
    SimulatorProcess simulator;
    simulator.setConfiguratorPort(rig.link.announcementPort());
    QVERIFY2(simulator.start({u"--device"_s, u"Evac@127.0.24.1"_s, u"--device"_s,
                              u"Booster@127.0.24.2:70.2"_s, u"--device"_s, u"Hub@127.0.24.3:55"_s},
                             3),
             qPrintable(simulator.output));
    QSignalSpy finished(&rig.search, &DeviceSearch::searchFinished);
    QSignalSpy keyExchange(&rig.search, &DeviceSearch::keyExchangeRequested);
    rig.search.startRangeProbe(ipv4("127.0.24.0"), 24, 1, 3);
    QVERIFY(rig.waitForFinish(finished));

    QCOMPARE(rig.table.rowCount(), 3);
    const int evac = rig.table.findRowByAddress(u"127.0.24.1"_s);
    QVERIFY(evac >= 0);
    QCOMPARE(rig.table.kindOf(evac), Enums::DeviceType::Evac);
    QCOMPARE(rig.table.textOf(evac, MacColumn), u"02:00:7f:00:18:01"_s);
    QCOMPARE(rig.table.textOf(evac, NameColumn), u"Evac 127.0.24.1"_s);
    QVERIFY(!rig.table.record(evac).announcedKey.isEmpty());
    const int booster = rig.table.findRowByAddress(u"127.0.24.2"_s);
    QCOMPARE(rig.table.textOf(booster, VersionColumn), u"70.2"_s);
    QCOMPARE(rig.table.textOf(booster, SerialColumn), u"SIM802"_s);
    const int hub = rig.table.findRowByAddress(u"127.0.24.3"_s);
    QCOMPARE(rig.table.textOf(hub, VersionColumn), u"55"_s);
    QCOMPARE(rig.table.textOf(hub, NameColumn), QString()); // the short form has no name

    // Versions below 80 in the work list: the protocol warning, then the key exchange hook.
    QCOMPARE(rig.messages.shown.size(), 1);
    QVERIFY(rig.messages.shown.first().text.startsWith(
            u"Exchange protocol has been generally changed in version 80."_s));
    QCOMPARE(keyExchange.count(), 1);
    QCOMPARE(keyExchange.first().first().value<WorkList>().rows.size(), 3);
}

void TestDeviceSearch::rangeProbeTiming()
{
    const LinkTiming timing{400, 80, 500, 10000, 30, 10};
    SearchRig rig(timing);
    QSignalSpy finished(&rig.search, &DeviceSearch::searchFinished);
    QList<std::pair<QString, qint64>> probes;
    QElapsedTimer clock;
    connect(&rig.link, &DeviceLink::probeSent, this, [&](const QHostAddress &to) {
        probes.append({to.toString(), clock.elapsed()});
    });
    clock.start();
    rig.search.startRangeProbe(ipv4("127.0.25.0"), 24, 1, 5);
    QVERIFY(rig.search.isActive());
    QVERIFY(rig.waitForFinish(finished));
    const qint64 end = clock.elapsed();

    QCOMPARE(probes.size(), 5);
    QCOMPARE(probes.first().first, u"127.0.25.1"_s);
    QCOMPARE(probes.last().first, u"127.0.25.5"_s);
    QVERIFY(probes.first().second < timing.rangeStepMs); // the first at once
    // A repeating timer keeps its schedule: a late tick is followed by a shorter gap, so each
    // probe is judged by its distance from the first.
    for (int i = 1; i < probes.size(); ++i)
        QVERIFY2(probes.at(i).second - probes.first().second >= i * timing.rangeStepMs - 5,
                 qPrintable(QString::number(probes.at(i).second - probes.first().second)));
    QVERIFY(end - probes.last().second >= timing.searchCloseMs - 5); // closes after the last
    QVERIFY(!rig.search.isActive());
    QVERIFY(!rig.search.isRangeProbing());
}

void TestDeviceSearch::singleHostRange()
{
    SearchRig rig;
    QSignalSpy finished(&rig.search, &DeviceSearch::searchFinished);
    QSignalSpy probes(&rig.link, &DeviceLink::probeSent);
    rig.search.startRangeProbe(ipv4("127.0.25.0"), 24, 7, 7);
    QVERIFY(!rig.search.isRangeProbing());
    QVERIFY(rig.waitForFinish(finished));
    QCOMPARE(probes.count(), 1);
    QCOMPARE(probes.first().first().value<QHostAddress>(), QHostAddress(u"127.0.25.7"_s));
}

void TestDeviceSearch::laterSearchesKeepUserData()
{
    SearchRig rig;
    SimulatorProcess simulator;
    simulator.setConfiguratorPort(rig.link.announcementPort());
    QVERIFY2(simulator.start(
                     {u"--device"_s, u"Hub@127.0.24.5:55"_s, u"--device"_s, u"Evac@127.0.24.6"_s},
                     2),
             qPrintable(simulator.output));
    QSignalSpy finished(&rig.search, &DeviceSearch::searchFinished);
    rig.search.startRangeProbe(ipv4("127.0.24.0"), 24, 5, 6);
    QVERIFY(rig.waitForFinish(finished));
    const int hub = rig.table.findRowByAddress(u"127.0.24.5"_s);
    rig.table.setData(rig.table.index(hub, NameColumn), u"Rack 1 switch"_s);
    RowRecords::change<ModuleSettings>(
            rig.table, rig.table.findRowByAddress(u"127.0.24.6"_s),
            [](ModuleSettings &evac) { evac.microphoneDevices = {u"02:00:00:00:00:01"_s}; });

    finished.clear();
    rig.search.startRangeProbe(ipv4("127.0.24.0"), 24, 5, 6);
    QVERIFY(rig.waitForFinish(finished));
    QCOMPARE(rig.table.rowCount(), 2);
    QCOMPARE(rig.table.textOf(rig.table.findRowByAddress(u"127.0.24.5"_s), NameColumn),
             u"Rack 1 switch"_s);
    QCOMPARE(RowRecords::of<ModuleSettings>(rig.table, rig.table.findRowByAddress(u"127.0.24.6"_s))
                     .microphoneDevices,
             QStringList{u"02:00:00:00:00:01"_s});
}

void TestDeviceSearch::onlyRefreshDropsSilentDevices()
{
    SearchRig rig;
    // A refresh probes these addresses instead of broadcasting: nothing leaves loopback.
    rig.search.setRefreshProbeTargets(
            {QHostAddress(u"127.0.24.8"_s), QHostAddress(u"127.0.24.9"_s)});
    SimulatorProcess staying, leaving;
    staying.setConfiguratorPort(rig.link.announcementPort());
    leaving.setConfiguratorPort(rig.link.announcementPort());
    QVERIFY2(staying.start({u"--device"_s, u"Evac@127.0.24.8"_s}, 1), qPrintable(staying.output));
    QVERIFY2(leaving.start({u"--device"_s, u"Desk@127.0.24.9"_s}, 1), qPrintable(leaving.output));

    QSignalSpy finished(&rig.search, &DeviceSearch::searchFinished);
    QSignalSpy busy(&rig.search, &DeviceSearch::busyChanged);
    rig.search.startRefresh();
    QCOMPARE(busy.count(), 1);
    QVERIFY(rig.waitForFinish(finished));
    QCOMPARE(rig.table.rowCount(), 2);

    leaving.stop();
    finished.clear();
    rig.search.startRangeProbe(ipv4("127.0.24.0"), 24, 8, 9);
    QVERIFY(rig.waitForFinish(finished));
    QCOMPARE(rig.table.rowCount(), 2); // a range search keeps rows of the last refresh

    finished.clear();
    rig.search.startRefresh();
    QVERIFY(rig.waitForFinish(finished));
    QCOMPARE(rig.table.rowCount(), 1);
    QCOMPARE(rig.table.textOf(0, AddressColumn), u"127.0.24.8"_s);
    QCOMPARE(rig.table.summary()->rowCount(), 1); // the summary starts afresh with each refresh
}

void TestDeviceSearch::arrivalsOutsideASearch()
{
    SearchRig rig;
    SimulatorProcess simulator;
    simulator.setConfiguratorPort(rig.link.announcementPort());
    QVERIFY2(simulator.start({u"--device"_s, u"Evac@127.0.24.10"_s}, 1),
             qPrintable(simulator.output));
    QSignalSpy replies(&rig.search, &DeviceSearch::deviceReplyReceived);
    QVERIFY(!rig.search.isActive());
    rig.link.sendProbe(QHostAddress(u"127.0.24.10"_s));
    QVERIFY(replies.wait(5000));
    QCOMPARE(replies.first().first().value<QHostAddress>(), QHostAddress(u"127.0.24.10"_s));
    QVERIFY(!replies.first().at(1).toByteArray().isEmpty());
    QCOMPARE(rig.table.rowCount(), 0);
}

void TestDeviceSearch::fakeDevicesJoinAtSearchEnd()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(u"fakedevs.txt"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("# test devices\nBooster F-1 10.0.0.9 02:00:0a:00:00:09 Fake amplifier\n");
    file.close();

    SearchRig rig;
    rig.search.setRefreshProbeTargets({});
    rig.search.setFakeDevicesFile(file.fileName());
    QSignalSpy finished(&rig.search, &DeviceSearch::searchFinished);
    rig.search.startRefresh();
    QVERIFY(rig.waitForFinish(finished));

    QCOMPARE(rig.table.rowCount(), 1);
    QCOMPARE(rig.table.textOf(0, AddressColumn), u"10.0.0.9"_s);
    QCOMPARE(rig.table.textOf(0, VersionColumn), u"85.0"_s);
    QCOMPARE(rig.table.textOf(0, ConfigHashColumn), u"FAKE DEV"_s);
    QVERIFY(rig.table.isFake(0));
    QVERIFY(rig.messages.shown.isEmpty());

    // Without a fake device list nothing joins.
    finished.clear();
    rig.table.clearDevices();
    rig.search.setFakeDevicesFile({});
    rig.search.startRefresh();
    QVERIFY(rig.waitForFinish(finished));
    QCOMPARE(rig.table.rowCount(), 0);
}

void TestDeviceSearch::hostileArrivals()
{
    SearchRig rig({2000, 60, 500, 10000, 30, 10});
    rig.search.setRefreshProbeTargets({});
    QSignalSpy finished(&rig.search, &DeviceSearch::searchFinished);
    QSignalSpy replies(&rig.search, &DeviceSearch::deviceReplyReceived);
    rig.search.startRefresh();

    const QByteArray key = testKeys(0).publicKeyDer;
    const QByteArray good = Announcement::encodeMapForm(
            Announcement::reportMap(DeviceIdentity{Enums::DeviceType::Evac,
                                                   85,
                                                   0,
                                                   u"S"_s,
                                                   u"02:00:00:00:00:01"_s,
                                                   u"n"_s,
                                                   {},
                                                   {},
                                                   {},
                                                   0}),
            key);
    const QList<QList<QByteArray>> connections{
            {QByteArray(300, '\xA7')}, // random bytes
            {good.left(good.size() / 2), good.mid(good.size() / 2)}, // one report in two pieces
            {QByteArray::fromHex("7FFFFFFF") + QByteArray(100, 'x')}, // a huge length prefix
            {QByteArray::fromHex("FFFFFFFFFFFFFFFF")}, // two null arrays
    };
    for (const QList<QByteArray> &pieces : connections) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, rig.link.announcementPort());
        QVERIFY(socket.waitForConnected(3000));
        for (const QByteArray &piece : pieces) {
            socket.write(piece);
            socket.waitForBytesWritten(3000);
            QTest::qWait(50); // separate arrivals
        }
        socket.disconnectFromHost();
    }
    QTRY_VERIFY_WITH_TIMEOUT(replies.count() >= 5, 5000);
    QCOMPARE(rig.table.rowCount(), 0); // none of them is an announcement
    QVERIFY(rig.waitForFinish(finished));
}

void TestDeviceSearch::listenFailureCarriesTheServerText()
{
    DeviceLink first(0);
    QString error;
    QVERIFY(first.listenForAnnouncements(&error));
    DeviceLink second(first.announcementPort());
    QVERIFY(!second.listenForAnnouncements(&error));
    QVERIFY2(error.contains(u"in use"_s, Qt::CaseInsensitive), qPrintable(error));
}

void TestDeviceSearch::probeBytesAndRebinding()
{
    QUdpSocket device;
    QVERIFY(device.bind(QHostAddress(u"127.0.26.1"_s), Probe::devicePort));
    DeviceLink link(0);
    link.bindTo(QHostAddress(u"127.0.0.1"_s));
    link.sendProbe(QHostAddress(u"127.0.26.1"_s));
    QVERIFY(device.waitForReadyRead(3000));
    QNetworkDatagram datagram = device.receiveDatagram();
    QCOMPARE(datagram.data(), QByteArray::fromHex("0100007F")); // 127.0.0.1, little-endian
    QCOMPARE(datagram.senderAddress(), QHostAddress(u"127.0.0.1"_s));
    QCOMPARE(link.boundAddress(), QHostAddress(u"127.0.0.1"_s));

    // Another choice rebinds both sockets; no interface at all binds to the any-address, and
    // the probe then carries no address of ours.
    link.bindTo(QHostAddress(u"127.0.0.2"_s));
    QCOMPARE(link.boundAddress(), QHostAddress(u"127.0.0.2"_s));
    link.bindTo(QHostAddress());
    QCOMPARE(link.boundAddress(), QHostAddress(QHostAddress::AnyIPv4));
    link.sendProbe(QHostAddress(u"127.0.26.1"_s));
    QVERIFY(device.waitForReadyRead(3000));
    QCOMPARE(device.receiveDatagram().data(), QByteArray(1, '\0'));
}

void TestDeviceSearch::outdatedDevicesAskForUpdate()
{
    SearchRig rig;
    SimulatorProcess simulator;
    simulator.setConfiguratorPort(rig.link.announcementPort());
    QVERIFY2(simulator.start({u"--device"_s, u"Evac@127.0.24.12:84.1"_s, u"--device"_s,
                              u"Helm@127.0.24.13:60"_s},
                             2),
             qPrintable(simulator.output));
    QSignalSpy finished(&rig.search, &DeviceSearch::searchFinished);
    rig.search.startRangeProbe(ipv4("127.0.24.0"), 24, 12, 13);
    QVERIFY(rig.waitForFinish(finished));
    QCOMPARE(rig.table.rowCount(), 2);
    // The old Helm is never judged; the 84.1 module wants the update.
    QCOMPARE(rig.messages.texts(), QStringList{u"Software update required"_s});
    QCOMPARE(rig.messages.shown.first().title, u"Warning"_s);
}

QTEST_GUILESS_MAIN(TestDeviceSearch)
#include "tst_device_search.moc"
