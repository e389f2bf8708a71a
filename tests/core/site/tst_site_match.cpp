/*
 * Opens one small site of four devices, plays in device reports with chosen MACs, addresses and
 * times, and checks what the table, SiteMatch, SiteEditing and the work list make of them. Most
 * tests go through the Site fixture, which starts with four planned rows and changes as reports
 * arrive. SiteMatch::of only looks at the table at the moment of the call, so it is asked again
 * after each change. Rows are looked up by name, since row numbers may shift when rows are joined
 * or removed. Replacing MAC references inside settings is also tested alone, without a table.
 */
#include "core/devices/device_table_model.h"
#include "core/devices/mac_references.h"
#include "core/model/users_model.h"
#include "core/site/site_file.h"
#include "core/site/site_match.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Enums::DeviceType;

// How the devices found meet the open site: matched by MAC (identity from the device, settings
// from the site), never given the settings of another kind, kept through searches, replaced in one
// step; and which rows the work list holds.
class TestSiteMatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Repeated before each test function and each data row, so the settings types and the language
    // of the type names are in place whenever a site is opened.
    void init()
    {
        registerSettingsTypes();
        chooseDeviceTypeNames(u"en_US"_s);
    }
    void reports_data();
    void reports();
    void searchEndKeepsTheSite();
    void replacedDeviceTakesTheSettings();
    void macReferences_data();
    void macReferences();
    void workListIsTheSite();
    void clearingAndClosing();
};

namespace {

// An Evac playing on the Booster, a Callpoint calling the Desk.
const QByteArray site
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<HalvionData CreationTime=\"14.03.2026 09:15:02\">\n"
          "   <Device Type=\"Evac\" Serial=\"S1\" Ip=\"10.0.0.1\" Mac=\"02:00:00:00:00:01\" "
          "Name=\"Hall\" Mode=\"Normal\" InvertFaultRelayFlag=\"False\" "
          "InvertFireRelayFlag=\"False\">\n"
          "      <Input Number=\"0\" Boosters=\"02:00:00:00:00:02\" Text=\"Leave\"/>\n"
          "   </Device>\n"
          "   <Device Type=\"Booster\" Serial=\"S2\" Ip=\"10.0.0.2\" Mac=\"02:00:00:00:00:02\" "
          "Name=\"Amp\" MinPriority=\"7\"/>\n"
          "   <Device Type=\"Callpoint\" Serial=\"S3\" Ip=\"10.0.0.3\" Mac=\"02:00:00:00:00:03\" "
          "Name=\"Gate\" DeskQueue=\"02:00:00:00:00:04\" WorkMode=\"Normal\" "
          "ResponseWaitTime=\"30\" QueueCallCycles=\"1\"/>\n"
          "   <Device Type=\"Desk\" Serial=\"S4\" Ip=\"10.0.0.4\" Mac=\"02:00:00:00:00:04\" "
          "Name=\"Desk\" ResponseWaitTime=\"30\">\n   </Device>\n"
          "</HalvionData>\n";

// Holds one opened site together with helpers for reporting devices and finding rows. Each test
// makes its own, so changes to the table never reach another test.
struct Site
{
    DeviceTableModel table;
    UsersModel users;
    CommonMessageState common;

    // Every site device starts as a planned row, because nothing has been reported yet.
    Site() { SiteFile::openBytes(site, u"/tmp"_s, table, users, common); }

    // Returns the row given by applyReport. The defaults are chosen to differ from the site: a row
    // still called "Hall" after a report has kept the site's name, and the serial "new" shows that
    // the identity came from the device.
    int report(DeviceType kind, const QString &mac, const QString &address, qint64 at = 1000,
               const QString &name = u"factory name"_s)
    {
        DeviceIdentity identity;
        identity.kind = kind;
        identity.mac = mac;
        identity.address = address;
        identity.name = name;
        identity.serial = u"new"_s;
        identity.versionMajor = 85;
        // Times are plain numbers compared with the limit given to removeRowsReportedBefore(), so
        // a report at 1000 is older than a limit of 2000.
        identity.lastSeen = at;
        return table.applyReport(identity);
    }
    // Gives the first row with the name, or -1 if there is none. Devices reported with the default
    // name cannot be mistaken for a site row.
    int rowNamed(const QString &name) const
    {
        for (int row = 0; row < table.rowCount(); ++row) {
            if (table.record(row).name == name)
                return row;
        }
        return -1;
    }
    // Turns row numbers into names, so the expectations do not depend on where rows stand in the
    // table.
    QStringList names(const QList<int> &rows) const
    {
        QStringList names;
        for (int row : rows)
            names.append(table.record(row).name);
        return names;
    }
};

struct Report
{
    DeviceType kind;
    QString mac;
    QString address;
};

} // namespace

