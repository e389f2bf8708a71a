// The Finder without a network: reports as it reads them, and what it makes of sweeps (merging,
// conflicts and their history, stopping, scheduling) with sweeps that the test plays.
#include "support/fake_sweeps.h"
#include "support/log_capture.h"

#include "core/discovery/finder.h"
#include "core/wire/announcement.h"
#include "core/wire/wire_codec.h"

#include <QCborArray>
#include <QCborMap>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Checks how a Finder reads device reports and turns sweeps into device, silent and conflict
// lists. The table-driven tests feed payloads or values to one function at a time. The sweep tests
// share one pattern through FinderRig: awaitSweep(), then handleDeviceReply() for the reports,
// then endSweep() with the addresses that answered or stayed silent, and a look at what the
// signals published. That order matters, because reports outside a running sweep are dropped. The
// address here is the sender, used when a payload names no address.
const QHostAddress peer(u"10.0.0.50"_s);

QByteArray cbor(const QCborMap &map)
{
    return map.toCborValue().toCbor();
}

// Map first, key second: the parser takes the second block as the key when the map has none.
QByteArray framed(const QCborMap &map, const QByteArray &key)
{
    return Wire::encodeByteArrays({cbor(map), key});
}

QByteArray report(const QString &mac, const QString &address, const QString &type = u"Evac"_s)
{
    return framed(QCborMap{{u"type"_s, type},
                           {u"mac"_s, mac},
                           {u"address"_s, address},
                           {u"name"_s, u"n"_s}},
                  "KEY");
}

// One line per device in list order, so a single comparison covers contents and sorting. Names,
// keys and flags are not in the line and need their own checks.
QStringList describe(const QList<Finder::DeviceInfo> &devices)
{
    QStringList lines;
    for (const Finder::DeviceInfo &device : devices)
        lines.append(u"%1 %2 %3"_s.arg(device.address, device.macAddress, device.deviceType));
    return lines;
}

// A Finder whose sweeps are played by the test. The preferred interface is the loopback one,
// which has no usable address: every report is taken, whatever its sender.
struct FinderRig
{
    // The sweeper is set before a scan can start, so the first sweep is already a played one. 100
    // ms is the shortest search time the setter keeps, which makes repeated sweeps quick.
    FinderRig()
    {
        finder.setSweeper(sweeps.sweeper());
        finder.setPreferredInterfaceName(u"lo"_s);
        finder.setSearchTimeoutMs(100);
    }

    // Starts (or waits for) the next sweep; false when none began.
    bool awaitSweep()
    {
        // Counting first catches a sweepStarted emitted inside startScan(), which wait() would
        // miss. If scanning is already on, the call waits for the scheduled sweep; one that began
        // earlier does not count.
        const int before = int(started.size());
        if (!finder.isActive())
            finder.startScan();
        return started.size() > before || started.wait(5000);
    }
    // Ends the running sweep with this result and waits for its publication.
    QList<Finder::DeviceInfo> endSweep(const QStringList &answered, const QStringList &silent = {})
    {
        // The count shows whether devicesChanged came during finish() or must be waited for. After
        // 5 s without it the result is an empty list, the same value as for a sweep that found
        // nothing.
        const int before = int(devices.size());
        sweeps.finish(FakeSweeps::result(answered, silent));
        if (devices.size() == before && !devices.wait(5000))
            return {};
        return devices.last().first().value<QList<Finder::DeviceInfo>>();
    }
    // Empty both when no conflictsChanged has come yet and when the latest one carried an empty
    // list.
    QList<Finder::DeviceInfo> lastConflicts() const
    {
        return conflicts.isEmpty() ? QList<Finder::DeviceInfo>()
                                   : conflicts.last().first().value<QList<Finder::DeviceInfo>>();
    }

