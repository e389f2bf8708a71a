#include "support/engine_rig.h"

#include "core/common/device_kinds.h"
#include "core/devices/quick_setup.h"
#include "core/devices/row_checks.h"
#include "core/document/configuration_document.h"
#include "core/model/users_model.h"
#include "core/operations/upload_preparation.h"
#include "core/site/site_file.h"
#include "core/site/site_match.h"

#include <QCborValue>
#include <QCryptographicHash>
#include <QDirIterator>

using namespace Qt::StringLiterals;
using namespace DeviceTable;
using Enums::DeviceType;

// The demonstration installation as a site, against its simulated devices (the fleet's own
// addresses, 127.0.20.1 to 127.0.20.15): prepared with its alarm files, saved, opened again with
// and without devices, sent, read back and sent again, with nothing lost on the way; a planned
// device is told and never contacted; files the computer does not have stay on the devices.
class TestSiteDevices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        registerSettingsTypes();
        chooseDeviceTypeNames(u"en_US"_s);
    }
    void demoSiteNothingLost();
    void plannedDeviceIsToldAndNeverContacted();
    void filesNotHereStayOnTheDevices();
};

namespace {

const QString fleets = QStringLiteral(HALVION_DEMO_FLEETS);
const QString demoNetwork = u"127.0.20.0"_s;
const QDateTime creation(QDate(2026, 5, 1), QTime(8, 0, 0));

// A real salted hash with a fixed salt, so that documents can be compared byte for byte.
QString fixedHash(const QString &plain)
{
    const QByteArray salt = "abcdefghABCDEFGH";
    return QString::fromLatin1(
            salt + '$'
            + QCryptographicHash::hash(QByteArray(salt + plain.toUtf8()), QCryptographicHash::Sha1)
                      .toHex());
}

struct Installation
{
    UsersModel users;
    CommonMessageState common;
    QByteArray heldConfigPassword;
    QString newConfigPassword;

    DocumentSources sources(const DeviceTableModel &table) const
    {
        DocumentSources sources;
        sources.table = &table;
        sources.workList = buildWorkList(table, false, {});
        sources.commonMessage = common.message;
        sources.heldConfigPassword = heldConfigPassword;
        sources.newConfigPassword = sources.confirmConfigPassword = newConfigPassword;
        sources.creationTime = creation;
        sources.hashSecret = fixedHash;
        return sources;
    }
};

// The demonstration's devices given the quick setup's test form with the alarm files under
// `alarms`, a Helm that waits longer than its default, a common text and a password.
void prepare(EngineRig &rig, Installation &site, const QString &alarms)
{
    const WorkList all = buildWorkList(rig.table, false, {});
    QuickSetup::run(rig.table, site.users, all.rowNumbers(), all, QuickSetup::Form::Test, alarms,
                    {site.common.message, site.common.severalOutposts});
    rig.table.update(rig.row(u"127.0.20.15"_s), [](DeviceRecord &helm) {
        helm.settingsFor<ModuleSettings>().responseWaitTime = 48;
    });
    site.common.message = {ReactionType::Text, u"Leave the building by the nearest exit"_s, false};
    site.newConfigPassword = u"site-pass"_s;
}

// Uploads the sources' document to every row; false when the upload did not succeed.
bool upload(EngineRig &rig, const Installation &site, QByteArray *sent = nullptr)
{
    const DocumentSources sources = site.sources(rig.table);
    ConfigurationChecks checks;
    if (!checks.checkDeviceRows(rig.table, sources.workList).passed)
        return false;
    const std::optional<QByteArray> document
            = UploadPreparation::prepareConfigUpload(site.users, sources, false, rig.messages);
    if (!document)
        return false;
    if (sent)
        *sent = *document;
    rig.engine.setConfigDocument(*document);
    rig.engine.setNewConfigPassword(site.newConfigPassword);
    rig.engine.setKeepsConfigPassword(!site.heldConfigPassword.isEmpty());
    rig.engine.setConfigExtraSource(UploadPreparation::configExtraSource(
            rig.table, sources.workList, sources.commonMessage, checks.heldCivdefFiles()));
    // Planned rows are in the work list too: the engine tells them, never contacts them.
    return rig.run(Operation::ConfigUpload, sources.workList.rowNumbers());
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool copyFolder(const QString &from, const QString &to)
{
    QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString source = files.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(source));
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(source, target))
            return false;
    }
    return true;
}

} // namespace

