/*
 * Exercises the device table model through its public calls: device reports and fake entries go in
 * as rows, and the tests read the outcome back as cell texts, item roles, flags, signals and
 * counts in the summary model. Work lists, version flags and commands derived from a table are
 * checked too, as is the parser of the fake device list. Tests that need a table build their own
 * and mostly fill it with report(), which derives serial, MAC and key from the address. QTest
 * pairs each data-driven test with the slot of the same name ending in _data and runs it once per
 * row.
 */
#include "core/devices/device_table_model.h"
#include "core/devices/fake_devices.h"
#include "core/devices/work_list.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace DeviceTable;
using Enums::DeviceType;

namespace {

// Builds the report of one device. Serial, MAC and key follow from the address, so two reports
// with one address describe the same device, and a test that wants a clash, such as two rows with
// one MAC, has to overwrite the field itself.
DeviceIdentity report(DeviceType kind, const QString &address, quint16 major = 85,
                      quint16 minor = 0, const QString &name = {}, const QString &hash = {})
{
    DeviceIdentity identity;
    identity.kind = kind;
    identity.address = address;
    identity.versionMajor = major;
    identity.versionMinor = minor;
    identity.serial = u"S-"_s + address.section(u'.', -1);
    identity.mac = u"02:00:00:00:00:"_s + address.section(u'.', -1).rightJustified(2, u'0');
    identity.name = name;
    identity.configHash = hash;
    identity.publicKey = "key of " + address.toLatin1();
    // A fixed time keeps the expected values constant. Tests about age or about a later report set
    // their own value.
    identity.lastSeen = 1000;
    return identity;
}

// Asks the model's flags, as a view does before it opens an editor, so the answer covers what a
// user could do and not what setData() would accept.
bool editable(const DeviceTableModel &table, int row, Column column)
{
    return table.flags(table.index(row, column)).testFlag(Qt::ItemIsEditable);
}

// The item data of a row's Type cell, as a reader of the table as an item model finds it.
QVariant slot(const DeviceTableModel &table, int row, Role role)
{
    return table.data(table.index(row, TypeColumn), role);
}

// The mark of a row's Mac cell as a view shows it: its tool tip and colour.
QString macMark(const DeviceTableModel &table, int row)
{
    const QModelIndex cell = table.index(row, MacColumn);
    // Tool tip and colour are joined in one string so that a change in either shows up in a single
    // comparison. A cell without a colour yields a default brush, which reads as black, so the
    // string ends in #000000.
    return cell.data(Qt::ToolTipRole).toString() + u'|'
            + cell.data(Qt::ForegroundRole).value<QBrush>().color().name();
}

} // namespace

// The class has no fields, so a test hands nothing to the next one through it. The _data names
// must match their tests exactly, because QTest finds the pairs by name.
class TestDeviceTableModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest calls this before each test and before each data row. The choice of type names
    // outlives a table, and reportMakesRow() switches it to Russian, so without the reset later
    // checks for texts such as "Evac" would depend on the order of the tests.
    void init() { chooseDeviceTypeNames(u"en_US"_s); }
    void rolesAreTheDocumentedNumbers();
    void reportMakesRow();
    void versionColour_data();
    void versionColour();
    void kindColumns_data();
    void kindColumns();
    void laterReportKeepsUserData();
    void summaryCountsDevices();
    void fakeDevices();
    void fakeDeviceOverRealRowStaysReal();
    void fakeListParsing_data();
    void fakeListParsing();
    void staleRowsAreRemoved();
    void passwordFollowsTheConfiguration();
    void filter_data();
    void filter();
    void deleteKeepsPosition();
    void workList();
    void workListSurvivesSorting();
    void sortedTableKeepsItsOrder();
    void tableCommands_data();
    void tableCommands();
    void classification_data();
    void classification();
    void expanderTargets();
    void indexesFollowTheRows_data();
    void indexesFollowTheRows();
    void peerLookup();
    void operationFailureMarks();
    void sharedMacMarksReachEveryRow_data();
    void sharedMacMarksReachEveryRow();
};

void TestDeviceTableModel::rolesAreTheDocumentedNumbers()
{
    // The numbers are pinned because a role inserted in the middle of the enum would silently
    // shift those after it. The first one equals Qt::UserRole, 256, where roles of an application
    // may begin.
    QCOMPARE(int(LastReportRole), 256);
    QCOMPARE(int(ExchangedKeyRole), 258);
    QCOMPARE(int(InputsRole), 259);
    QCOMPARE(int(IssPersonnelRenamesRole), 271);
    QCOMPARE(int(CivdefSendFileRole), 279);
    QCOMPARE(int(DeskOrTargetRole), 281);
    DeviceTableModel table;
    QCOMPARE(table.columnCount(), 10);
    // The column is given as a bare 8 and not by its enumerator, so moving a column in the enum is
    // noticed here.
    QCOMPARE(table.headerData(8, Qt::Horizontal).toString(), u"Min. pr/Hidden calls"_s);
}

void TestDeviceTableModel::reportMakesRow()
{
    DeviceTableModel table;
    const DeviceIdentity evac = report(DeviceType::Evac, u"10.0.0.5"_s, 85, 0, u"Hall"_s);
    // applyReport() returns the row the report ended up in; many tests below rely on that number.
    QCOMPARE(table.applyReport(evac), 0);
    QCOMPARE(table.textOf(0, TypeColumn), u"Evac"_s);
    QCOMPARE(table.textOf(0, VersionColumn), u"85"_s);
    QCOMPARE(table.textOf(0, SerialColumn), u"S-5"_s);
    QCOMPARE(table.textOf(0, AddressColumn), u"10.0.0.5"_s);
    QCOMPARE(table.textOf(0, MacColumn), u"02:00:00:00:00:05"_s);
    QCOMPARE(table.textOf(0, NameColumn), u"Hall"_s);
    // The report's lastSeen and publicKey arrive as lastReport and announcedKey. The time must
    // read the same from the record and through the role.
    QCOMPARE(table.record(0).lastReport, 1000);
    QCOMPARE(table.record(0).announcedKey, QByteArray("key of 10.0.0.5"));
    QCOMPARE(slot(table, 0, LastReportRole).toLongLong(), 1000);
    QCOMPARE(table.kindOf(0), DeviceType::Evac);

    QVERIFY(editable(table, 0, NameColumn));
    // The address comes from the device and is what a later report is matched by, so the user may
    // not type over it.
    QVERIFY(!editable(table, 0, AddressColumn));
    QVERIFY(!editable(table, 0, ConfigPassColumn)); // no configuration yet
    QCOMPARE(table.data(table.index(0, ConfigPassColumn), Qt::ToolTipRole).toString(),
             u"Password for current configuraion. Leave blank if no password."_s);

    // The Russian system locale shows display names; the kind still reads back.
    chooseDeviceTypeNames(u"ru_RU"_s);
    table.applyReport(report(DeviceType::Outpost, u"10.0.0.6"_s, 85, 0, {}, u"h1"_s));
    // Only the new row is compared with the display name here. kindOf() has to give Outpost
    // although the cell may no longer hold the English text.
    QCOMPARE(table.textOf(1, TypeColumn), deviceTypeDisplayName(DeviceType::Outpost));
    QCOMPARE(table.kindOf(1), DeviceType::Outpost);
    // This report carried a hash, "h1", while the one for row 0 had none: that is the whole
    // difference between a password cell that can be edited and one that cannot.
    QVERIFY(editable(table, 1, ConfigPassColumn));
    QCOMPARE(table.findRowByMac(u"02:00:00:00:00:06"_s), 1);
    // An address no row has gives -1, which callers must tell apart from row 0.
    QCOMPARE(table.findRowByAddress(u"10.0.0.7"_s), -1);
}