    // Declaration order matters: the spies need a constructed finder and are destroyed before it,
    // and the sweeps outlive the finder that was given their sweeper.
    FakeSweeps sweeps;
    Finder finder{6002, 6000};
    QSignalSpy started{&finder, &Finder::sweepStarted};
    QSignalSpy devices{&finder, &Finder::devicesChanged};
    QSignalSpy conflicts{&finder, &Finder::conflictsChanged};
};

} // namespace

// Qt Test runs the private slots in declaration order. A slot ending in _data fills the table for
// its namesake, which then runs once per row. Q_OBJECT in a .cpp file is why the .moc is included
// at the end.
class TestFinder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parseReport_data();
    void parseReport();
    void normaliseMac_data();
    void normaliseMac();
    void searchTimeoutIsClamped_data();
    void searchTimeoutIsClamped();
    void sweepGetsItsSettings();
    void mergesReportsAndPlaceholders();
    void reportsCountOnlyDuringASweep();
    void conflictHistoryAcrossSweeps();
    void conflictFromAnAddressThatChangedHands();
    void movedDeviceLeavesNoConflict();
    void moveDuringASweep();
    void stopEndsTheSweepAndPublishesWhatItHas();
    void startRightAfterStop();
    void sweepsRepeatAfterTheSearchTime();
};

