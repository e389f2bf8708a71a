#include "support/document_fixture.h"

#include "core/document/apply_to_row.h"
#include "core/document/document_reader.h"
#include "core/model/secret_hash.h"

#include <QTemporaryDir>

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

class TestDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void goldenDocument();
    void attributeQuoting_data();
    void attributeQuoting();
    void typeIsTheKeyWhateverTheTableShows();
    void readCodes_data();
    void readCodes();
    void readsTheGoldenInstallation();
    void olderForms();
    void roundTrip();
    void hostileDocuments_data();
    void hostileDocuments();
};

namespace {

const QList<QHostAddress> lab{QHostAddress(u"10.0.0.6"_s)};

QByteArray wrap(const QByteArray &devices)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<HalvionData CreationTime=\"14.03.2026 09:15:02\">\n"
            + devices + "</HalvionData>\n";
}

} // namespace

void TestDocument::goldenDocument()
{
    InstallationFixture fixture;
    const QByteArray written = writeDocument(fixture.sources);
    QFile golden(QString::fromUtf8(HALVION_TEST_FIXTURES) + u"/installation.xml"_s);
    if (qEnvironmentVariableIsSet("HALVION_PRINT_DOCUMENT"))
        qInfo().noquote() << QString::fromUtf8(written);
    QVERIFY(golden.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(written), QString::fromUtf8(golden.readAll()));
}

void TestDocument::attributeQuoting_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("plain") << u"Hall 1"_s << u"\"Hall 1\""_s;
    QTest::newRow("double quote") << u"Amp \"A\""_s << u"'Amp \"A\"'"_s;
    QTest::newRow("single quote") << u"It's"_s << u"\"It's\""_s;
    QTest::newRow("both quotes") << u"It's \"A\""_s << u"\"It's &quot;A&quot;\""_s;
    QTest::newRow("markup") << u"a&b<c>"_s << u"\"a&amp;b&lt;c&gt;\""_s;
    QTest::newRow("empty") << QString() << u"\"\""_s;
}

void TestDocument::attributeQuoting()
{
    QFETCH(QString, value);
    QFETCH(QString, quoted);
    QCOMPARE(quotedAttribute(value), quoted);
}

void TestDocument::typeIsTheKeyWhateverTheTableShows()
{
    InstallationFixture fixture;
    chooseDeviceTypeNames(u"ru_RU"_s);
    DeviceIdentity identity;
    identity.kind = Enums::DeviceType::AssistPanel;
    identity.address = u"10.0.0.99"_s;
    const int row = fixture.table.applyReport(identity);
    chooseDeviceTypeNames(u"en_US"_s);
    QVERIFY(fixture.table.textOf(row, DeviceTable::TypeColumn) != u"Assist"_s);
    fixture.sources.workList = buildWorkList(fixture.table, true, {row});
    QVERIFY(writeDocument(fixture.sources).contains("<Device Type=\"Assist\" "));
}

void TestDocument::readCodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("devices");
    QTest::newRow("own device found") << wrap("   <Device Type=\"Evac\" Ip=\"10.0.0.6\" Mac=\"m\"/>\n") << 0 << 1;
    QTest::newRow("own device not found") << wrap("   <Device Type=\"Evac\" Ip=\"10.0.0.7\" Mac=\"m\"/>\n") << 1 << 1;
    QTest::newRow("empty file") << QByteArray() << 4 << 0;
    QTest::newRow("not well-formed") << QByteArray("<HalvionData><Device></HalvionData>") << 4 << 0;
    QTest::newRow("root Other") << QByteArray("<Other><Device Type=\"Evac\" Ip=\"10.0.0.6\"/></Other>") << 1 << 0;
    QTest::newRow("Expander without target")
            << wrap("   <Device Type=\"Expander\" Ip=\"10.0.0.6\" Mac=\"e\" Outpost=\"10.9.9.9\"/>\n") << 4 << 0;
    QTest::newRow("unknown kind skipped") << wrap("   <Device Type=\"Toaster\" Ip=\"10.0.0.6\"/>\n") << 1 << 0;
}

void TestDocument::readCodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, code);
    QFETCH(int, devices);
    ParsedConfiguration parsed;
    QCOMPARE(int(readDocumentBytes(bytes, parsed, lab)), code);
    QCOMPARE(parsed.devices.size(), devices);
    QCOMPARE(int(readDocumentBytes(bytes, parsed, {})), 2); // no network addresses: nothing read
    QVERIFY(parsed.devices.isEmpty());

    QTemporaryDir dir;
    QCOMPARE(int(readDocument(dir.filePath(u"absent.xml"_s), parsed, lab)), 3);
}