void TestDeviceTableModel::versionColour_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<bool>("red");
    // Red marks a version that differs from 85.0 in either direction: 85.1 is as red as 84. The
    // minor number counts although the cell may leave it out, as with 55.3.
    QTest::newRow("85.0") << 85 << 0 << false;
    QTest::newRow("85.1") << 85 << 1 << true;
    QTest::newRow("84") << 84 << 0 << true;
    QTest::newRow("55.3 shown as 55") << 55 << 3 << true;
}

void TestDeviceTableModel::versionColour()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(bool, red);
    DeviceTableModel table;
    table.applyReport(report(DeviceType::Hub, u"10.0.0.1"_s, quint16(major), quint16(minor)));
    // Without a mark the role gives an invalid variant, which converts to a default black brush.
    // The comparison with red then yields false, so one expression serves both the red and the
    // plain rows.
    QCOMPARE(table.data(table.index(0, VersionColumn), Qt::ForegroundRole).value<QBrush>().color()
                     == QColor(Qt::red),
             red);
    // A later report at 85.0 takes the red away again.
    table.applyReport(report(DeviceType::Hub, u"10.0.0.1"_s));
    // The role must be empty again, not merely another colour, so that the view falls back to its
    // own text colour.
    QVERIFY(!table.data(table.index(0, VersionColumn), Qt::ForegroundRole).isValid());
}

void TestDeviceTableModel::kindColumns_data()
{
    QTest::addColumn<DeviceType>("kind");
    QTest::addColumn<bool>("expanderTargets");
    QTest::newRow("Booster") << DeviceType::Booster << false;
    QTest::newRow("Callpoint") << DeviceType::Callpoint << false;
    QTest::newRow("Assist") << DeviceType::AssistPanel << false;
    // Expander is the one kind of these five that offers a list of targets in its Priority cell.
    QTest::newRow("Expander") << DeviceType::Expander << true;
    QTest::newRow("Hub") << DeviceType::Hub << false;
}

void TestDeviceTableModel::kindColumns()
{
    QFETCH(DeviceType, kind);
    QFETCH(bool, expanderTargets);
    DeviceTableModel table;
    table.applyReport(report(kind, u"10.0.0.3"_s));
    QVERIFY(table.index(0, PriorityColumn).isValid());
    QVERIFY(!editable(table, 0, PriorityColumn));
    QVERIFY(table.index(0, SettingsColumn).isValid());
    // The role is valid even though no outpost is in the table: an expander has a list, if an
    // empty one, while the other kinds have none at all.
    QCOMPARE(table.data(table.index(0, PriorityColumn), ExpanderTargetsRole).isValid(),
             expanderTargets);
}

void TestDeviceTableModel::laterReportKeepsUserData()
{
    DeviceTableModel table;
    table.applyReport(report(DeviceType::Evac, u"10.0.0.5"_s));
    table.setData(table.index(0, NameColumn), u"Typed by the user"_s);
    // Settings are changed through update(), which hands the record to the function. settingsFor()
    // gives access for writing; settingsOr() below reads from a const record.
    table.update(0, [](DeviceRecord &record) {
        record.settingsFor<ModuleSettings>().workMode = EvacDevice::WorkMode::InputOpen;
    });
    table.setExchangedKey(0, QByteArray("exchanged"));
    table.setData(table.index(0, SettingsColumn), u"+"_s);

    DeviceIdentity again = report(DeviceType::Evac, u"10.0.0.5"_s, 85, 0, {}, u"abc"_s);
    // The announced key is replaced by the later report, whereas the key stored by
    // setExchangedKey() must survive it. The two are separate fields for that reason.
    again.publicKey = "new key";
    again.lastSeen = 2000;
    // The same address leads back to row 0, and the row count stays at 1. The report has an empty
    // name, which must not wipe out the one the user typed.
    QCOMPARE(table.applyReport(again), 0);
    QCOMPARE(table.rowCount(), 1);
    QCOMPARE(table.textOf(0, NameColumn), u"Typed by the user"_s);
    QCOMPARE(table.record(0).settingsOr<ModuleSettings>().workMode,
             EvacDevice::WorkMode::InputOpen);
    QCOMPARE(table.record(0).exchangedKey, QByteArray("exchanged"));
    QCOMPARE(table.record(0).announcedKey, QByteArray("new key"));
    QCOMPARE(table.textOf(0, SettingsColumn), u"+"_s);
    QCOMPARE(table.textOf(0, ConfigHashColumn), u"abc"_s);
    // The first report had no hash; the arrival of "abc" is what opens the password cell.
    QVERIFY(editable(table, 0, ConfigPassColumn));

    // A name in the report replaces the cell; the hash going away leaves the pass editable.
    table.applyReport(report(DeviceType::Evac, u"10.0.0.5"_s, 85, 0, u"From device"_s));
    QCOMPARE(table.textOf(0, NameColumn), u"From device"_s);
    QVERIFY(editable(table, 0, ConfigPassColumn));
}