void TestSiteDevices::demoSiteNothingLost()
{
    EngineRig rig;
    QVERIFY(rig.listening);
    QVERIFY2(rig.startFleet({u"--fleet"_s, fleets + u"/demo_installation.json"_s}, 15),
             qPrintable(rig.simulator.output));
    QVERIFY(rig.find(demoNetwork, 1, 15));
    QCOMPARE(rig.table.rowCount(), 15);

    // In the office: prepared and saved.
    Installation office;
    prepare(rig, office, fleets + u"/demo_alarms"_s);
    QTemporaryDir folder;
    const QString sitePath = QDir(folder.path()).filePath(u"demo.xml"_s);
    const QByteArray saved
            = SiteFile::build(office.users, office.sources(rig.table), sitePath).bytes;
    QVERIFY(!saved.isEmpty());
    QVERIFY(writeFile(sitePath, saved));
    QVERIFY(saved.contains("<SiteFiles "));

    // Opened with no device at hand and saved again: the same bytes.
    {
        DeviceTableModel offline;
        Installation again;
        const SiteFile::Opened opened
                = SiteFile::open(sitePath, offline, again.users, again.common);
        QVERIFY2(opened.opened, qPrintable(opened.error));
        QCOMPARE(opened.devices, 15);
        QCOMPARE(SiteMatch::of(offline).unanswered.size(), 15);
        QVERIFY(opened.files.isEmpty());
        again.heldConfigPassword = opened.configPassword;
        QCOMPARE(QString::fromUtf8(
                         SiteFile::build(again.users, again.sources(offline), sitePath).bytes),
                 QString::fromUtf8(saved));
    }

    // On site: the table of the devices found becomes the site, every device joins its row.
    Installation onSite;
    const SiteFile::Opened opened
            = SiteFile::open(sitePath, rig.table, onSite.users, onSite.common);
    QVERIFY2(opened.opened, qPrintable(opened.error));
    QCOMPARE(opened.joined, 15);
    QCOMPARE(rig.table.rowCount(), 15);
    QVERIFY(SiteMatch::of(rig.table).isEmpty());
    onSite.heldConfigPassword = opened.configPassword;
    QByteArray sent;
    QVERIFY(upload(rig, onSite, &sent));
    QCOMPARE(rig.lastMessage(), u"Copying completed"_s);
    // What the devices hold is the document alone, with what a read-back used to lose.
    const QByteArray held = rig.deviceFile(u"127.0.20.9"_s, u"configuration.xml"_s);
    QCOMPARE(held, sent);
    QVERIFY(held.contains("<GlobalAlarm Text=\"Leave the building by the nearest exit\"/>"));
    QVERIFY(held.contains("Type=\"Helm\"") && held.contains("ResponseWaitTime=\"48\""));
    QVERIFY(!held.contains("SiteFiles"));
    QVERIFY(!held.contains(folder.path().toUtf8()));
    // The site's password protects them: only with it do they answer.
    QCOMPARE(rig.deviceState(u"127.0.20.9"_s).value(u"configPassword"_s).toString().isEmpty(),
             false);

    // Read back from a device into a table that knows the devices from a search only, then
    // sent again: the same document.
    for (int row = 0; row < rig.table.rowCount(); ++row)
        rig.table.setConfigPassword(row, u"site-pass"_s);
    const int evac = rig.row(u"127.0.20.9"_s);
    QVERIFY(rig.run(Operation::ConfigDownload, {evac}));
    QVERIFY2(rig.outcomes.last().offersDownload(), qPrintable(rig.lastMessage()));
    DeviceTableModel fresh;
    for (int row = 0; row < rig.table.rowCount(); ++row) {
        const DeviceRecord &record = rig.table.record(row);
        DeviceIdentity identity;
        identity.kind = record.kind;
        identity.address = record.address;
        identity.mac = record.mac;
        identity.serial = record.serial;
        identity.name = u"factory name"_s; // devices announce a name of their own
        identity.versionMajor = 85;
        fresh.applyReport(identity);
    }
    Installation readBack;
    const ConfigurationDocument::Merge merge = ConfigurationDocument::mergeDownloaded(
            rig.outcomes.last().downloadedPath, fresh, readBack.users, readBack.common);
    QVERIFY2(merge.merged, qPrintable(merge.error));
    QCOMPARE(merge.configPassword, opened.configPassword);
    readBack.heldConfigPassword = merge.configPassword;
    QCOMPARE(readBack.common.message.string, u"Leave the building by the nearest exit"_s);
    const std::optional<QByteArray> again = UploadPreparation::prepareConfigUpload(
            readBack.users, readBack.sources(fresh), false, rig.messages);
    QVERIFY(again);
    QCOMPARE(QString::fromUtf8(*again), QString::fromUtf8(sent));
}