// Accepted forms come first (bare map, map framed with a key, text holding a MAC), then mostly
// rejected payloads. An empty warning means the Finder must log nothing. For rejected rows the
// fields and key are not compared.
void TestFinder::parseReport_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QStringList>("fields"); // type, version, serial, address, mac, name, hash
    QTest::addColumn<QByteArray>("publicKey");
    QTest::addColumn<QString>("warning");

    // Two entries compete for the MAC and two for the key. pubKey (K1) wins although publicKey
    // (K2) stands before it, so the reader's own preference decides, not the order in the map.
    const QCborMap full{{u"type"_s, u"Evac"_s},
                        {u"version"_s, u"85.0"_s},
                        {u"serial"_s, u"S1"_s},
                        {u"address"_s, u"10.0.0.9"_s},
                        {u"mac"_s, u"aa:bb:cc:dd:ee:01"_s},
                        {u"macAddress"_s, u"11:22:33:44:55:66"_s},
                        {u"name"_s, u"Hall"_s},
                        {u"configHash"_s, u"h1"_s},
                        {u"publicKey"_s, QByteArray("K2")},
                        {u"pubKey"_s, QByteArray("K1")}};
    const QStringList fullFields{
            u"Evac"_s, u"85.0"_s, u"S1"_s, u"10.0.0.9"_s, u"AA:BB:CC:DD:EE:01"_s,
            u"Hall"_s, u"h1"_s};
    QTest::newRow("map: first keys win")
            << cbor(full) << true << fullFields << QByteArray("K1") << QString();
    // The length 10 is given because the data holds a zero byte, at which the plain constructor
    // would stop.
    QTest::newRow("map: bytes after it are ignored")
            << cbor(full) + QByteArray("\xff\x00trailing", 10) << true << fullFields
            << QByteArray("K1") << QString();
    // "aa-bb" is no full MAC, yet the report is accepted and the value merely put in upper case. A
    // key sent as text is taken as its bytes.
    QTest::newRow("map: the other keys")
            << cbor({{u"deviceType"_s, u"Booster"_s},
                     {u"ver"_s, u"70"_s},
                     {u"sn"_s, u"S2"_s},
                     {u"ip"_s, u"10.0.0.8"_s},
                     {u"macAddress"_s, u"aa-bb"_s},
                     {u"deviceName"_s, u"B"_s},
                     {u"hash"_s, u"h2"_s},
                     {u"pubkey"_s, u"text key"_s}})
            << true << QStringList{u"Booster"_s, u"70"_s, u"S2"_s, u"10.0.0.8"_s,
                                   u"AA-BB"_s,   u"B"_s,  u"h2"_s}
            << QByteArray("text key") << QString();
    // Numbers become text (1.5 gives "1.500") and bytes end at the first zero, so "AB\0CD" gives
    // "AB". true, null and an array leave their fields empty without rejecting the report. The
    // missing address is filled with the sender's.
    QTest::newRow("map: values of other types")
            << cbor({{u"type"_s, 5},
                     {u"version"_s, 1.5},
                     {u"serial"_s, QByteArray("AB\0CD", 5)},
                     {u"mac"_s, u"aa:bb:cc:dd:ee:02"_s},
                     {u"name"_s, true},
                     {u"configHash"_s, QCborValue(nullptr)},
                     {u"pubKey"_s, QCborArray{1}}})
            << true
            << QStringList{u"5"_s, u"1.500"_s, u"AB"_s, u"10.0.0.50"_s, u"AA:BB:CC:DD:EE:02"_s,
                           {},     {}}
            << QByteArray() << QString();
    QTest::newRow("map without MAC") << cbor({{u"type"_s, u"Evac"_s}}) << false << QStringList()
                                     << QByteArray() << QString();

    const QCborMap keyless{{u"type"_s, u"Evac"_s}, {u"mac"_s, u"02:81:00:00:00:01"_s}};
    QTest::newRow("framed: key from the second block")
            << framed(keyless, "DER") << true
            << QStringList{u"Evac"_s, {}, {}, u"10.0.0.50"_s, u"02:81:00:00:00:01"_s, {}, {}}
            << QByteArray("DER") << QString();
    // Now both places hold a key, and the map's is expected: the second block is a fallback.
    QCborMap keyed = keyless;
    keyed.insert(u"pubKey"_s, QByteArray("MAPKEY"));
    QTest::newRow("framed: the map's key is kept")
            << framed(keyed, "DER") << true
            << QStringList{u"Evac"_s, {}, {}, u"10.0.0.50"_s, u"02:81:00:00:00:01"_s, {}, {}}
            << QByteArray("MAPKEY") << QString();
    // Holds a MAC in its text, but a framed map without one is not read as text.
    QTest::newRow("framed without MAC is dropped quietly")
            << framed({{u"name"_s, u"00:11:22:33:44:55"_s}}, "DER") << false << QStringList()
            << QByteArray() << QString();

    // Runs the announcement encoder against this parser, so a field name changed on one side alone
    // fails here. The identity sets no address, hence the sender's in the result.
    DeviceIdentity identity;
    identity.kind = Enums::DeviceType::Outpost;
    identity.versionMajor = 85;
    identity.mac = u"02:00:0a:00:00:07"_s;
    identity.serial = u"SIM007"_s;
    identity.name = u"Outpost"_s;
    QTest::newRow("an announcement as devices send it")
            << Announcement::encodeMapForm(Announcement::reportMap(identity), "PUBLIC") << true
            << QStringList{u"Outpost"_s,           u"85"_s,      u"SIM007"_s, u"10.0.0.50"_s,
                           u"02:00:0A:00:00:07"_s, u"Outpost"_s, {}}
            << QByteArray("PUBLIC") << QString();

    // The outer QByteArray fixes the column's type, because + yields another type where Qt's
    // string builder is enabled.
    QTest::newRow("text: MAC with dashes and an address")
            << QByteArray(QByteArray("\x01\x02host 00-1a-2b-3c-4d-5e at 10.0.0.7")
                          + QByteArray(1, '\0'))
            << true << QStringList{{}, {}, {}, u"10.0.0.7"_s, u"00:1A:2B:3C:4D:5E"_s, {}, {}}
            << QByteArray() << QString();
    QTest::newRow("text: twelve bare digits, the sender's address")
            << QByteArray("\x07id=001a2b3c4d5e\x07") << true
            << QStringList{{}, {}, {}, u"10.0.0.50"_s, u"00:1A:2B:3C:4D:5E"_s, {}, {}}
            << QByteArray() << QString();
    // Zero bytes split this into the runs "x", address and MAC. The result combines the second and
    // third, so the search must not end with the first run.
    QTest::newRow("text: in later runs")
            << QByteArray(QByteArray(1, '\0') + "x" + QByteArray(1, '\0') + "ip 192.168.1.20"
                          + QByteArray(1, '\0') + "mac 00:11:22:33:44:55")
            << true << QStringList{{}, {}, {}, u"192.168.1.20"_s, u"00:11:22:33:44:55"_s, {}, {}}
            << QByteArray() << QString();

    QTest::newRow("empty") << QByteArray() << false << QStringList() << QByteArray()
                           << u"Finder: empty payload from"_s;
    QTest::newRow("text without MAC") << QByteArray("hello 10.0.0.7") << false << QStringList()
                                      << QByteArray() << u"Finder: failed to parse payload from"_s;
    // The literal is split because a hex escape swallows the hex digits after it: "\x01a" would be
    // the single byte 0x1a. As written there are four bytes, with no two readable ones side by
    // side.
    QTest::newRow("no run of two") << QByteArray("\x01"
                                                 "a\x02"
                                                 "b")
                                   << false << QStringList() << QByteArray() << u"size: 4"_s;
    // Fuzz: a map of eight pairs whose first key declares a 39321-item array in four bytes; the
    // reader allocated for the count before it found the bytes missing.
    QTest::newRow("map: counts beyond the bytes")
            << QByteArray::fromHex("a8999999") << false << QStringList() << QByteArray()
            << u"Finder: failed to parse payload from"_s;
    // One byte past the limit. The expected text differs from that of a parse failure, so the row
    // pins the size check itself.
    QTest::newRow("oversized") << QByteArray(Finder::maximumReportBytes + 1, 'A') << false
                               << QStringList() << QByteArray() << u"too large"_s;
}