// The summary counts devices in the table, not reports: a device heard by two searches counts
// once, a removed or changed row leaves the count.
void TestDeviceTableModel::summaryCountsDevices()
{
    // Five reports come from three addresses: .5 and .7 are Evac, .6 is a Hub. The summary
    // therefore has two rows, Evac with 2 and Hub with 1, the name in column 0 and the count in
    // column 1.
    DeviceTableModel table;
    table.applyReport(report(DeviceType::Evac, u"10.0.0.5"_s));
    table.applyReport(report(DeviceType::Evac, u"10.0.0.5"_s)); // the same device again
    table.applyReport(report(DeviceType::Evac, u"10.0.0.7"_s));
    table.applyReport(report(DeviceType::Evac, u"10.0.0.7"_s));
    table.applyReport(report(DeviceType::Hub, u"10.0.0.6"_s));
    QStandardItemModel *summary = table.summary();
    QCOMPARE(summary->rowCount(), 2);
    QCOMPARE(summary->item(0, 0)->text(), u"Evac"_s);
    QCOMPARE(summary->item(0, 1)->text(), u"2"_s);
    QCOMPARE(summary->item(1, 1)->text(), u"1"_s);
    // Another kind at an address: moved over; a removed row: gone from the count.
    table.applyReport(report(DeviceType::Hub, u"10.0.0.7"_s));
    // Address .7 turned from Evac to Hub, so one is taken from the first count and added to the
    // second: 2 and 1 become 1 and 2.
    QCOMPARE(summary->item(0, 1)->text(), u"1"_s);
    QCOMPARE(summary->item(1, 1)->text(), u"2"_s);
    table.removeRowKeepingPosition(table.findRowByAddress(u"10.0.0.5"_s));
    // The last Evac is gone, and its summary row goes with it instead of staying at 0, which moves
    // Hub up to row 0.
    QCOMPARE(summary->rowCount(), 1);
    QCOMPARE(summary->item(0, 0)->text(), u"Hub"_s);
    QCOMPARE(summary->item(0, 1)->text(), u"2"_s);
    table.applyReport(report(DeviceType::Evac, u"10.0.0.5"_s));
    // The summary is for display: its count cells can be neither selected nor edited.
    QVERIFY(!summary->item(0, 1)->isSelectable());
    QVERIFY(!summary->item(0, 1)->isEditable());
    // Clearing the devices must empty the summary too, since it is a model of its own that does
    // not follow the table's rows by itself.
    table.clearDevices();
    QCOMPARE(table.rowCount(), 0);
    QCOMPARE(summary->rowCount(), 0);
}

void TestDeviceTableModel::fakeDevices()
{
    DeviceTableModel table;
    QCOMPARE(table.addFakeDevice(
                     {u"Booster"_s, u"F1"_s, u"10.0.0.9"_s, u"aa:bb:cc:dd:ee:ff"_s, u"Fake amp"_s},
                     5),
             0);
    // A fake entry shows "85.0" where a reported device at the same version shows "85".
    QCOMPARE(table.textOf(0, VersionColumn), u"85.0"_s);
    QCOMPARE(table.textOf(0, ConfigHashColumn), u"FAKE DEV"_s);
    QCOMPARE(table.textOf(0, NameColumn), u"Fake amp"_s);
    QVERIFY(table.isFake(0));
    // The hash cell is filled here, which for a reported device would open the password cell. For
    // a fake one it stays closed.
    QVERIFY(!editable(table, 0, ConfigPassColumn));
    QCOMPARE(table.kindOf(0), DeviceType::Booster);
    // Nothing was announced by a device, so there is no key.
    QVERIFY(table.record(0).announcedKey.isEmpty());

    table.addFakeDevice({u"Civdef"_s, u"F2"_s, u"10.0.0.10"_s, u"aa:bb:cc:dd:ee:01"_s, QString()},
                        5);
    // A fake Civdef starts with sendFile set to true. The comparison is with an engaged optional,
    // so a value left unset would fail as well.
    QCOMPARE(table.record(1).settingsOr<CivdefSettings>().sendFile, std::optional<bool>(true));
    QCOMPARE(table.summary()->rowCount(), 2);
}

void TestDeviceTableModel::fakeDeviceOverRealRowStaysReal()
{
    DeviceTableModel table;
    table.applyReport(report(DeviceType::Evac, u"10.0.0.9"_s));
    // The fake entry uses the address of the reported Evac, so it lands in that row and adds none.
    table.addFakeDevice({u"Booster"_s, u"F1"_s, u"10.0.0.9"_s, u"aa:bb:cc:dd:ee:ff"_s, u"Fake"_s},
                        5);
    QCOMPARE(table.rowCount(), 1);
    QVERIFY(!table.isFake(0));
    // The hash text is overwritten, yet isFake() says no: a row's being fake cannot be judged by
    // this text.
    QCOMPARE(table.textOf(0, ConfigHashColumn), u"FAKE DEV"_s);
}

void TestDeviceTableModel::fakeListParsing_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QStringList>("names");
    // Four blanks separate the fields kind, serial, address and MAC from the name. The name takes
    // the rest of the line, so "Amp one" keeps its own blank.
    QTest::newRow("plain") << QByteArray("Booster S1 10.0.0.9 00:11:22:33:44:55 Amp one\n")
                           << QStringList{u"Amp one"_s};
    QTest::newRow("comments, empty lines and short lines are skipped")
            << QByteArray("# kind serial ip mac name\n\nEvac S2 10.0.0.2\nHub S3 10.0.0.3 m n\n")
            << QStringList{u"n"_s};
    QTest::newRow("two blanks make an empty field")
            << QByteArray("Hub  10.0.0.3 m name\n") << QStringList{u"name"_s};
    QTest::newRow("carriage return stays in the name")
            << QByteArray("Hub S 10.0.0.3 m name\r\n") << QStringList{u"name\r"_s};
    QTest::newRow("ends at a zero byte")
            << QByteArray("Hub S 10.0.0.3 m a\n\0Hub S 10.0.0.4 m b\n", 39) << QStringList{u"a"_s};
    // The blank after the MAC counts as the separator of an empty name, so the line has its five
    // fields and is kept.
    QTest::newRow("empty name") << QByteArray("Hub S 10.0.0.3 m \n") << QStringList{QString()};
}

void TestDeviceTableModel::fakeListParsing()
{
    QFETCH(QByteArray, contents);
    QFETCH(QStringList, names);
    const QList<FakeDevice> devices = FakeDevices::parse(contents);
    QStringList parsed;
    for (const FakeDevice &device : devices)
        parsed.append(device.name);
    QCOMPARE(parsed, names);
    // Applies to the row with two blanks alone; the other rows expect other names.
    if (names == QStringList{u"name"_s} && contents.startsWith("Hub  "))
        QCOMPARE(devices.first().serial, QString());
    // A file that cannot be opened gives an empty list, the same as a file without devices.
    QVERIFY(FakeDevices::readFile(u"/nonexistent/fakedevs.txt"_s).isEmpty());
}