// Makes the type known to Qt's meta-type system, which the test's data columns use. The macro has
// to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Report)

void TestSiteMatch::reports_data()
{
    // The reports are applied in the order listed. The next three columns expect site names in row
    // order, while the last two are only counts.
    QTest::addColumn<QList<Report>>("reports");
    QTest::addColumn<QStringList>("unanswered");
    QTest::addColumn<QStringList>("moved");
    QTest::addColumn<QStringList>("otherKind");
    QTest::addColumn<int>("outside");
    QTest::addColumn<int>("replacements");

    const QString evac = u"02:00:00:00:00:01"_s;
    QTest::newRow("nothing answered")
            << QList<Report>{} << QStringList{u"Hall"_s, u"Amp"_s, u"Gate"_s, u"Desk"_s}
            << QStringList() << QStringList() << 0 << 0;
    QTest::newRow("where the site says") << QList<Report>{{DeviceType::Evac, evac, u"10.0.0.1"_s}}
                                         << QStringList{u"Amp"_s, u"Gate"_s, u"Desk"_s}
                                         << QStringList() << QStringList() << 0 << 0;
    // The match goes by MAC, so Hall counts as answered and is listed as moved because its address
    // is no longer the site's.
    QTest::newRow("from another address") << QList<Report>{{DeviceType::Evac, evac, u"10.0.0.50"_s}}
                                          << QStringList{u"Amp"_s, u"Gate"_s, u"Desk"_s}
                                          << QStringList{u"Hall"_s} << QStringList() << 0 << 0;
    // The address is Amp's but the MAC is not, so Amp stays unanswered and the device gets a row
    // outside the site. As the kind is the same, the pair is offered as one replacement.
    QTest::newRow("another device of the kind at a planned row's address")
            << QList<Report>{{DeviceType::Booster, u"02:00:00:00:00:99"_s, u"10.0.0.2"_s}}
            << QStringList{u"Hall"_s, u"Amp"_s, u"Gate"_s, u"Desk"_s} << QStringList()
            << QStringList() << 1 << 1;
    // The same address again, but a Sentinel cannot take a Booster's settings, so no replacement
    // is offered.
    QTest::newRow("a device of another kind at a planned row's address")
            << QList<Report>{{DeviceType::Sentinel, u"02:00:00:00:00:98"_s, u"10.0.0.2"_s}}
            << QStringList{u"Hall"_s, u"Amp"_s, u"Gate"_s, u"Desk"_s} << QStringList()
            << QStringList() << 1 << 0;
    // Hall is listed under otherKind and not under unanswered: something replied with its MAC, but
    // the device stays in a row of its own outside the site.
    QTest::newRow("a device of another kind under a site MAC")
            << QList<Report>{{DeviceType::Sentinel, evac, u"10.0.0.1"_s}}
            << QStringList{u"Amp"_s, u"Gate"_s, u"Desk"_s} << QStringList()
            << QStringList{u"Hall"_s} << 1 << 0;
    // The first host takes the site's row. The second has the same MAC but another address, so it
    // gets a separate row outside the site and Hall does not count as moved.
    QTest::newRow("two hosts announce one site MAC")
            << QList<Report>{{DeviceType::Evac, evac, u"10.0.0.1"_s},
                             {DeviceType::Evac, evac, u"10.0.0.60"_s}}
            << QStringList{u"Amp"_s, u"Gate"_s, u"Desk"_s} << QStringList() << QStringList() << 1
            << 0;
    QTest::newRow("a device the site does not hold")
            << QList<Report>{{DeviceType::Hub, u"02:00:00:00:00:77"_s, u"10.0.0.77"_s}}
            << QStringList{u"Hall"_s, u"Amp"_s, u"Gate"_s, u"Desk"_s} << QStringList()
            << QStringList() << 1 << 0;
}