void TestFinder::parseReport()
{
    QFETCH(QByteArray, payload);
    QFETCH(bool, read);
    QFETCH(QStringList, fields);
    QFETCH(QByteArray, publicKey);
    QFETCH(QString, warning);

    // Must exist before parseReport() runs, or its warnings would be missed.
    LogCapture log;
    const std::optional<Finder::DeviceInfo> info = Finder::parseReport(peer, payload);
    const QStringList logged = LogCapture::takeLines();
    QCOMPARE(info.has_value(), read);
    // Log lines from elsewhere are tolerated; one with "Finder:" fails a row that expects no
    // warning.
    if (warning.isEmpty()) {
        QVERIFY2(logged.filter(u"Finder:"_s).isEmpty(), qPrintable(logged.join(u'\n')));
    } else {
        QVERIFY2(logged.join(u'\n').contains(warning), qPrintable(logged.join(u'\n')));
        QVERIFY(logged.join(u'\n').contains(u"10.0.0.50"_s));
    }
    if (!info)
        return;
    // The order must match the fields column. The extra parentheses keep the commas inside the
    // braces from splitting the macro's arguments.
    QCOMPARE((QStringList{info->deviceType, info->version, info->serial, info->address,
                          info->macAddress, info->deviceName, info->hash}),
             fields);
    QCOMPARE(info->publicKey, publicKey);
    QCOMPARE(info->peer, peer);
}

// The last three rows expect an empty string, not a partial MAC; thirteen digits are not cut to
// twelve.
void TestFinder::normaliseMac_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mac");
    QTest::newRow("dashes") << u"00-1a-2B-3c-4d-5e"_s << u"00:1A:2B:3C:4D:5E"_s;
    QTest::newRow("bare, padded") << u" 001a2b3c4d5e "_s << u"00:1A:2B:3C:4D:5E"_s;
    QTest::newRow("five pairs") << u"00:1a:2b:3c:4d"_s << QString();
    QTest::newRow("not hexadecimal") << u"00:1a:2b:3c:4d:zz"_s << QString();
    QTest::newRow("thirteen digits") << u"001a2b3c4d5e6"_s << QString();
}