void TestDeviceTableModel::staleRowsAreRemoved()
{
    DeviceTableModel table;
    for (int i = 1; i <= 4; ++i) {
        DeviceIdentity identity = report(DeviceType::Hub, u"10.0.0.%1"_s.arg(i));
        identity.lastSeen = i * 100;
        table.applyReport(identity);
    }
    QCOMPARE(table.removeRowsReportedBefore(250), 2);
    QCOMPARE(table.rowCount(), 2);
    QCOMPARE(table.textOf(0, AddressColumn), u"10.0.0.3"_s);
}

void TestDeviceTableModel::passwordFollowsTheConfiguration()
{
    DeviceTableModel table;
    table.applyReport(report(DeviceType::Evac, u"10.0.0.1"_s, 85, 0, {}, u"same"_s));
    table.applyReport(report(DeviceType::Desk, u"10.0.0.2"_s, 85, 0, {}, u"same"_s));
    table.applyReport(report(DeviceType::Hub, u"10.0.0.3"_s, 85, 0, {}, u"other"_s));
    // Set on row 1, the password must also reach row 0, which has the same hash "same", though it
    // is another kind of device. Row 2 has the hash "other" and stays blank.
    table.setConfigPassword(1, u"secret"_s);
    QCOMPARE(table.textOf(0, ConfigPassColumn), u"secret"_s);
    QCOMPARE(table.textOf(1, ConfigPassColumn), u"secret"_s);
    QCOMPARE(table.textOf(2, ConfigPassColumn), QString());
}

void TestDeviceTableModel::filter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shown");
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("capitals match a lower-case name") << u"LOBBY"_s << true;
    QTest::newRow("address") << u"0.0.5"_s << true;
    QTest::newRow("mac") << u"00:05"_s << true;
    QTest::newRow("type") << u"eva"_s << true;
    QTest::newRow("config hash is not searched") << u"hash"_s << false;
}

void TestDeviceTableModel::filter()
{
    QFETCH(QString, text);
    QFETCH(bool, shown);
    DeviceTableModel table;
    // The name is lower case and the hash is "hash", a word that occurs in no other cell of the
    // row, so a match on it could come from the hash column alone.
    table.applyReport(report(DeviceType::Evac, u"10.0.0.5"_s, 85, 0, u"lobby"_s, u"hash"_s));
    QCOMPARE(table.rowMatchesFilter(0, text), shown);
}

void TestDeviceTableModel::deleteKeepsPosition()
{
    DeviceTableModel table;
    for (int i = 1; i <= 3; ++i)
        table.applyReport(report(DeviceType::Hub, u"10.0.0.%1"_s.arg(i)));
    QCOMPARE(table.removeRowKeepingPosition(1), 1);
    QCOMPARE(table.textOf(1, AddressColumn), u"10.0.0.3"_s);
    QCOMPARE(table.removeRowKeepingPosition(1), 0); // the last row went: the one before
    // No row is left to select, so the answer is -1. Calling it once more on the empty table must
    // give -1 too and do no harm.
    QCOMPARE(table.removeRowKeepingPosition(0), -1);
    QCOMPARE(table.removeRowKeepingPosition(0), -1);
}

void TestDeviceTableModel::workList()
{
    DeviceTableModel table;
    table.applyReport(report(DeviceType::Outpost, u"10.0.0.1"_s));
    table.applyReport(report(DeviceType::Hub, u"10.0.0.2"_s));
    table.applyReport(report(DeviceType::Outpost, u"10.0.0.3"_s));

    // With false as the second argument the selection {1} is ignored and the list covers the whole
    // table.
    WorkList all = buildWorkList(table, false, {1});
    QCOMPARE(all.rowNumbers(), (QList<int>{0, 1, 2}));
    // The flag looks at the rows in the list, not at the table: rows 0 and 2 are both outposts,
    // while the selection below takes in just one of them.
    QVERIFY(all.severalOutposts);
    const WorkList selected = buildWorkList(table, true, {2, 1});
    // The order of the selection is kept, 2 before 1, and not changed to the order of the table.
    QCOMPARE(selected.rowNumbers(), (QList<int>{2, 1}));
    QVERIFY(!selected.severalOutposts);
    // An empty selection means the whole table, so asking for selected rows without having any
    // does not give an empty list.
    QCOMPARE(buildWorkList(table, true, {}).rowNumbers(), (QList<int>{0, 1, 2}));
}

void TestDeviceTableModel::workListSurvivesSorting()
{
    DeviceTableModel table;
    table.applyReport(report(DeviceType::Hub, u"10.0.0.3"_s));
    table.applyReport(report(DeviceType::Hub, u"10.0.0.1"_s));
    table.applyReport(report(DeviceType::Hub, u"10.0.0.2"_s));
    // The list is made for row 0, which holds 10.0.0.3. It has to follow that device and not the
    // number.
    const WorkList list = buildWorkList(table, true, {0});
    table.sort(AddressColumn);
    // Sorting by address gives .1, .2, .3, so the device is now in row 2. Removing row 0 then
    // moves it to 1, and removing that row empties the list.
    QCOMPARE(list.rowNumbers(), QList<int>{2});
    QCOMPARE(table.textOf(list.rowNumbers().first(), AddressColumn), u"10.0.0.3"_s);
    table.removeRow(0);
    QCOMPARE(list.rowNumbers(), QList<int>{1});
    table.removeRow(1);
    QVERIFY(list.rowNumbers().isEmpty());
}