void TestSiteMatch::reports()
{
    QFETCH(QList<Report>, reports);
    QFETCH(QStringList, unanswered);
    QFETCH(QStringList, moved);
    QFETCH(QStringList, otherKind);
    QFETCH(int, outside);
    QFETCH(int, replacements);
    Site fixture;
    // Taken before any report, to show below that no report alters the settings of the site's row.
    const DeviceRecord evacBefore = fixture.table.record(fixture.rowNamed(u"Hall"_s));
    for (const Report &report : reports)
        fixture.report(report.kind, report.mac, report.address);

    const SiteMatch match = SiteMatch::of(fixture.table);
    QCOMPARE(fixture.names(match.unanswered), unanswered);
    QCOMPARE(fixture.names(match.moved), moved);
    QCOMPARE(fixture.names(match.otherKind), otherKind);
    QCOMPARE(match.outside.size(), outside);
    QCOMPARE(match.replacements.size(), replacements);
    // A matched report joins one of the four site rows; only devices outside the site add rows.
    QCOMPARE(fixture.table.rowCount(), 4 + outside);

    // The site's rows keep their kind, name and settings whatever answered; a matched row takes
    // the device's identity.
    const int evac = fixture.rowNamed(u"Hall"_s);
    const DeviceRecord after = fixture.table.record(evac);
    QCOMPARE(after.kind, DeviceType::Evac);
    QCOMPARE(after.settings, evacBefore.settings);
    QVERIFY(after.site.inSite);
    // The row is still planned when nothing answered for it, and then there is no device identity
    // to check.
    if (!after.isPlanned()) {
        QCOMPARE(after.serial, u"new"_s);
        QCOMPARE(after.version, u"85"_s);
    }
    // The summary counts what was found.
    int counted = 0;
    // Column 1 of the summary holds the count of each line, and the sum has to agree with the
    // table's own number.
    for (int row = 0; row < fixture.table.summary()->rowCount(); ++row)
        counted += fixture.table.summary()->item(row, 1)->text().toInt();
    QCOMPARE(counted, fixture.table.foundRowCount());
    // Rows of the site without a matching device are not found rows. With a Sentinel under Hall's
    // MAC this gives 5 rows, less 3 unanswered, less 1 of another kind, which leaves 1.
    QCOMPARE(fixture.table.foundRowCount(),
             fixture.table.rowCount() - int(unanswered.size()) - int(otherKind.size()));
}

void TestSiteMatch::searchEndKeepsTheSite()
{
    Site fixture;
    fixture.report(DeviceType::Evac, u"02:00:00:00:00:01"_s, u"10.0.0.1"_s, 1000);
    fixture.report(DeviceType::Booster, u"02:00:00:00:00:02"_s, u"10.0.0.2"_s, 1000);
    fixture.report(DeviceType::Hub, u"02:00:00:00:00:77"_s, u"10.0.0.77"_s, 1000);
    // The next refresh begins at 2000: the Evac answers from a new address, the rest are silent.
    fixture.report(DeviceType::Evac, u"02:00:00:00:00:01"_s, u"10.0.0.70"_s, 2500);
    // Four site rows, the Hub, and a second row for the Evac at its new address. The two Evac rows
    // are not joined yet, since the old address might still answer in this search.
    QCOMPARE(fixture.table.rowCount(), 6);
    // Ends the search that began at 2000. Reports made at 1000 are now stale, and only the Evac's
    // report at 2500 still counts.
    fixture.table.removeRowsReportedBefore(2000);

    // The stale device outside the site goes; the Booster is planned again, with its settings;
    // the Evac joined its row at the new address.
    QCOMPARE(fixture.table.rowCount(), 4);
    const int amp = fixture.rowNamed(u"Amp"_s);
    QVERIFY(fixture.table.isPlanned(amp));
    QCOMPARE(fixture.table.record(amp).settingsOr<AmplifierSettings>().minPriority,
             std::optional<int>(7));
    const int evac = fixture.rowNamed(u"Hall"_s);
    QVERIFY(!fixture.table.isPlanned(evac));
    QCOMPARE(fixture.table.record(evac).address, u"10.0.0.70"_s);
    QCOMPARE(fixture.table.record(evac).settingsOr<ModuleSettings>().inputs.at(0).message.string,
             u"Leave"_s);
    QCOMPARE(SiteMatch::of(fixture.table).moved, QList<int>{evac});
}

