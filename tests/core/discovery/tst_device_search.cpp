/*
 * Checks how a device search probes addresses, lists the devices that announce themselves and
 * tells what it could not list, over real sockets on loopback. SearchRig ties a link, a device
 * table and scripted messages to one search. A typical test gives the simulator the rig's port,
 * starts simulated devices, attaches signal spies, starts a range, target or refresh search and
 * reads the table once searchFinished has come. Probes leave through the link, announcements
 * return to its listening port, and the search turns them into rows, warnings and refusals. Rigs
 * are local to their test, so no rows or settings pass from one test to the next.
 */
#include "support/log_capture.h"
#include "support/row_records.h"
#include "support/scripted_messages.h"
#include "support/simulator_process.h"
#include "support/test_keys.h"

#include "core/devices/device_table_model.h"
#include "core/discovery/device_search.h"
#include "core/discovery/probe_targets.h"
#include "core/link/device_link.h"

#include <QBrush>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QSet>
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
    // Port 0 lets the system pick a free port, so a test has to read announcementPort() after
    // construction and pass it on to the simulator.
    explicit SearchRig(LinkTiming timing = {300, 60, 500, 10000, 30, 10})
        : link(0)
        , search(link, table, messages, timing)
    {
        QString error;
        // The outcome is only stored here; rangeSearchFindsEveryForm() asserts it. Listening has
        // to succeed before announcementPort() is of use to a simulator.
        listening = link.listenForAnnouncements(&error);
        // The probe carries the address the link is bound to, as probeBytesAndRebinding() shows,
        // so binding to loopback is what makes the simulated devices answer to this machine's
        // 127.0.0.1.
        link.bindTo(QHostAddress::LocalHost);
    }

    // The count is looked at first because a search that has already finished will not emit again,
    // and waiting for it would run into the timeout. The price is that a spy used for a second
    // search must be cleared before that search starts, or the earlier signal satisfies this at
    // once.
    bool waitForFinish(QSignalSpy &finished, int timeoutMs = 15000)
    {
        return finished.count() > 0 || finished.wait(timeoutMs);
    }

    // The order of these members matters: they are constructed from top to bottom and destroyed in
    // reverse. The search refers to the table, the messages and the link, so it comes after them
    // and goes away first.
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
    // Qt Test runs init() before each test function and each data row, so no test depends on the
    // language an earlier one left behind.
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
    void manyProbesAtOnce();
    void unreadableAnnouncementsAreTold();
    void refusedConnectionsAreTold();
    void devicesThatRetryAreListed();
    void sharedMacIsMarkedAndWarned_data();
    void sharedMacIsMarkedAndWarned();
    void targetFiles_data();
    void targetFiles();
};

// The three devices differ in the version they announce: the Evac names none in its argument, the
// Booster has 70.2 and the Hub 55, which brings different forms of announcement into one search.
void TestDeviceSearch::rangeSearchFindsEveryForm()
{
    SearchRig rig;
    QVERIFY(rig.listening);
    SimulatorProcess simulator;
    // This has to come before start(): the port differs from run to run, and the simulated devices
    // send their announcements to it.
    simulator.setConfiguratorPort(rig.link.announcementPort());
    QVERIFY2(simulator.start({u"--device"_s, u"Evac@127.0.24.1"_s, u"--device"_s,
                              u"Booster@127.0.24.2:70.2"_s, u"--device"_s, u"Hub@127.0.24.3:55"_s},
                             3),
             qPrintable(simulator.output));
    // Spies record only what is emitted after they are attached, so they are set up before the
    // search starts.
    QSignalSpy finished(&rig.search, &DeviceSearch::searchFinished);
    QSignalSpy keyExchange(&rig.search, &DeviceSearch::keyExchangeRequested);
    rig.search.startRangeProbe(ipv4("127.0.24.0"), 24, 1, 3);
    QVERIFY(rig.waitForFinish(finished));

    QCOMPARE(rig.table.rowCount(), 3);
    // Rows are looked up by address, so the test does not depend on the order in which the
    // announcements arrive.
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
    // One request carries all three rows in a single work list; there is not one request per
    // device.
    QCOMPARE(keyExchange.count(), 1);
    QCOMPARE(keyExchange.first().first().value<WorkList>().rows.size(), 3);
}