// Once sorted, a report puts its row in place at once, as a stable sort would (after the rows it
// ties with); an edit moves its row only when the event loop turns, so that rows handled by
// number meanwhile stay where they are.
void TestDeviceTableModel::sortedTableKeepsItsOrder()
{
    DeviceTableModel table;
    // Created before the first row is added, the tester watches the insertions and moves that
    // follow and reports a breach of the model rules as a failure of this test.
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const auto names = [&table] {
        QStringList texts;
        for (int row = 0; row < table.rowCount(); ++row)
            texts.append(table.textOf(row, NameColumn));
        return texts;
    };
    table.applyReport(report(DeviceType::Hub, u"10.0.0.1"_s, 85, 0, u"c"_s));
    table.applyReport(report(DeviceType::Evac, u"10.0.0.2"_s, 85, 0, u"a"_s));
    table.sort(TypeColumn);
    QCOMPARE(names(), (QStringList{u"a"_s, u"c"_s}));
    // A second Hub ties with "c" and goes behind it, to row 2. The Desk that follows sorts before
    // Evac, so it lands in row 0 and pushes the others down.
    QCOMPARE(table.applyReport(report(DeviceType::Hub, u"10.0.0.3"_s, 85, 0, u"b"_s)), 2);
    QCOMPARE(table.applyReport(report(DeviceType::Desk, u"10.0.0.4"_s, 85, 0, u"d"_s)), 0);
    QCOMPARE(names(), (QStringList{u"d"_s, u"a"_s, u"c"_s, u"b"_s}));

    table.sort(NameColumn, Qt::DescendingOrder);
    QCOMPARE(names(), (QStringList{u"d"_s, u"c"_s, u"b"_s, u"a"_s}));
    // Taken while the order is d, c, b, a, so the first entry stands for the device named "d". The
    // check near the end depends on this.
    const WorkList all = buildWorkList(table, false, {});
    // A report with a new name moves its row at once.
    QCOMPARE(table.applyReport(report(DeviceType::Evac, u"10.0.0.2"_s, 85, 0, u"e"_s)), 0);
    QCOMPARE(names(), (QStringList{u"e"_s, u"d"_s, u"c"_s, u"b"_s}));
    // A typed name: the row stays until the loop turns, then takes its place.
    table.setData(table.index(3, NameColumn), u"f"_s);
    QCOMPARE(names(), (QStringList{u"e"_s, u"d"_s, u"c"_s, u"f"_s}));
    // Runs the pending move. Until then the edited row is still number 3, which is what code in
    // the middle of a loop over rows counts on.
    QCoreApplication::processEvents();
    QCOMPARE(names(), (QStringList{u"f"_s, u"e"_s, u"d"_s, u"c"_s}));
    QCOMPARE(table.findRowByAddress(u"10.0.0.3"_s), 0);
    QCOMPARE(all.rowNumbers().size(), 4); // the work list follows the moved rows
    // The device "d" has gone from row 0 to row 2, and the list still begins with it, because
    // entries keep their order while their row numbers change.
    QCOMPARE(table.textOf(all.rowNumbers().first(), NameColumn), u"d"_s);

    // Unsorted again: rows stay where they are and new ones go to the bottom.
    table.sort(-1);
    QCOMPARE(table.applyReport(report(DeviceType::Hub, u"10.0.0.5"_s, 85, 0, u"z"_s)), 4);
    // With the old descending order still in force, "z" would have gone to the top. It is last
    // because sorting is off.
    QCOMPARE(names().last(), u"z"_s);
}

void TestDeviceTableModel::classification_data()
{
    // A version is packed into one number, 85.1 as 8501, and the sign is free to carry the kind:
    // negative stands for Helm, positive for Evac.
    QTest::addColumn<QList<int>>("versions"); // major*100 + minor, Helm rows negative
    QTest::addColumn<QList<bool>>(
            "flags"); // below55, oldProtocol, downgradeMajor, downgradeMinor, outdatedMajor
    QTest::newRow("all current") << QList<int>{8500, 8500}
                                 << QList<bool>{false, false, false, false, false};
    QTest::newRow("79") << QList<int>{7900} << QList<bool>{false, true, false, false, true};
    QTest::newRow("54") << QList<int>{5400} << QList<bool>{true, true, false, false, true};
    // A device ahead by the minor number alone sets downgradeMinor and leaves downgradeMajor
    // unset; 86 does the reverse.
    QTest::newRow("85.1") << QList<int>{8501} << QList<bool>{false, false, false, true, false};
    QTest::newRow("86") << QList<int>{8600} << QList<bool>{false, false, true, false, false};
    QTest::newRow("an old Helm is not judged")
            << QList<int>{-5000, 8500} << QList<bool>{false, false, false, false, false};
}

void TestDeviceTableModel::classification()
{
    QFETCH(QList<int>, versions);
    QFETCH(QList<bool>, flags);
    DeviceTableModel table;
    for (int i = 0; i < versions.size(); ++i) {
        // The sign is dropped before the number is split, so -5000 becomes 50 and 0; the sign
        // itself picks the kind further down.
        const int version = qAbs(versions.at(i));
        table.applyReport(report(versions.at(i) < 0 ? DeviceType::Helm : DeviceType::Evac,
                                 u"10.0.0.%1"_s.arg(i + 1), quint16(version / 100),
                                 quint16(version % 100)));
    }
    const VersionFlags result = classifyWorkList(table, buildWorkList(table, false, {}));
    // The flags are listed in the order in which the data rows give them. Swapping two here would
    // compare the wrong pairs.
    QCOMPARE((QList<bool>{result.below55, result.oldProtocol, result.downgradeMajor,
                          result.downgradeMinor, result.outdatedMajor}),
             flags);
}

