/*
 * Sends a configuration to simulated devices, reads it back from one of them, merges it into a
 * second table and requires that an upload document built from that table equals the first byte
 * for byte. The order matters: a search makes the rows, the rows are edited, the document is built
 * from them, and only then does the engine upload and download. The merged state then serves to
 * show that a document with a foreign root leaves the users as they were.
 */
#include "support/engine_rig.h"
#include "support/log_capture.h"
#include "support/row_records.h"

#include "core/document/configuration_document.h"
#include "core/model/users_model.h"
#include "core/operations/upload_preparation.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;
using namespace DeviceTable;
using Enums::DeviceType;

// A configuration sent to simulated devices and read back from them (block 127.0.36.0/24): what a
// device returns is merged without loss, and what a device says or returns that is no sound
// identity or no configuration changes nothing.
class TestConfigurationReadBack : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        registerSettingsTypes();
        chooseDeviceTypeNames(u"en_US"_s);
    }
    void sentReadBackAndSentAgainIsTheSame();
};

namespace {

QJsonObject fleetEntry(const QString &kind, int host, const QString &mac)
{
    return {{u"kind"_s, kind},
            {u"address"_s, u"127.0.36.%1"_s.arg(host)},
            {u"mac"_s, mac},
            {u"serial"_s, u"SN%1"_s.arg(host)},
            {u"name"_s, u"%1 %2"_s.arg(kind).arg(host)}};
}

} // namespace