void TestDeviceSearch::rangeProbeTiming()
{
    const LinkTiming timing{400, 80, 500, 10000, 30, 10};
    SearchRig rig(timing);
    // Pacing is off by default, as manyProbesAtOnce() checks. Without this line the gaps measured
    // below would not follow the timer.
    rig.search.setPacedProbing(true); // the old pace, kept as a setting
    QSignalSpy finished(&rig.search, &DeviceSearch::searchFinished);
    QList<std::pair<QString, qint64>> probes;
    QElapsedTimer clock;
    connect(&rig.link, &DeviceLink::probeSent, this, [&](const QHostAddress &to) {
        probes.append({to.toString(), clock.elapsed()});
    });
    // The clock must run before the search is started, because the first probe is expected at once
    // and the slot above reads the clock for it.
    clock.start();
    rig.search.startRangeProbe(ipv4("127.0.25.0"), 24, 1, 5);
    QVERIFY(rig.search.isActive());
    QVERIFY(rig.waitForFinish(finished));
    const qint64 end = clock.elapsed();

    QCOMPARE(probes.size(), 5);
    QCOMPARE(probes.first().first, u"127.0.25.1"_s);
    QCOMPARE(probes.last().first, u"127.0.25.5"_s);
    // This is the only upper limit in the test: the first probe must not wait for a first tick of
    // the timer.
    QVERIFY(probes.first().second < timing.rangeStepMs); // the first at once
    // A repeating timer keeps its schedule: a late tick is followed by a shorter gap, so each
    // probe is judged by its distance from the first.
    for (int i = 1; i < probes.size(); ++i)
        QVERIFY2(probes.at(i).second - probes.first().second >= i * timing.rangeStepMs - 5,
                 qPrintable(QString::number(probes.at(i).second - probes.first().second)));
    // Like the distances above, this is a lower limit, so a busy machine that delays a timer does
    // not fail it. The 5 ms allow for a timer that fires slightly early and for elapsed() counting
    // whole milliseconds.
    QVERIFY(end - probes.last().second >= timing.searchCloseMs - 5); // closes after the last
    QVERIFY(!rig.search.isActive());
    QVERIFY(!rig.search.isRangeProbing());
}

// First and last host are the same, the smallest range there is: one probe goes out and no further
// step is left to wait for.
void TestDeviceSearch::singleHostRange()
{
    SearchRig rig;
    QSignalSpy finished(&rig.search, &DeviceSearch::searchFinished);
    QSignalSpy probes(&rig.link, &DeviceLink::probeSent);
    rig.search.startRangeProbe(ipv4("127.0.25.0"), 24, 7, 7);
    // Probing is already over when startRangeProbe() returns, while the search itself goes on
    // until searchFinished, so the two states must be kept apart.
    QVERIFY(!rig.search.isRangeProbing());
    QVERIFY(rig.waitForFinish(finished));
    QCOMPARE(probes.count(), 1);
    QCOMPARE(probes.first().first().value<QHostAddress>(), QHostAddress(u"127.0.25.7"_s));
}

// Runs the same search twice and edits the rows in between. The second round of announcements
// updates rows that exist, and must neither add rows nor overwrite what the user entered.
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
    // A Hub of version 55 announces no name, so this cell is empty after the first search and the
    // typed name is the only one. The second announcement, again without a name, must not blank
    // it.
    rig.table.setData(rig.table.index(hub, NameColumn), u"Rack 1 switch"_s);
    RowRecords::change<ModuleSettings>(
            rig.table, rig.table.findRowByAddress(u"127.0.24.6"_s),
            [](ModuleSettings &evac) { evac.microphoneDevices = {u"02:00:00:00:00:01"_s}; });

    // Without clearing, the first search's signal would satisfy waitForFinish() and the table
    // would be judged before the second search had done anything.
    finished.clear();
    rig.search.startRangeProbe(ipv4("127.0.24.0"), 24, 5, 6);
    QVERIFY(rig.waitForFinish(finished));
    QCOMPARE(rig.table.rowCount(), 2);
    // The rows are looked up again instead of reusing the index from above, so the check holds
    // even if the second search moved them.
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
    // Two processes are used so that one device can fall silent while the other keeps answering.
    SimulatorProcess staying, leaving;
    staying.setConfiguratorPort(rig.link.announcementPort());
    leaving.setConfiguratorPort(rig.link.announcementPort());
    QVERIFY2(staying.start({u"--device"_s, u"Evac@127.0.24.8"_s}, 1), qPrintable(staying.output));
    QVERIFY2(leaving.start({u"--device"_s, u"Desk@127.0.24.9"_s}, 1), qPrintable(leaving.output));

    QSignalSpy finished(&rig.search, &DeviceSearch::searchFinished);
    QSignalSpy busy(&rig.search, &DeviceSearch::busyChanged);
    rig.search.startRefresh();
    // The event loop has not run since startRefresh(), so busyChanged must have been emitted
    // within that call, and once only.
    QCOMPARE(busy.count(), 1);
    QVERIFY(rig.waitForFinish(finished));
    QCOMPARE(rig.table.rowCount(), 2);

    leaving.stop();
    finished.clear();
    // The range includes host 9, which no longer runs. It is probed and stays silent, yet its row
    // must remain. This step has to come before the second refresh, which removes the row.
    rig.search.startRangeProbe(ipv4("127.0.24.0"), 24, 8, 9);
    QVERIFY(rig.waitForFinish(finished));
    QCOMPARE(rig.table.rowCount(), 2); // a range search keeps rows of the last refresh

    finished.clear();
    rig.search.startRefresh();
    QVERIFY(rig.waitForFinish(finished));
    // The row count falls from 2 to 1 only now: a refresh builds the list from the devices that
    // answer it.
    QCOMPARE(rig.table.rowCount(), 1);
    QCOMPARE(rig.table.textOf(0, AddressColumn), u"127.0.24.8"_s);
    QCOMPARE(rig.table.summary()->rowCount(), 1); // the summary starts afresh with each refresh
}