void TestFinder::normaliseMac()
{
    QFETCH(QString, text);
    QFETCH(QString, mac);
    QCOMPARE(Finder::normaliseMac(text), mac);
}

// The range is 100 to 120000 ms: 50 is raised, 500000 lowered, and 3000 lies between and is kept.
void TestFinder::searchTimeoutIsClamped_data()
{
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("kept");
    QTest::newRow("50 ms") << 50 << 100;
    QTest::newRow("500000 ms") << 500000 << 120000;
    QTest::newRow("3 s") << 3000 << 3000;
}

void TestFinder::searchTimeoutIsClamped()
{
    QFETCH(int, given);
    QFETCH(int, kept);
    Finder finder(6002, 6000);
    QCOMPARE(finder.searchTimeoutMs(), 10000);
    finder.setSearchTimeoutMs(given);
    QCOMPARE(finder.searchTimeoutMs(), kept);
}

void TestFinder::sweepGetsItsSettings()
{
    FinderRig rig;
    // Set before awaitSweep(), since the settings are handed over with the sweep. 7000 replaces
    // the rig's 100, so the check below cannot pass on the rig's value.
    rig.finder.setSearchTimeoutMs(7000);
    rig.finder.setProbesInFlight(64);
    QVERIFY(rig.awaitSweep());
    rig.endSweep({});
    const Finder::SweepSettings settings = rig.sweeps.settings().value(0);
    QCOMPARE(settings.preferredInterfaceName, u"lo"_s);
    QCOMPARE(settings.udpPort, quint16(6002));
    QCOMPARE(settings.tcpPort, quint16(6000));
    QCOMPARE(settings.searchTimeoutMs, 7000);
    QCOMPARE(settings.probesInFlight, 64);
    // The loopback interface has no usable address: nothing to sweep, every report taken.
    QCOMPARE(rig.started.first().at(1).toInt(), -1);
}

void TestFinder::mergesReportsAndPlaceholders()
{
    FinderRig rig;
    QVERIFY(rig.awaitSweep());
    QVERIFY(rig.finder.isScanInProgress());
    rig.finder.handleDeviceReply(QHostAddress(u"10.0.0.5"_s),
                                 report(u" 02:81:00:00:00:05 "_s, u"10.0.0.5"_s));
    rig.finder.handleDeviceReply(QHostAddress(u"10.0.0.9"_s),
                                 report(u"02:82:00:00:00:09"_s, u"10.0.0.9"_s, u"Hub"_s));
    // A second report of one MAC replaces the first.
    rig.finder.handleDeviceReply(QHostAddress(u"10.0.0.9"_s),
                                 report(u"02:82:00:00:00:09"_s, u"10.0.0.9"_s, u"Desk"_s));
    const QList<Finder::DeviceInfo> devices = rig.endSweep(
            {u"10.0.0.5"_s, u"10.0.0.6"_s, u"10.0.0.100"_s}, {u"10.0.0.7"_s, u"10.0.0.8"_s});

    // Key order: MACs and dotted addresses as plain text; 10.0.0.5 answered both ways and is
    // listed once, as itself.
    QCOMPARE(
            describe(devices),
            (QStringList{u"10.0.0.5 02:81:00:00:00:05 Evac"_s, u"10.0.0.9 02:82:00:00:00:09 Desk"_s,
                         u"10.0.0.100 10.0.0.100 UNKNOWN"_s, u"10.0.0.6 10.0.0.6 UNKNOWN"_s}));
    // The MAC beginning 02:81 is flagged, the one beginning 02:82 is not.
    QVERIFY(devices.at(0).flaggedMac);
    QVERIFY(!devices.at(1).flaggedMac);
    QCOMPARE(devices.at(0).publicKey, QByteArray("KEY"));
    QCOMPARE(devices.at(2).deviceName, u"PING"_s);
    QVERIFY(devices.at(2).isPlaceholder());
    // Silent addresses are kept apart and do not appear in the device list.
    QCOMPARE(rig.finder.silentAddresses(), (QSet<QString>{u"10.0.0.7"_s, u"10.0.0.8"_s}));
    QVERIFY(!rig.finder.isScanInProgress());
    QVERIFY(rig.lastConflicts().isEmpty());
}