void TestDocument::readsTheGoldenInstallation()
{
    InstallationFixture fixture;
    const QByteArray bytes = writeDocument(fixture.sources);
    ParsedConfiguration parsed;
    QCOMPARE(readDocumentBytes(bytes, parsed, lab), ReadResult::OwnDeviceFound);
    QCOMPARE(parsed.devices.size(), 14);
    QCOMPARE(parsed.md5, QCryptographicHash::hash(bytes, QCryptographicHash::Md5));
    QCOMPARE(parsed.creationTime, QDateTime(QDate(2026, 3, 14), QTime(9, 15, 2)));
    QCOMPARE(parsed.commonMessageText, u"All \"out\""_s);
    QVERIFY(parsed.holdsOutpost);
    QCOMPARE(parsed.configPassword, textToStored(u"SALT$cfg"_s));
    QCOMPARE(parsed.users.size(), 1);
    QCOMPARE(parsed.users.first().accessLevel, 1);
    QCOMPARE(parsed.devices.at(5).port, 7005);
    QVERIFY(parsed.devices.at(5).ownDevice);
    QCOMPARE(parsed.devicesOfKind(Enums::DeviceType::Outpost), (QList<int>{6, 9}));
    QCOMPARE(parsed.deviceIndexByMac(u"02:00:00:00:00:0b"_s), 10);
    QCOMPARE(parsed.deviceIndexByAddress(QHostAddress(u"10.0.0.3"_s)), 2);
    QCOMPARE(parsed.devices.at(2).name, u"It's \"small\" & <quiet>"_s);

    const auto &outpost = std::get<OutpostDevice>(parsed.devices.at(6).settings);
    QCOMPARE(outpost.inputs.at(2).duplicateInput, 5);
    QCOMPARE(outpost.inputs.at(5).duplicateInput, 2); // made symmetric
    QCOMPARE(outpost.inputs.at(8).duration, 30);
    QCOMPARE(outpost.issReactions.first().detectorType, Iss::DetectorType::LineCross);
    QCOMPARE(outpost.zoneTexts.first().text, u"Leave"_s);
    const auto &second = std::get<OutpostDevice>(parsed.devices.at(9).settings);
    QCOMPARE(second.remoteTexts.value(u"02:00:00:00:00:07"_s), u"Come <now>"_s);
    const auto &evac = std::get<EvacDevice>(parsed.devices.at(5).settings);
    QCOMPARE(evac.inputs.first().text, u"Fire in \"hall\" & exit"_s);
    QVERIFY(evac.inputs.first().checkPpkp);
    QCOMPARE(evac.workMode, EvacDevice::WorkMode::ButtonPress);
    const auto &desk = std::get<DeskDevice>(parsed.devices.at(0).settings);
    QCOMPARE(desk.inputs.size(), 3);
    QVERIFY(desk.inputs.at(2).autoOff);
    QCOMPARE(desk.outpostResetCode, textToStored(u"SALT$1234"_s));
    QCOMPARE(std::get<ExpanderDevice>(parsed.devices.at(10).settings).inputs.at(11).duplicateInput, 0);
    QCOMPARE(std::get<BoosterXDevice>(parsed.devices.at(3).settings).overallLineLoad, 300);
    QCOMPARE(std::get<BoosterDevice>(parsed.devices.at(2).settings).linkDeflection, 12);
    QCOMPARE(parsed.devices.at(8).settings.index(), 0u); // the Hub keeps the default record

    const QString hash = hashSecret(u"pw"_s);
    parsed.users.first().password = textToStored(hash);
    QCOMPARE(parsed.checkUser(u"admin"_s, u"pw"_s), 0);
    QCOMPARE(parsed.checkUser(u"admin"_s, u"PW"_s), -1);
    QCOMPARE(parsed.checkUser(u"Admin"_s, u"pw"_s), -1);
}