void TestSiteDevices::plannedDeviceIsToldAndNeverContacted()
{
    EngineRig rig;
    QVERIFY(rig.listening);
    QVERIFY2(rig.startFleet({u"--fleet"_s, fleets + u"/demo_installation.json"_s}, 15),
             qPrintable(rig.simulator.output));
    QVERIFY(rig.find(demoNetwork, 1, 15));
    Installation office;
    prepare(rig, office, fleets + u"/demo_alarms"_s);
    office.newConfigPassword.clear();
    QTemporaryDir folder;
    const QString sitePath = QDir(folder.path()).filePath(u"demo.xml"_s);
    QByteArray site = SiteFile::build(office.users, office.sources(rig.table), sitePath).bytes;
    // One amplifier more than the network holds.
    site.replace("   <GlobalAlarm",
                 "   <Device Type=\"Booster\" Serial=\"SN99\" Ip=\"127.0.20.99\" "
                 "Mac=\"02:00:00:00:99:99\" Name=\"Spare\" MinPriority=\"2\"/>\n   <GlobalAlarm");
    QVERIFY(writeFile(sitePath, site));

    rig.table.clearDevices();
    Installation onSite;
    const SiteFile::Opened opened
            = SiteFile::open(sitePath, rig.table, onSite.users, onSite.common);
    QVERIFY2(opened.opened, qPrintable(opened.error));
    QCOMPARE(opened.joined, 0);
    // A search finds the fifteen; the spare stays planned through its end.
    QVERIFY(rig.find(demoNetwork, 1, 15));
    QCOMPARE(rig.table.rowCount(), 16);
    const SiteMatch match = SiteMatch::of(rig.table);
    QCOMPARE(match.unanswered.size(), 1);
    const int spare = match.unanswered.first();
    QCOMPARE(rig.table.record(spare).name, u"Spare"_s);

    QVERIFY(upload(rig, onSite));
    QVERIFY(!rig.contacted.contains(u"127.0.20.99"_s));
    QCOMPARE(rig.contacted.size(), 15);
    const OperationOutcome &outcome = rig.outcomes.last();
    QCOMPARE(outcome.failures.size(), 1);
    QVERIFY2(outcome.failures.first().startsWith(u"127.0.20.99"_s)
                     && outcome.failures.first().contains(u"02:00:00:00:99:99"_s),
             qPrintable(outcome.failures.first()));
    QCOMPARE(outcome.succeededEntries.size(), 15);
    // The devices hold the whole site, the planned amplifier with it.
    QVERIFY(rig.deviceFile(u"127.0.20.9"_s, u"configuration.xml"_s).contains("Name=\"Spare\""));
}