void TestFinder::reportsCountOnlyDuringASweep()
{
    FinderRig rig;
    rig.finder.handleDeviceReply(peer,
                                 report(u"02:00:00:00:00:01"_s, u"10.0.0.1"_s)); // not scanning
    QVERIFY(rig.awaitSweep());
    rig.finder.handleDeviceReply(peer, report(u"02:00:00:00:00:02"_s, u"10.0.0.2"_s));
    QCOMPARE(describe(rig.endSweep({})), QStringList{u"10.0.0.2 02:00:00:00:00:02 Evac"_s});
    // Between two sweeps.
    rig.finder.handleDeviceReply(peer, report(u"02:00:00:00:00:03"_s, u"10.0.0.3"_s));
    QVERIFY(rig.awaitSweep());
    QVERIFY(rig.endSweep({}).isEmpty());
}

void TestFinder::conflictHistoryAcrossSweeps()
{
    FinderRig rig;
    // Plays one whole sweep in which the given MACs report from one address, and that address
    // counts as answered. Returns false if no sweep began.
    const auto sweep = [&rig](const QStringList &macs, const QString &address = u"10.0.0.20"_s) {
        if (!rig.awaitSweep())
            return false;
        for (const QString &mac : macs)
            rig.finder.handleDeviceReply(QHostAddress(address), report(mac, address));
        rig.endSweep({address, u"10.0.0.21"_s});
        return true;
    };
    const QStringList both{u"10.0.0.20 02:00:00:00:00:0A Evac"_s,
                           u"10.0.0.20 02:00:00:00:00:0B Evac"_s};

    // Two MACs at one address, in one sweep: both listed, in MAC order.
    QVERIFY(sweep({u"02:00:00:00:00:0b"_s, u"02:00:00:00:00:0a"_s}));
    QCOMPARE(describe(rig.lastConflicts()), both);
    // Only one still answers: the conflict stays, sweep after sweep.
    QVERIFY(sweep({u"02:00:00:00:00:0a"_s}));
    QCOMPARE(describe(rig.lastConflicts()), both);
    QVERIFY(sweep({u"02:00:00:00:00:0a"_s}));
    QCOMPARE(describe(rig.lastConflicts()), both);

    // Reset: an empty conflict list and no new device list.
    const int published = int(rig.devices.size());
    rig.finder.resetConflicts();
    // The previous list was not empty, so this needs an empty conflictsChanged emitted before
    // resetConflicts() returns.
    QVERIFY(rig.lastConflicts().isEmpty());
    QCOMPARE(rig.devices.size(), published);
    QVERIFY(rig.finder.silentAddresses().isEmpty());
    QVERIFY(sweep({u"02:00:00:00:00:0a"_s}));
    // The reset clears the history too: before it, the same single claimant kept the conflict
    // alive.
    QVERIFY(rig.lastConflicts().isEmpty());

    // Claimed twice again, then the address answers no more: gone.
    QVERIFY(sweep({u"02:00:00:00:00:0a"_s, u"02:00:00:00:00:0b"_s}));
    QCOMPARE(describe(rig.lastConflicts()), both);
    QVERIFY(rig.awaitSweep());
    rig.endSweep({u"10.0.0.21"_s});
    QVERIFY(rig.lastConflicts().isEmpty());
}