// A probe sent through the link alone starts no search. The answer is still passed on by
// deviceReplyReceived, but it must not create a row.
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
    // Waiting without looking at the count first is fine here: the answer is read by the event
    // loop, which does not run between sendProbe() and this wait.
    QVERIFY(replies.wait(5000));
    QCOMPARE(replies.first().first().value<QHostAddress>(), QHostAddress(u"127.0.24.10"_s));
    // The signal carries the sender's address first and the bytes received second.
    QVERIFY(!replies.first().at(1).toByteArray().isEmpty());
    QCOMPARE(rig.table.rowCount(), 0);
}

void TestDeviceSearch::fakeDevicesJoinAtSearchEnd()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(u"fakedevs.txt"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file has two lines and the table must end up with one row: the line starting with #
    // yields no device.
    file.write("# test devices\nBooster F-1 10.0.0.9 02:00:0a:00:00:09 Fake amplifier\n");
    // Closing writes the buffered text to disk, so that the search can read it through the file
    // name.
    file.close();

    SearchRig rig;
    rig.search.setRefreshProbeTargets({});
    rig.search.setFakeDevicesFile(file.fileName());
    QSignalSpy finished(&rig.search, &DeviceSearch::searchFinished);
    rig.search.startRefresh();
    QVERIFY(rig.waitForFinish(finished));

    QCOMPARE(rig.table.rowCount(), 1);
    QCOMPARE(rig.table.textOf(0, AddressColumn), u"10.0.0.9"_s);
    // Neither this version nor the configuration hash below stands in the file; both are filled in
    // for a fake device. The row is also flagged by isFake(), so it can be told from a real one.
    QCOMPARE(rig.table.textOf(0, VersionColumn), u"85.0"_s);
    QCOMPARE(rig.table.textOf(0, ConfigHashColumn), u"FAKE DEV"_s);
    QVERIFY(rig.table.isFake(0));
    QVERIFY(rig.messages.shown.isEmpty());

    // Without a fake device list nothing joins.
    finished.clear();
    // The table is emptied so that the fake row of the first refresh cannot be taken for one added
    // by the second.
    rig.table.clearDevices();
    rig.search.setFakeDevicesFile({});
    rig.search.startRefresh();
    QVERIFY(rig.waitForFinish(finished));
    QCOMPARE(rig.table.rowCount(), 0);
}