void TestSiteDevices::filesNotHereStayOnTheDevices()
{
    EngineRig rig;
    QVERIFY(rig.listening);
    QVERIFY2(rig.startFleet({u"--fleet"_s, fleets + u"/demo_installation.json"_s}, 15),
             qPrintable(rig.simulator.output));
    QVERIFY(rig.find(demoNetwork, 1, 15));
    // Prepared with files under the office's site folder, which the laptop does not have.
    QTemporaryDir office;
    const QString officeSite = QDir(office.path()).filePath(u"demo"_s);
    QVERIFY(copyFolder(fleets + u"/demo_alarms"_s, officeSite + u"/alarms"_s));
    Installation prepared;
    prepare(rig, prepared, officeSite + u"/alarms"_s);
    prepared.newConfigPassword.clear();
    const QString officePath = QDir(officeSite).filePath(u"demo.xml"_s);
    const QByteArray site
            = SiteFile::build(prepared.users, prepared.sources(rig.table), officePath).bytes;
    QTemporaryDir laptop;
    const QString laptopPath = QDir(laptop.path()).filePath(u"demo.xml"_s);
    QVERIFY(writeFile(laptopPath, site));
    QVERIFY(office.remove());

    Installation onSite;
    const SiteFile::Opened opened
            = SiteFile::open(laptopPath, rig.table, onSite.users, onSite.common);
    QVERIFY2(opened.opened, qPrintable(opened.error));
    QVERIFY(!opened.files.isEmpty());
    for (const SiteFile::FileNote &note : opened.files) {
        QVERIFY2(note.found.isEmpty(), qPrintable(note.named));
        // Each device named as the Type column names its kind (here in English, by its key).
        const QString kind = note.device.section(u' ', 0, 0);
        QVERIFY2(note.device.isEmpty() || deviceTypeKey(deviceTypeFromText(kind)) == kind,
                 qPrintable(note.device));
    }
    QVERIFY(upload(rig, onSite));
    QCOMPARE(rig.lastMessage(), u"Copying completed"_s);
    // Every file of the Outpost was kept, none sent; the Civdef keeps its own.
    const QCborMap attachment
            = QCborValue::fromCbor(rig.deviceFile(u"127.0.20.10"_s, u"attachment.bin"_s)).toMap();
    const QCborArray files = attachment.value(u"filesOutpost"_s).toArray();
    QCOMPARE(files.size(), 10);
    for (const QCborValue &file : files)
        QCOMPARE(file, QCborValue(true));
    QVERIFY(rig.deviceFile(u"127.0.20.11"_s, u"attachment.bin"_s).isEmpty());

    // The alarm folder copied beside the site: the files are sent again.
    QVERIFY(copyFolder(fleets + u"/demo_alarms"_s, laptop.path() + u"/alarms"_s));
    Installation copied;
    const SiteFile::Opened withFiles
            = SiteFile::open(laptopPath, rig.table, copied.users, copied.common);
    QVERIFY(withFiles.opened);
    QVERIFY(upload(rig, copied));
    QCOMPARE(rig.lastMessage(), u"Copying completed"_s);
    const QCborArray sentFiles
            = QCborValue::fromCbor(rig.deviceFile(u"127.0.20.10"_s, u"attachment.bin"_s))
                      .toMap()
                      .value(u"filesOutpost"_s)
                      .toArray();
    QCOMPARE(sentFiles.size(), 10);
    QVERIFY(sentFiles.at(0).isString());
    QVERIFY(!rig.deviceFile(u"127.0.20.11"_s, u"attachment.bin"_s).isEmpty());
}

QTEST_GUILESS_MAIN(TestSiteDevices)
#include "tst_site_devices.moc"