void TestDeviceTableModel::expanderTargets()
{
    DeviceTableModel table;
    table.applyReport(report(DeviceType::Expander, u"10.0.0.1"_s));
    table.applyReport(report(DeviceType::Outpost, u"10.0.0.2"_s));
    table.applyReport(report(DeviceType::Outpost, u"10.0.0.3"_s));
    table.applyReport(report(DeviceType::Evac, u"10.0.0.5"_s));
    // The list of targets is renewed by this call, so it comes after the reports. Only the two
    // outposts belong in it, not the Evac at .5.
    table.refreshExpanderTargets();
    const QModelIndex target = table.index(0, PriorityColumn);
    QCOMPARE(table.data(target, ExpanderTargetsRole).toStringList(),
             (QStringList{u"10.0.0.2"_s, u"10.0.0.3"_s}));
    // Nothing is chosen for the user: no target, no address shown.
    QCOMPARE(table.expanderTarget(0), QString());
    QCOMPARE(table.data(target).toString(), QString());
    QVERIFY(!slot(table, 0, DeskOrTargetRole).isValid());

    // The target is set and stored by its MAC, while the cell shows the address of the row that
    // has this MAC: :03 is shown as 10.0.0.3.
    table.setExpanderTarget(0, u"02:00:00:00:00:03"_s);
    QCOMPARE(table.expanderTarget(0), u"02:00:00:00:00:03"_s);
    QCOMPARE(slot(table, 0, DeskOrTargetRole).toString(), u"02:00:00:00:00:03"_s);
    QCOMPARE(table.data(target).toString(), u"10.0.0.3"_s);
    table.applyReport(report(DeviceType::Outpost, u"10.0.0.4"_s));
    table.sort(AddressColumn, Qt::DescendingOrder);
    table.refreshExpanderTargets();
    int expander = table.findRowByAddress(u"10.0.0.1"_s);
    // In descending order the rows run from .5 down to .1, which puts the expander last, in row 4.
    // Its target must have moved along with it.
    QCOMPARE(expander, 4);
    QCOMPARE(table.expanderTarget(expander), u"02:00:00:00:00:03"_s);
    QCOMPARE(table.textOf(expander, PriorityColumn), u"10.0.0.3"_s);

    // The target's row goes: the target stays (the row checks name it invalid), no address shows.
    table.removeRow(table.findRowByAddress(u"10.0.0.3"_s));
    table.refreshExpanderTargets();
    // The row has to be looked up again: with one row above it removed, the expander is in row 3
    // and the old number is out of date.
    expander = table.findRowByAddress(u"10.0.0.1"_s);
    QCOMPARE(expander, 3);
    QCOMPARE(table.expanderTarget(expander), u"02:00:00:00:00:03"_s);
    QCOMPARE(table.textOf(expander, PriorityColumn), QString());
    // A MAC of another kind shows no address either; an empty MAC unsets the target.
    table.setExpanderTarget(expander, u"02:00:00:00:00:05"_s);
    // The MAC ending in :05 is in the table but belongs to the Evac. Finding a row is not enough;
    // it has to be an outpost.
    QCOMPARE(table.textOf(expander, PriorityColumn), QString());
    table.setExpanderTarget(expander, QString());
    QVERIFY(!slot(table, expander, DeskOrTargetRole).isValid());
    // A console's record is no target, and is never replaced by one.
    const int desk = table.applyReport(report(DeviceType::Desk, u"10.0.0.6"_s));
    // The value 7 serves as a tracer: if setExpanderTarget() replaced the console's settings, it
    // would be lost.
    table.update(desk, [](DeviceRecord &record) {
        record.settingsFor<ModuleSettings>().responseWaitTime = 7;
    });
    QCOMPARE(table.expanderTarget(desk), QString());
    table.setExpanderTarget(desk, u"02:00:00:00:00:02"_s);
    // The role serves both kinds: for a console it carries the DeskDevice, for an expander the MAC
    // of the target.
    QCOMPARE(slot(table, desk, DeskOrTargetRole).value<DeskDevice>().responseWaitTime, 7);
    QCOMPARE(table.record(desk).settingsOr<ModuleSettings>().expanderTarget, QString());
}

namespace {

// The lookups as a plain walk over the table, to hold the indexes against.
QList<int> scan(const DeviceTableModel &table, Column column, const QString &text)
{
    // An empty text matches no row, the same rule the indexed lookups must follow. Rows are
    // gathered from top to bottom, so the result is in ascending order, and the lookups have to
    // return that order too.
    QList<int> rows;
    for (int row = 0; row < table.rowCount(); ++row) {
        if (!text.isEmpty() && table.textOf(row, column) == text)
            rows.append(row);
    }
    return rows;
}

} // namespace

void TestDeviceTableModel::indexesFollowTheRows_data()
{
    // Each case is a set of words that the test searches for, so "sort remove" does both steps,
    // the sorting first.
    QTest::addColumn<QString>("change");
    QTest::newRow("reports only") << QString();
    QTest::newRow("sorted by address") << u"sort"_s;
    QTest::newRow("sorted, then rows removed") << u"sort remove"_s;
    QTest::newRow("rows removed from the middle") << u"remove"_s;
    QTest::newRow("stale rows removed") << u"stale"_s;
    QTest::newRow("sorted, then stale rows removed from all over") << u"sort stale"_s;
    QTest::newRow("cells edited") << u"edit"_s;
    QTest::newRow("cells replaced") << u"replace"_s;
    QTest::newRow("row inserted at the top") << u"insert"_s;
    QTest::newRow("table cleared and refilled") << u"clear"_s;
}