// Sends malformed and split data to the announcement port while a search is running. Each arrival
// must be reported through deviceReplyReceived, none may become a row, and the search must still
// come to its end.
void TestDeviceSearch::hostileArrivals()
{
    SearchRig rig({2000, 60, 500, 10000, 30, 10});
    rig.search.setRefreshProbeTargets({});
    QSignalSpy finished(&rig.search, &DeviceSearch::searchFinished);
    QSignalSpy replies(&rig.search, &DeviceSearch::deviceReplyReceived);
    rig.search.startRefresh();

    const QByteArray key = testKeys(0).publicKeyDer;
    // A well-formed report is built with a real public key and then sent only in two halves, so
    // what is wrong with it is the split and not its content.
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
    // The outer list holds one entry per connection, the inner one the pieces written one after
    // the other on that connection.
    const QList<QList<QByteArray>> connections{
            {QByteArray(300, '\xA7')}, // random bytes
            {good.left(good.size() / 2), good.mid(good.size() / 2)}, // one report in two pieces
            {QByteArray::fromHex("7FFFFFFF") + QByteArray(100, 'x')}, // a huge length prefix
            {QByteArray::fromHex("FFFFFFFFFFFFFFFF")}, // two null arrays
    };
    for (const QList<QByteArray> &pieces : connections) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, rig.link.announcementPort());
        // The link lives in this same thread, yet the connection comes about without its event
        // loop: the system completes it for a listening socket before the program accepts it.
        QVERIFY(socket.waitForConnected(3000));
        for (const QByteArray &piece : pieces) {
            socket.write(piece);
            // Hands the piece to the system before the pause, so that it does not sit in the
            // socket's own buffer and go out together with the next one.
            socket.waitForBytesWritten(3000);
            // qWait() runs the event loop, which lets the link read this piece before the next one
            // is written.
            QTest::qWait(50); // separate arrivals
        }
        socket.disconnectFromHost();
    }
    // The pieces add up to 1 + 2 + 1 + 1 = 5 arrivals. More are accepted because TCP does not keep
    // the boundaries of writes and may deliver one piece in several parts.
    QTRY_VERIFY_WITH_TIMEOUT(replies.count() >= 5, 5000);
    QCOMPARE(rig.table.rowCount(), 0); // none of them is an announcement
    QVERIFY(rig.waitForFinish(finished));
}

void TestDeviceSearch::listenFailureCarriesTheServerText()
{
    DeviceLink first(0);
    QString error;
    QVERIFY(first.listenForAnnouncements(&error));
    // The first link got its port from the system; asking for that same port while the first link
    // still listens forces the failure.
    DeviceLink second(first.announcementPort());
    QVERIFY(!second.listenForAnnouncements(&error));
    // The wording comes from below the program, so only a part of it is compared, without regard
    // to case.
    QVERIFY2(error.contains(u"in use"_s, Qt::CaseInsensitive), qPrintable(error));
}