void TestSiteMatch::replacedDeviceTakesTheSettings()
{
    Site fixture;
    // A new Booster at Amp's address with a different MAC, the usual picture after a device has
    // been swapped.
    const int found = fixture.report(DeviceType::Booster, u"02:00:00:00:00:99"_s, u"10.0.0.2"_s);
    const SiteMatch match = SiteMatch::of(fixture.table);
    QCOMPARE(match.replacements.size(), 1);
    const int amp = fixture.rowNamed(u"Amp"_s);
    QCOMPARE(match.replacements.first(), (SiteMatch::Replacement{amp, found}));
    // A device of another kind, or the site row itself, is refused.
    QCOMPARE(SiteEditing::replaceDevice(fixture.table, fixture.rowNamed(u"Hall"_s), found), -1);
    QCOMPARE(SiteEditing::replaceDevice(fixture.table, amp, amp), -1);

    // A refusal gives -1. The site has one reference to Amp's MAC, in the Evac's input, which
    // agrees with the 1 returned here.
    QCOMPARE(SiteEditing::replaceDevice(fixture.table, amp, found), 1);
    // Five rows become four, because the found device's row is merged into the site's row.
    QCOMPARE(fixture.table.rowCount(), 4);
    // Looked up again because rows have shifted. The name Amp has to survive although the device
    // reported another one.
    const DeviceRecord replaced = fixture.table.record(fixture.rowNamed(u"Amp"_s));
    QCOMPARE(replaced.mac, u"02:00:00:00:00:99"_s);
    QVERIFY(!replaced.isPlanned());
    QCOMPARE(replaced.settingsOr<AmplifierSettings>().minPriority, std::optional<int>(7));
    // The Evac's input plays on the new amplifier.
    QCOMPARE(fixture.table.record(fixture.rowNamed(u"Hall"_s))
                     .settingsOr<ModuleSettings>()
                     .inputs.at(0)
                     .settings.boosters,
             QStringList{u"02:00:00:00:00:99"_s});
    QVERIFY(SiteMatch::of(fixture.table).outside.isEmpty());
}

void TestSiteMatch::macReferences_data()
{
    QTest::addColumn<RowSettings>("settings");
    QTest::addColumn<RowSettings>("expected");
    QTest::addColumn<int>("changed");
    // The same two strings are written out in macReferences(), so they have to be changed in both
    // places.
    const QString old = u"old"_s;
    const QString now = u"new"_s;

    // Puts the old MAC in each of the seven places filled here: amplifiers, call point relay,
    // microphones, alert devices, notification target, expander target and ISS zones. Each counts
    // once, which gives 7. The list that already had the new MAC counts once too and ends with a
    // single entry.
    ModuleSettings module;
    module.inputs.resize(2);
    module.inputs[0].settings.boosters = {u"a"_s, old};
    module.inputs[1].settings.relayCallpointMac = old;
    module.microphoneDevices = {old};
    module.alertDevices = {old, now}; // named both: the new one once
    module.remoteNotifications = {OutpostRemoteData{old, 5, {}}};
    module.expanderTarget = old;
    module.iss.reactions = {ConfIssIntegrationData{}};
    module.iss.reactions[0].zones = {old};
    // Starts as a copy, so any field not changed below has to come out untouched.
    ModuleSettings moduleNow = module;
    moduleNow.inputs[0].settings.boosters = {u"a"_s, now};
    moduleNow.inputs[1].settings.relayCallpointMac = now;
    moduleNow.microphoneDevices = {now};
    moduleNow.alertDevices = {now};
    moduleNow.remoteNotifications[0].targetMac = now;
    moduleNow.expanderTarget = now;
    moduleNow.iss.reactions[0].zones = {now};
    QTest::newRow("modules") << RowSettings(module) << RowSettings(moduleNow) << 7;

    // One reference in the queue and one as the control device make 2. The new MAC has to take the
    // old one's place in the queue, after "a".
    CallpointDevice callpoint;
    callpoint.consoleQueue = {u"a"_s, old};
    callpoint.controlDevice = old;
    CallpointDevice callpointNow = callpoint;
    callpointNow.consoleQueue = {u"a"_s, now};
    callpointNow.controlDevice = now;
    QTest::newRow("call point") << RowSettings(callpoint) << RowSettings(callpointNow) << 2;

    AssistDevice assist;
    assist.consoleQueue = {old};
    AssistDevice assistNow;
    assistNow.consoleQueue = {now};
    QTest::newRow("assist") << RowSettings(assist) << RowSettings(assistNow) << 1;

    SentinelDevice sentinel;
    sentinel.controlDevice = old;
    SentinelDevice sentinelNow;
    sentinelNow.controlDevice = now;
    QTest::newRow("line watch") << RowSettings(sentinel) << RowSettings(sentinelNow) << 1;

    // The microphone list names another device and has to stay as it is, so only the launch and
    // alert lists count.
    CivdefSettings civdef;
    civdef.launchDevices = {old};
    civdef.microphoneDevices = {u"b"_s};
    civdef.alertDevices = {old};
    CivdefSettings civdefNow = civdef;
    civdefNow.launchDevices = {now};
    civdefNow.alertDevices = {now};
    QTest::newRow("civil-emergency interface")
            << RowSettings(civdef) << RowSettings(civdefNow) << 2;

    // These settings hold no MAC of another device, so the count is 0 and they must compare equal
    // afterwards.
    AmplifierSettings amplifier;
    amplifier.minPriority = 3;
    QTest::newRow("amplifier: nothing to change")
            << RowSettings(amplifier) << RowSettings(amplifier) << 0;
}