void TestConfigurationReadBack::sentReadBackAndSentAgainIsTheSame()
{
    EngineRig rig;
    QVERIFY(rig.listening);
    // A device that reports a MAC with a quote in it, and one that holds a document that is no
    // configuration.
    const QJsonArray fleet{fleetEntry(u"Desk"_s, 11, u"02:00:00:00:36:11"_s),
                           fleetEntry(u"Outpost"_s, 12, u"02:00:00:00:36:12"_s),
                           fleetEntry(u"Outpost"_s, 13, u"02:00:00:00:36:13"_s),
                           fleetEntry(u"Evac"_s, 14, u"02:00:00:00:36:14\" Type=\"Hub"_s),
                           fleetEntry(u"Evac"_s, 15, u"02:00:00:00:36:15"_s)};
    const QString fleetPath = rig.folder.filePath(u"fleet.json"_s);
    {
        QFile file(fleetPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(fleet).toJson());
    }
    QVERIFY(QDir().mkpath(rig.folder.filePath(u"devices/127.0.36.15"_s)));
    {
        QFile held(rig.folder.filePath(u"devices/127.0.36.15/configuration.xml"_s));
        QVERIFY(held.open(QIODevice::WriteOnly));
        held.write("<?xml version=\"1.0\"?>\n<Other>\n   <User Name=\"intruder\" Password=\"x\" "
                   "Priority=\"1\"/>\n</Other>\n");
    }
    // Five devices start although four rows follow: the malformed MAC is turned down by the
    // search, not by the simulator.
    QVERIFY2(rig.startFleet({u"--fleet"_s, fleetPath}, 5), qPrintable(rig.simulator.output));
    // Capturing begins before the search, because the refusal is logged while the reports come in.
    const LogCapture log;
    QVERIFY(rig.find(u"127.0.36.0"_s, 11, 15));
    // The report with the quoted MAC was refused: no row stands for it.
    QCOMPARE(rig.table.rowCount(), 4);
    QCOMPARE(rig.row(u"127.0.36.14"_s), -1);
    QVERIFY(LogCapture::takeLines().join(u'\n').contains(
            u"---Received report with an invalid MAC address"_s));

    const int desk = rig.row(u"127.0.36.11"_s);
    const int outpost = rig.row(u"127.0.36.12"_s);
    const int other = rig.row(u"127.0.36.13"_s);
    QVERIFY(desk >= 0 && outpost >= 0 && other >= 0);
    // The values a read-back used to lose: the console's reset code, an Outpost's text to
    // another Outpost, texts with line breaks and tabs.
    RowRecords::change<ModuleSettings>(rig.table, desk, [](ModuleSettings &console) {
        console.responseWaitTime = 40;
        console.resetCode = u"4321"_s;
    });
    QList<ConfAlarmInput> inputs(10);
    inputs[0].settings.boosters = {u"02:00:00:00:36:11"_s};
    inputs[0].settings.duration = 60;
    // An XML parser turns a raw line break or tab inside an attribute value into a space, and the
    // ampersand needs escaping, so text like this shows whether writing and reading agree on every
    // character.
    inputs[0].message = {ReactionType::Text, u"Line one\n\tLine two & \"three\""_s, false};
    for (int row : {outpost, other}) {
        RowRecords::change<ModuleSettings>(
                rig.table, row, [&](ModuleSettings &changed) { changed.inputs = inputs; });
        rig.table.setData(rig.table.index(row, SettingsColumn), u"+"_s);
    }
    RowRecords::change<ModuleSettings>(rig.table, outpost, [&](ModuleSettings &changed) {
        changed.remoteNotifications = {OutpostRemoteData{
                u"02:00:00:00:36:13"_s, 12, {ReactionType::Text, u"Come\nnow"_s, false}}};
    });

    UsersModel users;
    users.appendUser(u"Ann Lee"_s, u"pw"_s, u"3"_s, 1);
    DocumentSources sources;
    sources.table = &rig.table;
    sources.workList = buildWorkList(rig.table, false, {});
    // Both documents must carry the same time, so it is fixed here and copied along with sources
    // further down.
    sources.creationTime = QDateTime(QDate(2026, 5, 1), QTime(8, 0, 0));
    // With no random salt the result depends on the input alone: pw becomes abcdefghABCDEFGH$pw. A
    // secret read back in this form and hashed once more would gain a second prefix.
    sources.hashSecret = [](const QString &plain) -> QString {
        return u"abcdefghABCDEFGH$"_s + plain;
    };
    const std::optional<QByteArray> document
            = UploadPreparation::prepareConfigUpload(users, sources, false, rig.messages);
    QVERIFY(document);
    rig.engine.setConfigDocument(*document);
    // The callback holds sources by reference and is asked during the upload, so sources must stay
    // alive until that run is over.
    rig.engine.setConfigExtraSource([&](int row) {
        return UploadPreparation::configExtraFor(rig.table, row, sources.workList,
                                                 sources.commonMessage, {});
    });
    // Host 15 is left out, so its foreign document is not overwritten and can be downloaded at the
    // end.
    QVERIFY(rig.run(Operation::ConfigUpload, {desk, outpost, other}));
    QCOMPARE(rig.lastMessage(), u"Copying completed"_s);

    // Read back from the Outpost into a table that knows the devices only from a search.
    QVERIFY(rig.run(Operation::ConfigDownload, {outpost}));
    QCOMPARE(rig.outcomes.size(), 1);
    QVERIFY(rig.outcomes.last().offersDownload());
    const QString downloaded = rig.outcomes.last().downloadedPath;
    DeviceTableModel fresh;
    // Only identities are carried over, no settings, so a value the merge fails to restore shows
    // up as a difference between the two documents.
    for (int row = 0; row < rig.table.rowCount(); ++row) {
        DeviceIdentity identity;
        identity.kind = rig.table.kindOf(row);
        identity.address = rig.table.textOf(row, AddressColumn);
        identity.mac = rig.table.textOf(row, MacColumn);
        identity.serial = rig.table.textOf(row, SerialColumn);
        identity.name = rig.table.textOf(row, NameColumn);
        identity.versionMajor = 85;
        fresh.applyReport(identity);
    }
    UsersModel readUsers;
    CommonMessageState common;
    const ConfigurationDocument::Merge merge
            = ConfigurationDocument::mergeDownloaded(downloaded, fresh, readUsers, common);
    QVERIFY2(merge.merged, qPrintable(merge.error));
    QCOMPARE(merge.missingDevices, QString());

    // Sent again from what was read back: the same bytes.
    DocumentSources again = sources;
    again.table = &fresh;
    // Row numbers may differ between the tables, so rows are matched by address, in the order of
    // the first work list.
    QList<int> sameRows;
    for (int row : sources.workList.rowNumbers())
        sameRows.append(fresh.findRowByAddress(rig.table.textOf(row, AddressColumn)));
    again.workList = buildWorkList(fresh, true, sameRows);
    const std::optional<QByteArray> second
            = UploadPreparation::prepareConfigUpload(readUsers, again, false, rig.messages);
    QVERIFY(second);
    QCOMPARE(QString::fromUtf8(*second), QString::fromUtf8(*document));

    // The device holding no configuration: refused with its reason, nothing changes.
    const int holder = rig.row(u"127.0.36.15"_s);
    QVERIFY(rig.run(Operation::ConfigDownload, {holder}));
    QCOMPARE(rig.outcomes.size(), 1);
    // The transfer itself succeeds; only the merge below judges what the file contains.
    QVERIFY(rig.outcomes.last().offersDownload());
    const QString usersBefore = readUsers.item(0, UsersModel::NameColumn)->text();
    const ConfigurationDocument::Merge refused = ConfigurationDocument::mergeDownloaded(
            rig.outcomes.last().downloadedPath, fresh, readUsers, common);
    QVERIFY(!refused.merged);
    QVERIFY2(refused.error.contains(u"its root element is “Other”"_s), qPrintable(refused.error));
    // The refused document has a user named intruder. Had it been merged, the count or the first
    // name would differ from the state noted before the call.
    QCOMPARE(readUsers.userCount(), 1);
    QCOMPARE(readUsers.item(0, UsersModel::NameColumn)->text(), usersBefore);
}

QTEST_GUILESS_MAIN(TestConfigurationReadBack)
#include "tst_configuration_read_back.moc"