void TestDeviceSearch::probeBytesAndRebinding()
{
    QUdpSocket device;
    // A plain socket takes the device's place on the port that probes go to, so the bytes can be
    // read just as they are sent.
    QVERIFY(device.bind(QHostAddress(u"127.0.26.1"_s), Probe::devicePort));
    DeviceLink link(0);
    link.bindTo(QHostAddress(u"127.0.0.1"_s));
    link.sendProbe(QHostAddress(u"127.0.26.1"_s));
    QVERIFY(device.waitForReadyRead(3000));
    QNetworkDatagram datagram = device.receiveDatagram();
    QCOMPARE(datagram.data(), QByteArray::fromHex("0100007F")); // 127.0.0.1, little-endian
    // The datagram's source must agree with the address in its payload: both follow from bindTo().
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
    // Without an address the probe is a single zero byte, not four of them, so its length alone
    // tells the two forms apart.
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

// Many at once: no more probes wait for their device than the bound; an answer lets the next one
// go, a probe nobody answers gives its place up after its wait; every address is probed once, in
// order.
void TestDeviceSearch::manyProbesAtOnce()
{
    SearchRig rig({1000, 60, 500, 10000, 30, 10});
    QVERIFY(!rig.search.isPacedProbing()); // the default
    SimulatorProcess simulator;
    simulator.setConfiguratorPort(rig.link.announcementPort());
    QStringList devices;
    // Hosts 1 to 5 get a device each; 6 to 8 of the range probed below have none and never answer.
    for (int host = 1; host <= 5; ++host)
        devices << u"--device"_s << u"Evac@127.0.25.%1"_s.arg(host);
    QVERIFY2(simulator.start(devices, 5), qPrintable(simulator.output));

    QStringList probed;
    int mostWaiting = 0;
    connect(&rig.link, &DeviceLink::probeSent, this, [&](const QHostAddress &to) {
        probed.append(to.toString());
        // Probes sent less rows listed gives the probes still waiting at the moment one goes out.
        // With a bound of 3 the third probe sees 3 - 0 = 3, and the eighth may only leave when all
        // five devices are listed: 8 - 5 = 3.
        mostWaiting = std::max(mostWaiting, int(probed.size()) - rig.table.rowCount());
    });
    QSignalSpy finished(&rig.search, &DeviceSearch::searchFinished);
    // Only answers free a place: hosts 6 to 8 are silent, yet every address is reached.
    rig.search.setProbesInFlight(3);
    // Ten minutes is far beyond the 15 seconds waitForFinish() allows, so no place is given up for
    // lack of an answer. Three places and five answers let exactly 3 + 5 = 8 probes out, which is
    // the whole range.
    rig.search.setProbeAnswerWaitMs(600000);
    rig.search.startRangeProbe(ipv4("127.0.25.0"), 24, 1, 8);
    QVERIFY(rig.waitForFinish(finished));
    QCOMPARE(probed.size(), 8);
    for (int host = 1; host <= 8; ++host)
        QCOMPARE(probed.at(host - 1), u"127.0.25.%1"_s.arg(host));
    // Equality checks both sides: the bound is not exceeded, and it is fully used.
    QCOMPARE(mostWaiting, 3);
    QCOMPARE(rig.table.rowCount(), 5);

    // Silent targets give their place up after the wait; the device behind them is still heard.
    probed.clear();
    finished.clear();
    // The five rows of the first part have to go, since only refreshes drop silent devices and the
    // row count below would otherwise include them.
    rig.table.clearDevices();
    rig.search.setProbesInFlight(2);
    // Now the opposite case: the first two silent targets fill both places, and no answer comes to
    // free them. Only the 50 ms wait running out lets the remaining targets, and at last the
    // device, be probed.
    rig.search.setProbeAnswerWaitMs(50);
    // The device has the lowest address but stands last, so the comparison below also shows that
    // targets are probed in the order given and are not sorted.
    rig.search.startTargetProbe({ipv4("127.0.25.20"), ipv4("127.0.25.21"), ipv4("127.0.25.22"),
                                 ipv4("127.0.25.23"), ipv4("127.0.25.4")});
    QVERIFY(rig.waitForFinish(finished));
    QCOMPARE(probed,
             (QStringList{u"127.0.25.20"_s, u"127.0.25.21"_s, u"127.0.25.22"_s, u"127.0.25.23"_s,
                          u"127.0.25.4"_s}));
    QCOMPARE(rig.table.rowCount(), 1);
    QCOMPARE(rig.table.textOf(0, AddressColumn), u"127.0.25.4"_s);
}

// Announcements that cannot be read list no device, but the search tells at its end how many and
// from where, once, in a status line and the log. A report naming an address that is no plain
// IPv4 address is listed under its sender's.
void TestDeviceSearch::unreadableAnnouncementsAreTold()
{
    SearchRig rig({3000, 60, 500, 10000, 30, 10});
    SimulatorProcess simulator;
    simulator.setConfiguratorPort(rig.link.announcementPort());
    QStringList arguments;
    for (int host = 1; host <= 6; ++host)
        arguments << u"--device"_s << u"Evac@127.0.26.%1"_s.arg(host);
    // Host 1 has no fault and serves as the control. Hosts 2 to 5 each spoil the announcement in a
    // different way, while host 6 sends a readable one that merely gives a name where its address
    // belongs.
    arguments << u"--fault"_s << u"127.0.26.2:announcement=invalidUtf8"_s << u"--fault"_s
              << u"127.0.26.3:announcement=longName"_s << u"--fault"_s
              << u"127.0.26.4:announcement=cborLength"_s << u"--fault"_s
              << u"127.0.26.5:announcement=trickle"_s << u"--fault"_s
              << u"127.0.26.6:reportedAddress=evac.local"_s;
    QVERIFY2(simulator.start(arguments, 6), qPrintable(simulator.output));

    QSignalSpy finished(&rig.search, &DeviceSearch::searchFinished);
    QSignalSpy told(&rig.search, &DeviceSearch::refusalsTold);
    // The capture is created before the search, because the line looked for at the end is logged
    // while the search finishes. The object is not used by name again but has to stay in scope.
    const LogCapture log;
    rig.search.startRangeProbe(ipv4("127.0.26.0"), 24, 1, 6);
    QVERIFY(rig.waitForFinish(finished));

    // Six devices answer and two are listed: host 1, and host 6 under the address it sent from.
    QCOMPARE(rig.table.rowCount(), 2);
    QVERIFY(rig.table.findRowByAddress(u"127.0.26.1"_s) >= 0);
    QVERIFY(rig.table.findRowByAddress(u"127.0.26.6"_s) >= 0);
    const QStringList unreadable{u"127.0.26.2"_s, u"127.0.26.3"_s, u"127.0.26.4"_s,
                                 u"127.0.26.5"_s};
    QCOMPARE(rig.search.refusals().unreadableFrom(), unreadable);
    QCOMPARE(rig.search.refusals().refusedFrom(), QStringList());
    // The count covers both kinds of refusal: four unreadable and none refused by a bound.
    QCOMPARE(rig.search.refusals().count(), 4);
    const QString expected = u"The search did not list every device that answered: "
                             "announcements that could not be read came from 4 address(es): "
                             "127.0.26.2, 127.0.26.3, 127.0.26.4, 127.0.26.5."_s;
    // Four devices failed, but they share one message. The same text must reach the signal and the
    // log.
    QCOMPARE(told.count(), 1);
    QCOMPARE(told.first().first().toString(), expected);
    QVERIFY(LogCapture::takeLines().contains(expected));
}

// A bound that refuses connections: the devices refused are not listed, and the search names them.
void TestDeviceSearch::refusedConnectionsAreTold()
{
    SearchRig rig({1000, 60, 500, 10000, 30, 10});
    DeviceLink::AnnouncementLimits limits;
    limits.connections = 1;
    // The holder never sends anything. This long limit keeps it from being closed as idle during
    // the test, which would free the only place.
    limits.idleCloseMs = 600000;
    rig.link.setAnnouncementLimits(limits);
    QTcpSocket holder; // takes the only place and keeps it
    // An address of its own, outside the range probed, keeps the holder apart from the devices in
    // the lists compared below.
    QVERIFY(holder.bind(QHostAddress(u"127.0.27.99"_s)));
    holder.connectToHost(QHostAddress::LocalHost, rig.link.announcementPort());
    QVERIFY(holder.waitForConnected(3000));
    // waitForConnected() only shows that the system has set up the connection. The link counts it
    // once its event loop has accepted it, and until then a device could still take the place.
    QTRY_COMPARE(rig.link.announcementConnections(), 1);

    SimulatorProcess simulator;
    simulator.setConfiguratorPort(rig.link.announcementPort());
    QVERIFY2(simulator.start({u"--device"_s, u"Evac@127.0.27.1"_s, u"--device"_s,
                              u"Desk@127.0.27.2"_s, u"--device"_s, u"Hub@127.0.27.3"_s},
                             3),
             qPrintable(simulator.output));
    QSignalSpy finished(&rig.search, &DeviceSearch::searchFinished);
    QSignalSpy told(&rig.search, &DeviceSearch::refusalsTold);
    rig.search.startRangeProbe(ipv4("127.0.27.0"), 24, 1, 3);
    QVERIFY(rig.waitForFinish(finished));
    // The devices are running and answer their probes, so an empty table here is due to the bound
    // alone.
    QCOMPARE(rig.table.rowCount(), 0);
    QCOMPARE(rig.search.refusals().refusedFrom(),
             (QStringList{u"127.0.27.1"_s, u"127.0.27.2"_s, u"127.0.27.3"_s}));
    // Three refusals are gathered into one message, told when the search ends.
    QCOMPARE(told.count(), 1);
    QCOMPARE(told.first().first().toString(),
             u"The search did not list every device that answered: announcement connections from "
             "3 address(es) were refused or cut off by the program's bounds: 127.0.27.1, "
             "127.0.27.2, 127.0.27.3."_s);
}

// Devices that try again after a refusal get in once there is room, and are then not counted.
// A device learns of the refusal only when the reset reaches it before it has closed its side
// (on a busy machine it often has not, and then it never tries again on its own): each refused
// device is probed once more, as a second search would.
void TestDeviceSearch::devicesThatRetryAreListed()
{
    SearchRig rig;
    DeviceLink::AnnouncementLimits limits;
    limits.connections = 1;
    limits.idleCloseMs = 600000;
    rig.link.setAnnouncementLimits(limits);
    QTcpSocket holder;
    QVERIFY(holder.bind(QHostAddress(u"127.0.27.99"_s)));
    holder.connectToHost(QHostAddress::LocalHost, rig.link.announcementPort());
    QVERIFY(holder.waitForConnected(3000));
    QTRY_COMPARE(rig.link.announcementConnections(), 1);
    QSet<QString> refused;
    // Reacts to refusals while the search is running. The test for the first refusal must come
    // before the insertion, since the empty set is what marks it.
    connect(&rig.link, &DeviceLink::connectionRefused, this, [&](const QHostAddress &sender) {
        if (refused.isEmpty()) {
            // The first refusal: the place comes free, and there is room for all from now on.
            holder.abort();
            // A copy with only the number of connections changed, so the long idle limit stays in
            // force.
            DeviceLink::AnnouncementLimits roomy = limits;
            roomy.connections = 64;
            rig.link.setAnnouncementLimits(roomy);
        }
        // Each sender is probed again once only. Its connection may be refused more than once, and
        // answering each refusal with another probe could go on without end.
        if (!refused.contains(sender.toString())) {
            refused.insert(sender.toString());
            rig.link.sendProbe(sender);
        }
    });

    SimulatorProcess simulator;
    simulator.setConfiguratorPort(rig.link.announcementPort());
    // The simulator is told to repeat a failed announcement up to six times; the extra probe above
    // covers a device that did not notice its refusal.
    QVERIFY2(simulator.start({u"--announce-retries"_s, u"6"_s, u"--device"_s, u"Evac@127.0.27.11"_s,
                              u"--device"_s, u"Desk@127.0.27.12"_s, u"--device"_s,
                              u"Hub@127.0.27.13"_s},
                             3),
             qPrintable(simulator.output));
    QSignalSpy finished(&rig.search, &DeviceSearch::searchFinished);
    QSignalSpy told(&rig.search, &DeviceSearch::refusalsTold);
    // With the dialog up the search lasts until it is closed: here once every device is listed.
    rig.search.startRangeProbe(ipv4("127.0.27.0"), 24, 11, 13);
    rig.search.searchDialogShown();
    // The open dialog keeps the search from closing by itself, so waiting for the rows instead of
    // for searchFinished leaves slow retries their time.
    QTRY_COMPARE_WITH_TIMEOUT(rig.table.rowCount(), 3, 15000);
    rig.search.searchDialogFinished();
    // Closing the dialog must end the search within the call: the event loop has not run since,
    // and the count is already 1.
    QCOMPARE(finished.count(), 1);
    // Guards the test itself: had no connection been refused, the checks below would pass without
    // showing anything.
    QVERIFY(!refused.isEmpty());
    // Devices listed in the end are taken off the refusals, so nothing is left to tell although
    // refusals did occur.
    QVERIFY(rig.search.refusals().isEmpty());
    QCOMPARE(told.count(), 0);
}

// The test function runs once for each row added here and fetches the value by the column's name.
void TestDeviceSearch::sharedMacIsMarkedAndWarned_data()
{
    QTest::addColumn<bool>("shared");
    QTest::newRow("two announce one MAC") << true;
    QTest::newRow("a sound site") << false;
}

// Two hosts announcing one MAC: both rows are listed, each Mac cell is marked with the addresses,
// and the search ends with a warning naming the MAC and the addresses. A sound site shows none of
// it.
void TestDeviceSearch::sharedMacIsMarkedAndWarned()
{
    QFETCH(bool, shared);
    SearchRig rig;
    SimulatorProcess simulator;
    simulator.setConfiguratorPort(rig.link.announcementPort());
    QStringList arguments{u"--device"_s,         u"Evac@127.0.27.21"_s, u"--device"_s,
                          u"Evac@127.0.27.22"_s, u"--device"_s,         u"Desk@127.0.27.23"_s};
    // Only the faulty row makes host 22 announce host 21's MAC. The devices are otherwise the
    // same, so any difference in the outcome comes from the shared address.
    if (shared)
        arguments << u"--fault"_s << u"127.0.27.22:sharedMac=127.0.27.21"_s;
    QVERIFY2(simulator.start(arguments, 3), qPrintable(simulator.output));
    QSignalSpy finished(&rig.search, &DeviceSearch::searchFinished);
    QSignalSpy told(&rig.search, &DeviceSearch::refusalsTold);
    rig.search.startRangeProbe(ipv4("127.0.27.0"), 24, 21, 23);
    QVERIFY(rig.waitForFinish(finished));
    QCOMPARE(rig.table.rowCount(), 3);
    // A shared MAC is no refusal: the devices are listed, and the warning takes the message path
    // instead of the refusal text.
    QCOMPARE(told.count(), 0);

    const QString mac = u"02:00:7f:00:1b:15"_s; // 127.0.27.21's
    const auto macCell = [&rig](const char *address, int role) {
        const int row = rig.table.findRowByAddress(QString::fromLatin1(address));
        return rig.table.data(rig.table.index(row, MacColumn), role);
    };
    // The Desk keeps its own MAC and must stay unmarked in both rows. A cell without a tool tip
    // may return an invalid value or an empty text; either will do.
    const QVariant desk = macCell("127.0.27.23", Qt::ToolTipRole);
    QVERIFY(!desk.isValid() || desk.toString().isEmpty());
    if (!shared) {
        QVERIFY(rig.messages.shown.isEmpty());
        QVERIFY(macCell("127.0.27.21", Qt::ToolTipRole).toString().isEmpty());
        QVERIFY(!macCell("127.0.27.21", Qt::ForegroundRole).isValid());
        return;
    }
    QCOMPARE(rig.messages.texts(),
             QStringList{u"More than one device announces the same MAC address. Nothing is sent "
                         "by MAC address to these devices until only one announces it:\n"
                         "%1 is announced from 127.0.27.21, 127.0.27.22"_s.arg(mac)});
    // Both rows are checked because the mark must not fall only on the device that announced the
    // MAC second.
    for (const char *address : {"127.0.27.21", "127.0.27.22"}) {
        QCOMPARE(rig.table.textOf(rig.table.findRowByAddress(QString::fromLatin1(address)),
                                  MacColumn),
                 mac);
        QCOMPARE(macCell(address, Qt::ToolTipRole).toString(),
                 u"The MAC address %1 is announced from 127.0.27.21, 127.0.27.22"_s.arg(mac));
        QCOMPARE(macCell(address, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    }
}

// Each row gives the bytes of a file, the addresses expected and the error expected. Where an
// error is expected the address list stays empty and is not compared.
void TestDeviceSearch::targetFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QString>("error"); // the start of the message; empty: none
    QTest::newRow("list") << QByteArray(
            "# site\r\n127.0.0.5\r\n\r\n 127.0.0.7  # hall\r\n127.0.0.5\n")
                          << QStringList{u"127.0.0.5"_s, u"127.0.0.7"_s} << QString();
    // The literal is split after the byte order mark because a hexadecimal escape takes in all the
    // hex digits that follow: written in one piece, the address's first digits would become part
    // of \xBF.
    QTest::newRow("list after a byte order mark") << QByteArray("\xEF\xBB\xBF"
                                                                "127.0.0.5\n")
                                                  << QStringList{u"127.0.0.5"_s} << QString();
    // Address .9 stands before .8, so the expected lists show that the order of the file is kept
    // and not sorted.
    const QByteArray configuration
            = "<?xml version=\"1.0\"?>\n<HalvionData>\n"
              " <Device Type=\"Hub\" Serial=\"A\" Ip=\"127.0.0.9\" Mac=\"02:00:00:00:00:09\" "
              "Name=\"One\"/>\n"
              " <Device Type=\"Hub\" Serial=\"B\" Ip=\"127.0.0.8\" Mac=\"02:00:00:00:00:08\" "
              "Name=\"Two\"/>\n</HalvionData>\n";
    QTest::newRow("saved configuration")
            << configuration << QStringList{u"127.0.0.9"_s, u"127.0.0.8"_s} << QString();
    QTest::newRow("saved configuration after a byte order mark")
            << QByteArray("\xEF\xBB\xBF") + configuration
            << QStringList{u"127.0.0.9"_s, u"127.0.0.8"_s} << QString();
    // One bad line fails the file even though the line before it is good. The message counts lines
    // from 1 and quotes the text it could not use.
    QTest::newRow("a name") << QByteArray("127.0.0.5\nhall\n") << QStringList()
                            << u"line 2 is no IPv4 address of a device: hall"_s;
    QTest::newRow("the broadcast address") << QByteArray("255.255.255.255\n") << QStringList()
                                           << u"line 1 is no IPv4 address of a device"_s;
    QTest::newRow("only comments")
            << QByteArray("# none yet\n") << QStringList() << u"the file names no address"_s;
    QTest::newRow("no configuration")
            << QByteArray("<html><body/></html>") << QStringList() << u"The document"_s;
}

// The known targets of a file: each address once, in the order the file names them.
void TestDeviceSearch::targetFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, addresses);
    QFETCH(QString, error);
    const ProbeTargets::Read read = ProbeTargets::readBytes(file);
    QStringList texts;
    for (const quint32 address : read.addresses)
        texts.append(QHostAddress(address).toString());
    // With an error expected, a matching part of the message is enough, and the test ends here
    // without looking at the addresses.
    if (!error.isEmpty()) {
        QVERIFY2(read.error.startsWith(error) || read.error.contains(error),
                 qPrintable(read.error));
        return;
    }
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    // Lists are compared in order, so a wrong sequence or a repeated address fails as well as a
    // missing one.
    QCOMPARE(texts, addresses);
}

QTEST_GUILESS_MAIN(TestDeviceSearch)
#include "tst_device_search.moc"