void TestSiteMatch::macReferences()
{
    QFETCH(RowSettings, settings);
    QFETCH(RowSettings, expected);
    QFETCH(int, changed);
    // The settings are changed in place and the number of references replaced is returned, so both
    // have to be checked.
    QCOMPARE(replaceMacReferences(settings, u"old"_s, u"new"_s), changed);
    QVERIFY(settings == expected);
}

void TestSiteMatch::workListIsTheSite()
{
    Site fixture;
    fixture.report(DeviceType::Evac, u"02:00:00:00:00:01"_s, u"10.0.0.1"_s);
    // Outside the site, the Hub has a row in the table but must not get into the work list.
    const int stranger = fixture.report(DeviceType::Hub, u"02:00:00:00:00:77"_s, u"10.0.0.77"_s);
    WorkList workList = buildWorkList(fixture.table, false, {});
    QCOMPARE(workList.rows.size(), 4); // the site's rows, planned ones with them
    QVERIFY(!workList.rowNumbers().contains(stranger));
    // Selected, a device outside the site is still left out.
    QCOMPARE(buildWorkList(fixture.table, true, {stranger}).rows.size(), 0);
    // Nothing is known of a planned device's software: it is not judged.
    QVERIFY(!classifyWorkList(fixture.table, workList).oldProtocol);

    // The row is given twice and still counts once, so a repeated selection does no harm.
    QCOMPARE(SiteEditing::addToSite(fixture.table, {stranger, stranger}), 1);
    workList = buildWorkList(fixture.table, false, {});
    QCOMPARE(workList.rows.size(), 5);
    QVERIFY(SiteMatch::of(fixture.table).outside.isEmpty());
}

void TestSiteMatch::clearingAndClosing()
{
    Site fixture;
    fixture.report(DeviceType::Evac, u"02:00:00:00:00:01"_s, u"10.0.0.1"_s);
    fixture.report(DeviceType::Hub, u"02:00:00:00:00:77"_s, u"10.0.0.77"_s);
    // "Clear" empties what was found; the site stays, planned.
    fixture.table.clearDevices();
    // The Hub's row goes, and the Evac's row falls back to being planned instead of disappearing.
    QCOMPARE(fixture.table.rowCount(), 4);
    for (int row = 0; row < 4; ++row)
        QVERIFY(fixture.table.isPlanned(row));
    // The summary counts found devices, and after clearing there are none.
    QCOMPARE(fixture.table.summary()->rowCount(), 0);

    // Closed, the planned rows go and a device found stays, with its settings but no site.
    fixture.report(DeviceType::Evac, u"02:00:00:00:00:01"_s, u"10.0.0.1"_s);
    // The Evac was reported again just before, so its row is the only one with a device behind it
    // and the only one to stay.
    fixture.table.setSiteOpen(false);
    QCOMPARE(fixture.table.rowCount(), 1);
    QVERIFY(!fixture.table.isInSite(0));
    QVERIFY(fixture.table.record(0).hasSettings());
    // Without a site, a report at the address takes the row as it always did.
    fixture.report(DeviceType::Booster, u"02:00:00:00:00:55"_s, u"10.0.0.1"_s);
    // The new device has another MAC and another kind, yet it takes over the row at that address.
    // With the site open, the same report would have added a row outside the site.
    QCOMPARE(fixture.table.rowCount(), 1);
    QCOMPARE(fixture.table.kindOf(0), DeviceType::Booster);
}

// A core application is enough, as the tests need no window. The moc file included below belongs
// to the Q_OBJECT class defined in this source file.
QTEST_GUILESS_MAIN(TestSiteMatch)
#include "tst_site_match.moc"