void TestDeviceTableModel::indexesFollowTheRows()
{
    QFETCH(QString, change);
    DeviceTableModel table;
    // Beside the lookups, the signals sent by each kind of change are checked for consistency by
    // this tester.
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const auto fill = [&](int from, int to) {
        for (int i = from; i <= to; ++i) {
            // The remainders mix the rows: each third device is an Outpost, addresses spread over
            // seven subnets, and four hashes are shared by about ten devices each, so a hash
            // lookup has to return several rows.
            DeviceIdentity identity
                    = report(i % 3 ? DeviceType::Evac : DeviceType::Outpost,
                             u"10.0.%1.%2"_s.arg(i % 7).arg(i), 85, 0, {}, u"hash %1"_s.arg(i % 4));
            identity.lastSeen = i;
            identity.mac = u"02:00:00:00:01:%1"_s.arg(i, 2, 16, QChar(u'0'));
            table.applyReport(identity);
        }
    };
    fill(1, 40);
    // These six devices keep their address, MAC and hash. An index that added an entry for each
    // report would now list their rows twice.
    fill(10, 15); // the same devices again: no new rows
    QCOMPARE(table.rowCount(), 40);

    if (change.contains(u"sort"_s))
        table.sort(AddressColumn, Qt::DescendingOrder);
    if (change.contains(u"remove"_s)) {
        // Three rows from the middle, the last one and the first one go, so the row numbers left
        // behind shift by different amounts.
        table.removeRows(5, 3);
        table.removeRow(table.rowCount() - 1);
        table.removeRow(0);
    }
    if (change.contains(u"stale"_s))
        QCOMPARE(table.removeRowsReportedBefore(20), 19);
    if (change == u"edit"_s) {
        table.setData(table.index(3, MacColumn), u"02:00:00:00:01:ff"_s);
        table.setData(table.index(4, AddressColumn), u"10.9.9.9"_s);
        table.setData(table.index(5, MacColumn), table.textOf(6, MacColumn)); // two rows, one MAC
        table.setData(table.index(7, ConfigHashColumn), QString());
        // A write that does not go through setData(); the hash lookups below must agree with the
        // cells after it as well.
        table.setConfigHeld(8, u"hash 9"_s);
    }
    if (change == u"replace"_s) {
        // An empty string in the pair means that the field stays as it is. One row thus changes
        // its MAC alone and the other its address alone.
        for (const auto &[row, mac, address] : {std::tuple{3, u"02:00:00:00:01:fe"_s, QString()},
                                                std::tuple{4, QString(), u"10.8.8.8"_s}}) {
            DeviceRecord replaced = table.record(row);
            if (!mac.isEmpty())
                replaced.mac = mac;
            if (!address.isEmpty())
                replaced.address = address;
            table.setRecord(row, replaced);
        }
    }
    if (change == u"insert"_s) {
        // Kept in descending order of address, the new row goes to the top.
        table.sort(AddressColumn, Qt::DescendingOrder);
        DeviceRecord added;
        added.kind = DeviceType::Evac;
        added.version = u"85"_s;
        added.serial = u"S"_s;
        added.address = u"10.7.7.7"_s;
        // Device 10 has this MAC already, so the lookup must return two rows, with the new row 0
        // before the older one.
        added.mac = u"02:00:00:00:01:0a"_s;
        QCOMPARE(table.appendRecord(added), 0);
    }
    if (change == u"clear"_s) {
        table.clearDevices();
        // Checked before the refill, while the table is empty. Numbers 30 to 45 come back
        // afterwards, so the keys of 1 to 29 must stay unknown.
        QCOMPARE(table.findRowByMac(u"02:00:00:00:01:05"_s), -1);
        fill(30, 45);
    }

    // Every key that is or was in the table, looked up through the indexes and by a walk.
    QStringList macs{u"02:00:00:00:01:ff"_s, u"02:00:00:00:01:fe"_s, u"02:00:00:00:01:0a"_s};
    // The special addresses and MACs from the edit, replace and insert cases are looked up in the
    // other cases as well, where they must find nothing.
    QStringList addresses{u"10.9.9.9"_s, u"10.8.8.8"_s, u"10.7.7.7"_s};
    for (int i = 1; i <= 45; ++i) {
        macs.append(u"02:00:00:00:01:%1"_s.arg(i, 2, 16, QChar(u'0')));
        addresses.append(u"10.0.%1.%2"_s.arg(i % 7).arg(i));
    }
    for (const QString &mac : std::as_const(macs)) {
        QCOMPARE(table.rowsWithMac(mac), scan(table, MacColumn, mac));
        // The lookup for a single row must give the topmost of the matching rows, or -1 when the
        // walk finds none.
        QCOMPARE(table.findRowByMac(mac), scan(table, MacColumn, mac).value(0, -1));
    }
    for (const QString &address : std::as_const(addresses)) {
        QCOMPARE(table.rowsWithAddress(address), scan(table, AddressColumn, address));
        QCOMPARE(table.findRowByAddress(address), scan(table, AddressColumn, address).value(0, -1));
        // The same address as a QHostAddress, the form in which a socket knows its peer, must lead
        // to the same rows as the text.
        QCOMPARE(table.rowsForPeer(QHostAddress(address)), scan(table, AddressColumn, address));
    }
    for (int i = 0; i < 4; ++i) {
        const QString hash = u"hash %1"_s.arg(i);
        QCOMPARE(table.rowsWithConfigHash(hash), scan(table, ConfigHashColumn, hash));
    }
    QCOMPARE(table.rowsWithMac(QString()), QList<int>());

    // Password sharing goes through the index too.
    const int first = scan(table, ConfigHashColumn, u"hash 1"_s).value(0, -1);
    // Without this check a change that removed the last "hash 1" row would pass -1 on to
    // setConfigPassword().
    QVERIFY(first >= 0);
    table.setConfigPassword(first, u"pw"_s);
    for (int row = 0; row < table.rowCount(); ++row)
        QCOMPARE(table.textOf(row, ConfigPassColumn) == u"pw"_s,
                 table.textOf(row, ConfigHashColumn) == u"hash 1"_s || row == first);
}

void TestDeviceTableModel::peerLookup()
{
    DeviceTableModel table;
    table.applyReport(report(DeviceType::Evac, u"10.0.0.5"_s));
    table.applyReport(report(DeviceType::Evac, u"10.0.0.6"_s));
    QCOMPARE(table.rowsForPeer(QHostAddress(u"10.0.0.6"_s)), QList<int>{1});
    QCOMPARE(table.rowsForPeer(QHostAddress(u"::ffff:10.0.0.6"_s)),
             QList<int>{1}); // as a dual-stack socket shows it
    QCOMPARE(table.rowsForPeer(QHostAddress(u"10.0.0.7"_s)), QList<int>());
    // An IPv6 address that holds no IPv4 one matches nothing, and neither does a null address,
    // which must not be taken for a row with an empty address cell.
    QCOMPARE(table.rowsForPeer(QHostAddress(u"fe80::1"_s)), QList<int>());
    QCOMPARE(table.rowsForPeer(QHostAddress()), QList<int>());
}

void TestDeviceTableModel::tableCommands_data()
{
    QTest::addColumn<QList<std::pair<int, int>>>("rows"); // kind, major
    QTest::addColumn<bool>("sound");
    QTest::addColumn<bool>("light");
    QTest::addColumn<bool>("outdated");
    const auto row = [](DeviceType kind, int major) {
        return std::pair{int(kind), major};
    };
    QTest::newRow("empty") << QList<std::pair<int, int>>{} << false << false << false;
    // Helm rows are left out of the judgement: one at 70 does not make the table outdated, though
    // a Sentinel at 84 does.
    QTest::newRow("only Helm rows") << QList{row(DeviceType::Helm, 70), row(DeviceType::Helm, 85)}
                                    << false << false << false;
    QTest::newRow("BoosterS, current")
            << QList{row(DeviceType::BoosterS, 85)} << true << false << false;
    QTest::newRow("BoosterX is no line amplifier")
            << QList{row(DeviceType::BoosterX, 85)} << false << false << false;
    QTest::newRow("Sentinel, outdated")
            << QList{row(DeviceType::Sentinel, 84)} << false << true << true;
}

void TestDeviceTableModel::tableCommands()
{
    using KindAndMajor = QList<std::pair<int, int>>;
    QFETCH(KindAndMajor, rows);
    QFETCH(bool, sound);
    QFETCH(bool, light);
    QFETCH(bool, outdated);
    DeviceTableModel table;
    int host = 1;
    for (const auto &[kind, major] : rows)
        table.applyReport(report(DeviceType(kind), u"10.0.0.%1"_s.arg(host++), quint16(major)));
    // The leading :: reaches the free function. The plain name would find this test method, which
    // hides it.
    const TableCommands commands = ::tableCommands(table);
    QCOMPARE(commands.soundLines, sound);
    QCOMPARE(commands.lightLines, light);
    QCOMPARE(commands.outdated, outdated);
}