void TestFinder::conflictFromAnAddressThatChangedHands()
{
    // One device per sweep, as when two hosts of one address win the neighbour table in turn.
    FinderRig rig;
    QVERIFY(rig.awaitSweep());
    rig.finder.handleDeviceReply(QHostAddress(u"10.0.0.30"_s),
                                 report(u"02:00:00:00:00:01"_s, u"10.0.0.30"_s));
    rig.endSweep({u"10.0.0.30"_s});
    // A single holder is no conflict, but its MAC is remembered for 10.0.0.30.
    QVERIFY(rig.lastConflicts().isEmpty());
    QVERIFY(rig.awaitSweep());
    rig.finder.handleDeviceReply(QHostAddress(u"10.0.0.30"_s),
                                 report(u"02:00:00:00:00:02"_s, u"10.0.0.30"_s, u"Hub"_s));
    rig.endSweep({u"10.0.0.30"_s});
    // Both are listed although they reported in different sweeps; the first keeps the type Evac
    // from its earlier report.
    QCOMPARE(describe(rig.lastConflicts()),
             (QStringList{u"10.0.0.30 02:00:00:00:00:01 Evac"_s,
                          u"10.0.0.30 02:00:00:00:00:02 Hub"_s}));
}

void TestFinder::movedDeviceLeavesNoConflict()
{
    FinderRig rig;
    QVERIFY(rig.awaitSweep());
    rig.finder.handleDeviceReply(QHostAddress(u"10.0.0.20"_s),
                                 report(u"02:00:00:00:00:01"_s, u"10.0.0.20"_s));
    rig.finder.handleDeviceReply(QHostAddress(u"10.0.0.20"_s),
                                 report(u"02:00:00:00:00:02"_s, u"10.0.0.20"_s));
    rig.endSweep({u"10.0.0.20"_s}, {u"10.0.0.77"_s, u"10.0.0.78"_s});
    QCOMPARE(rig.lastConflicts().size(), 2);

    rig.finder.addressChanged(u"10.0.0.20"_s, u"10.0.0.77"_s);
    QVERIFY(rig.lastConflicts().isEmpty());
    QCOMPARE(rig.finder.silentAddresses(), QSet<QString>{u"10.0.0.78"_s});

    QVERIFY(rig.awaitSweep());
    rig.finder.handleDeviceReply(QHostAddress(u"10.0.0.20"_s),
                                 report(u"02:00:00:00:00:01"_s, u"10.0.0.20"_s));
    rig.finder.handleDeviceReply(QHostAddress(u"10.0.0.77"_s),
                                 report(u"02:00:00:00:00:02"_s, u"10.0.0.77"_s));
    rig.endSweep({u"10.0.0.20"_s, u"10.0.0.77"_s});
    QVERIFY(rig.lastConflicts().isEmpty());
}

void TestFinder::moveDuringASweep()
{
    FinderRig rig;
    const auto reportBoth = [&rig](const QString &second) {
        rig.finder.handleDeviceReply(QHostAddress(u"10.0.0.20"_s),
                                     report(u"02:00:00:00:00:01"_s, u"10.0.0.20"_s));
        rig.finder.handleDeviceReply(QHostAddress(second), report(u"02:00:00:00:00:02"_s, second));
    };
    QVERIFY(rig.awaitSweep());
    reportBoth(u"10.0.0.20"_s);
    rig.endSweep({u"10.0.0.20"_s}, {u"10.0.0.77"_s});
    QCOMPARE(rig.lastConflicts().size(), 2);

    // The move happens while the next sweep runs, which still finds both at the old address.
    QVERIFY(rig.awaitSweep());
    reportBoth(u"10.0.0.20"_s);
    rig.finder.addressChanged(u"10.0.0.20"_s, u"10.0.0.77"_s);
    QVERIFY(rig.lastConflicts().isEmpty());
    rig.endSweep({u"10.0.0.20"_s});
    // The running sweep had already collected both reports at the old address, so its result
    // raises the conflict again.
    QCOMPARE(rig.lastConflicts().size(), 2);

    // The sweep that finds the device at its new address forgets it at the old one.
    QVERIFY(rig.awaitSweep());
    reportBoth(u"10.0.0.77"_s);
    rig.endSweep({u"10.0.0.20"_s, u"10.0.0.77"_s});
    QVERIFY(rig.lastConflicts().isEmpty());
    // A further sweep with the same layout checks that the old claim does not return from history
    // later.
    QVERIFY(rig.awaitSweep());
    reportBoth(u"10.0.0.77"_s);
    rig.endSweep({u"10.0.0.20"_s, u"10.0.0.77"_s});
    QVERIFY(rig.lastConflicts().isEmpty());
}