void TestDocument::olderForms()
{
    const QByteArray bytes = wrap(
            "   <Device Type=\"Outpost\" Ip=\"10.0.0.1\" Mac=\"o1\">\n"
            "      <Input3 Boosters=\"a\" DuplicateToInput=\"6\" AutoOff=\"1\"/>\n"
            "      <Input Number=\"0\" DuplicatedInput=\"9\"/>\n"
            "   </Device>\n"
            "   <Device Type=\"Expander\" Ip=\"10.0.0.2\" Mac=\"e1\" Outpost=\"10.0.0.1\"/>\n"
            "   <Device Type=\"Callpoint\" Ip=\"10.0.0.3\" Mac=\"c1\" DeskQueue=\"m1,m2,m1\" Desk=\"m3\" QueueCallCycles=\"0\"/>\n"
            "   <Device Type=\"Evac\" Ip=\"10.0.0.4\" Mac=\"v1\" InvertFaultRelayFlag=\"TRUE\"/>\n");
    ParsedConfiguration parsed;
    QCOMPARE(readDocumentBytes(bytes, parsed, lab), ReadResult::OwnDeviceNotFound);
    const auto &outpost = std::get<OutpostDevice>(parsed.devices.at(0).settings);
    QCOMPARE(outpost.inputs.at(3).boosters, QStringList{u"a"_s});
    QCOMPARE(outpost.inputs.at(3).duplicateInput, 6);
    QCOMPARE(outpost.inputs.at(6).duplicateInput, 3);
    QCOMPARE(outpost.inputs.at(0).duplicateInput, -1); // 9 is outside 0..7
    QCOMPARE(std::get<ExpanderDevice>(parsed.devices.at(1).settings).target, u"o1"_s);
    const auto &callpoint = std::get<CallpointDevice>(parsed.devices.at(2).settings);
    QCOMPARE(callpoint.consoleQueue, (QStringList{u"m3"_s, u"m1"_s, u"m2"_s}));
    QCOMPARE(callpoint.queueCallCycles, 1);
    QCOMPARE(callpoint.responseWaitTime, 30);
}

void TestDocument::roundTrip()
{
    // Two values are write-only by design: a reset code as typed (only its hash travels) and
    // the text of a notification to another Outpost (read back as that Outpost's remote text).
    InstallationFixture fixture;
    fixture.table.setSlot(0, DeviceTable::OutpostResetCodeRole, QVariant());
    fixture.table.setSlot(6, DeviceTable::RemoteNotifyRole,
                          QVariantList{QVariant::fromValue(OutpostRemoteData{u"02:00:00:00:00:0a"_s, 10, {}})});
    const QByteArray first = writeDocument(fixture.sources);

    ParsedConfiguration parsed;
    QCOMPARE(readDocumentBytes(first, parsed, lab), ReadResult::OwnDeviceFound);
    DeviceTableModel fresh;
    for (const ParsedDevice &device : parsed.devices) {
        DeviceIdentity identity;
        identity.kind = device.kind;
        identity.serial = device.serial;
        identity.mac = device.mac;
        identity.name = device.name;
        identity.address = device.address.toString();
        identity.versionMajor = 85;
        applyToRow(device, fresh, fresh.applyReport(identity));
    }
    // The Expander's target is the Outpost chosen in the table (its address), read back as MAC.
    DocumentSources again = fixture.sources;
    again.table = &fresh;
    again.workList = buildWorkList(fresh, false, {});
    const QStringList firstLines = QString::fromUtf8(first).split(u'\n');
    const QStringList againLines = QString::fromUtf8(writeDocument(again)).split(u'\n');
    for (int i = 0; i < std::min(firstLines.size(), againLines.size()); ++i)
        QCOMPARE(againLines.at(i), firstLines.at(i));
    QCOMPARE(againLines.size(), firstLines.size());
}

void TestDocument::hostileDocuments_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QByteArray deep;
    for (int i = 0; i < 2000; ++i)
        deep += "<a>";
    QTest::newRow("deep nesting") << QByteArray("<HalvionData>" + deep);
    QTest::newRow("huge attribute") << wrap("<Device Type=\"Evac\" Name=\"" + QByteArray(4 << 20, 'x') + "\"/>");
    QTest::newRow("entity expansion")
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\">"
                          "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                          "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
                          "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">]>"
                          "<HalvionData><GlobalAlarm Text=\"&g;\"/></HalvionData>");
    QTest::newRow("binary") << QByteArray::fromHex("00FF3C3E00");
}

void TestDocument::hostileDocuments()
{
    QFETCH(QByteArray, bytes);
    ParsedConfiguration parsed;
    const ReadResult result = readDocumentBytes(bytes, parsed, lab);
    QVERIFY(result == ReadResult::Unreadable || result == ReadResult::OwnDeviceNotFound);
    QVERIFY(parsed.commonMessageText.size() < 1000000); // no runaway expansion
}

QTEST_GUILESS_MAIN(TestDocument)
#include "tst_document.moc"