// A main() with a QCoreApplication is enough: it provides the event loop for processEvents(), and
// brushes and colours are plain values that need no window system.
QTEST_GUILESS_MAIN(TestDeviceTableModel)
// The marks of a failed operation: shown on the Type and Address cells, told on every cell, not
// taken for an edit, gone with their rows and all gone at once when the next operation starts.
void TestDeviceTableModel::operationFailureMarks()
{
    DeviceTableModel table;
    for (int host = 1; host <= 3; ++host)
        table.applyReport(report(DeviceType::Hub, u"10.0.0.%1"_s.arg(host)));
    // Both signals are watched from here on, so the insertions above are not counted. A mark has
    // to repaint its row through dataChanged without posing as an edit by the user.
    QSignalSpy edited(&table, &DeviceTableModel::rowEdited);
    QSignalSpy changed(&table, &QAbstractItemModel::dataChanged);
    table.setOperationFailure(0, u"Disk full"_s);
    table.setOperationFailure(1, u"no answer"_s);
    table.setOperationFailure(2, u"gone"_s);
    QCOMPARE(edited.count(), 0);
    // One signal for each of the three marks, however many cells the mark touches.
    QCOMPARE(changed.count(), 3);
    for (const int column : {int(TypeColumn), int(AddressColumn)})
        QVERIFY(table.index(0, column).data(Qt::BackgroundRole).isValid());
    // The background is limited to the two cells checked above, while the Serial cell, which has
    // no background check, still tells the reason in its tool tip.
    QVERIFY(!table.index(0, NameColumn).data(Qt::BackgroundRole).isValid());
    QCOMPARE(table.index(0, SerialColumn).data(Qt::ToolTipRole).toString(),
             u"The last operation failed on this device: Disk full"_s);
    // The same mark again changes nothing.
    table.setOperationFailure(0, u"Disk full"_s);
    QCOMPARE(changed.count(), 3);

    // A marked row removed, then the next operation's start: the others are cleared.
    table.removeRowKeepingPosition(2);
    changed.clear();
    table.clearOperationFailures();
    // The two remaining rows are each told once. The mark of the removed row must cause neither a
    // signal nor a stray access to a row that is gone.
    QCOMPARE(changed.count(), 2);
    for (int row = 0; row < table.rowCount(); ++row) {
        QVERIFY(table.record(row).operationFailure.isEmpty());
        QVERIFY(!table.index(row, AddressColumn).data(Qt::BackgroundRole).isValid());
        // The failure text had covered the tool tip of this cell; with the mark gone its own text
        // must be back.
        QCOMPARE(table.index(row, ConfigPassColumn).data(Qt::ToolTipRole).toString(),
                 u"Password for current configuraion. Leave blank if no password."_s);
    }
    table.clearOperationFailures();
    // Nothing is marked now, so a second clearing sends no further signal.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(edited.count(), 0);
}

// The ways in which the sharing of a MAC begins, ends or changes. The first two start from
// separate MACs, the other three from a shared one.
enum class MacChange { AnnouncedAgain, NewAddress, Left, Removed, Moved };

void TestDeviceTableModel::sharedMacMarksReachEveryRow_data()
{
    QTest::addColumn<bool>("sharedBefore");
    QTest::addColumn<MacChange>("change");
    QTest::newRow("a known address announces the MAC") << false << MacChange::AnnouncedAgain;
    QTest::newRow("a new address announces the MAC") << false << MacChange::NewAddress;
    QTest::newRow("the other announces another MAC") << true << MacChange::Left;
    QTest::newRow("the other row is removed") << true << MacChange::Removed;
    QTest::newRow("the other takes another address") << true << MacChange::Moved;
}

// A MAC two rows share marks both Mac cells, each naming the addresses. Whatever changes the
// sharing on one row changes the other row's mark too: a view repaints only the cells it is
// told of, so every Mac cell whose mark changed must have been told.
void TestDeviceTableModel::sharedMacMarksReachEveryRow()
{
    QFETCH(bool, sharedBefore);
    QFETCH(MacChange, change);
    const QString mac = u"02:00:00:00:00:01"_s;
    DeviceTableModel table;
    table.applyReport(report(DeviceType::Evac, u"10.0.0.1"_s));
    DeviceIdentity other = report(DeviceType::Evac, u"10.0.0.2"_s);
    if (sharedBefore)
        other.mac = mac;
    table.applyReport(other);
    QCOMPARE(table.rowCount(), 2);
    const QString before = macMark(table, 0);
    // Confirms the starting point: the mark names the second address exactly when the MAC is
    // shared.
    QCOMPARE(before.contains(u"10.0.0.2"_s), sharedBefore);

    QSet<int> told;
    // Connected after the setup, so that just the signals of the change below are recorded.
    connect(&table, &QAbstractItemModel::dataChanged, this,
            [&](const QModelIndex &topLeft, const QModelIndex &bottomRight,
                const QList<int> &roles) {
                // An empty list of roles means, by the Qt convention, that any of them may have
                // changed, so it counts as telling about the mark.
                const bool markRoles = roles.isEmpty() || roles.contains(Qt::ToolTipRole)
                        || roles.contains(Qt::ForegroundRole);
                // A signal covers a rectangle of cells. It is ignored when that lies wholly to one
                // side of the Mac column.
                if (!markRoles || topLeft.column() > MacColumn || bottomRight.column() < MacColumn)
                    return;
                for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
                    told.insert(row);
            });
    switch (change) {
    case MacChange::AnnouncedAgain:
        other.mac = mac;
        table.applyReport(other);
        break;
    case MacChange::NewAddress: {
        DeviceIdentity third = report(DeviceType::Evac, u"10.0.0.3"_s);
        third.mac = mac;
        table.applyReport(third);
        break;
    }
    case MacChange::Left:
        other.mac = u"02:00:00:00:00:02"_s;
        table.applyReport(other);
        break;
    case MacChange::Removed:
        table.removeRows(1, 1);
        break;
    case MacChange::Moved:
        // Here the MAC stays shared and the address alone changes, from .2 to .4. The first row's
        // mark names the other's address, so it must be told although no cell of its own has
        // changed.
        table.update(1, [](DeviceRecord &row) { row.address = u"10.0.0.4"_s; });
        break;
    }

    // The first row's mark changed, and so did that of the other row when it is still there
    // (a row added is painted whole).
    QVERIFY(macMark(table, 0) != before);
    QVERIFY2(told.contains(0), qPrintable(macMark(table, 0)));
    // Looks at row 1 alone, and not when it was removed. It is checked where it has the shared MAC
    // afterwards, as with AnnouncedAgain and Moved.
    for (int row = 1; row < std::min(2, table.rowCount()); ++row) {
        if (table.textOf(row, MacColumn) == mac)
            QVERIFY2(told.contains(row), qPrintable(table.textOf(row, AddressColumn)));
    }
}

#include "tst_device_table_model.moc"