void TestFinder::stopEndsTheSweepAndPublishesWhatItHas()
{
    FinderRig rig;
    // What the played sweep hands back when stopped, in place of a call to endSweep().
    rig.sweeps.setResultOnStop(FakeSweeps::result({u"10.0.0.2"_s}, {u"10.0.0.3"_s}));
    QVERIFY(rig.awaitSweep());
    rig.finder.handleDeviceReply(peer, report(u"02:00:00:00:00:09"_s, u"10.0.0.9"_s));
    rig.finder.stopScan();
    // Both are false as soon as stopScan() returns, before the partial result is published.
    QVERIFY(!rig.finder.isActive());
    QVERIFY(!rig.finder.isScanInProgress());
    // Too late: the sweep is over as far as reports go.
    rig.finder.handleDeviceReply(peer, report(u"02:00:00:00:00:0a"_s, u"10.0.0.10"_s));
    QVERIFY(rig.devices.wait(5000));
    QCOMPARE(rig.sweeps.stopped(), 1);
    QCOMPARE(describe(rig.devices.last().first().value<QList<Finder::DeviceInfo>>()),
             (QStringList{u"10.0.0.9 02:00:00:00:00:09 Evac"_s, u"10.0.0.2 10.0.0.2 UNKNOWN"_s}));
    QCOMPARE(rig.finder.silentAddresses(), QSet<QString>{u"10.0.0.3"_s});
    QVERIFY(!rig.finder.isWorkerRunning());
    // No further sweep.
    QTest::qWait(400);
    // The 400 ms are four times the rig's search time, enough for a repeat to show.
    QCOMPARE(rig.sweeps.started(), 1);
}

void TestFinder::startRightAfterStop()
{
    FinderRig rig;
    QVERIFY(rig.awaitSweep());
    rig.finder.stopScan();
    rig.finder.startScan(); // the stopped sweep may still be winding down
    // Polls the count, since the second sweep may begin some time after startScan() returns.
    QTRY_COMPARE_WITH_TIMEOUT(rig.sweeps.started(), 2, 5000);
    QVERIFY(rig.finder.isScanInProgress());
    // Just the first sweep was stopped; the restart must leave the second running.
    QCOMPARE(rig.sweeps.stopped(), 1);
    rig.endSweep({});
}

void TestFinder::sweepsRepeatAfterTheSearchTime()
{
    FinderRig rig;
    rig.finder.setSearchTimeoutMs(300);
    QVERIFY(rig.awaitSweep());
    rig.endSweep({});
    // Started once the result is published, so it measures the pause between sweeps and not the
    // sweep.
    QElapsedTimer sinceEnd;
    sinceEnd.start();
    QVERIFY(rig.started.wait(5000));
    // The next sweep waits the search time (timers may fire a few per cent early).
    QVERIFY2(sinceEnd.elapsed() >= 280, qPrintable(QString::number(sinceEnd.elapsed())));
    rig.endSweep({});
    rig.finder.stopScan();
}

// A QCoreApplication is enough: it supplies the event loop that the timers and the spies' wait()
// need, without a display.
QTEST_GUILESS_MAIN(TestFinder)
#include "tst_finder.moc"
