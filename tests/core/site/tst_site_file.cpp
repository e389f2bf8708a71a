/*
 * Feeds site files, written out as literal XML, to the code that opens them, then checks the
 * models they fill, the bytes SiteFile::build makes from those models and the bytes
 * ConfigurationDocument::build makes for devices. The Opened fixture carries the state between the
 * two halves: SiteFile::open fills its models, and sources() turns them back into what both
 * builders take. Opening has to come first, because the work list is built from the rows the table
 * holds at that moment. The search for alarm files is also tested alone through
 * AlarmFilePaths::resolve, against real files in a temporary folder. The last two tests cover
 * input that must not take effect: bytes that are no configuration, and file references in a
 * document read back from a device.
 */
#include "core/devices/device_table_model.h"
#include "core/document/configuration_document.h"
#include "core/document/site_files.h"
#include "core/model/secret_hash.h"
#include "core/model/users_model.h"
#include "core/site/alarm_file_paths.h"
#include "core/site/site_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using Enums::DeviceType;

// A site file opened into rows and saved again gives the same bytes, for every kind and every
// value the format carries; the files its messages name are found again where the site folder
// went, and none of it reaches what devices are sent.
class TestSiteFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test function and again before each data row. The type names
    // are set to one fixed language here, so no test depends on a choice left over from another.
    void init()
    {
        registerSettingsTypes();
        chooseDeviceTypeNames(u"en_US"_s);
    }
    // Qt Test pairs a slot with its rows by name: roundTripPerKind_data() fills the table that
    // roundTripPerKind() fetches from. Renaming one without the other leaves the test without its
    // columns.
    void roundTripPerKind_data();
    void roundTripPerKind();
    void siteFolderCopiedElsewhere();
    void resolve_data();
    void resolve();
    void unreadableSiteChangesNothing();
    void readBackNeverTakesSiteFiles();
};

namespace {

// The creation time has to agree with the one Opened::sources() sets, 14 March 2026 at 09:15:02.
// The round trip compares whole texts, so a difference in either place fails every row.
const QString header = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<HalvionData CreationTime=\"14.03.2026 09:15:02\">\n"_s;
// Spacing and quoting are part of the expected result. The second name contains double quotes, so
// its attribute stands in single quotes, and the User elements have a space before the closing
// slash while ConfigurationPassword has none.
const QString users
        = u"   <User Name=\"admin\" "
          "Password=\"abcdefghABCDEFGH$00112233445566778899aabbccddeeff00112233\" Priority=\"2\" "
          "AccessLevel=\"1\" />\n"
          "   <User Name='op \"1\"' "
          "Password=\"ABCDEFGHabcdefgh$ffeeddccbbaa99887766554433221100ffeeddcc\" Priority=\"7\" "
          "AccessLevel=\"0\" />\n"
          "   <ConfigurationPassword "
          "Value=\"qwertyuiQWERTYUI$0123456789abcdef0123456789abcdef01234567\"/>\n"_s;
// Spliced into the Desk and Helm rows, so both carry the same code and must give it back
// unchanged.
const QString resetCode = u"zyxwvutsZYXWVUTS$89abcdef0123456789abcdef0123456789abcdef"_s;

// Creates the files under the folder (relative paths).
void makeFiles(const QString &folder, const QStringList &files)
{
    for (const QString &relative : files) {
        const QString path = QDir(folder).filePath(relative);
        // Opening a QFile for writing does not create missing folders, so the parents of a path
        // such as "alarms/evac 1.mp3" are made first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The content is never compared in these tests; what counts is that a regular file exists
        // at the path.
        file.write("ID3 alarm");
    }
}

// Keeps the three models and the result of SiteFile::open together, because a later save needs
// something from each: rows from the table, accounts from the users, the common message, and the
// configuration password held in the result.
struct Opened
{
    DeviceTableModel table;
    UsersModel users;
    CommonMessageState common;
    SiteFile::Opened site;

    // Gathers what a save needs from the current state. The result points at this object's own
    // table, so it must not outlive the Opened it came from, and it has to be taken again after
    // the table changes.
    DocumentSources sources() const
    {
        DocumentSources sources;
        sources.table = &table;
        // False with an empty selection asks for the whole list rather than chosen rows, so every
        // device of the opened site is written.
        sources.workList = buildWorkList(table, false, {});
        sources.commonMessage = common.message;
        sources.heldConfigPassword = site.configPassword;
        // Must stay equal to the CreationTime in the header text, or the saved bytes cannot match.
        sources.creationTime = QDateTime(QDate(2026, 3, 14), QTime(9, 15, 2));
        return sources;
    }
};

} // namespace

void TestSiteFile::roundTripPerKind_data()
{
    // %1 is the site's folder. Each row's devices and files are the exact text the format gives.
    QTest::addColumn<QString>("devices");
    // Empty where the common message is a file: the Civdef row has no GlobalAlarm text and names
    // the file in its site files instead.
    QTest::addColumn<QString>("globalAlarm");
    // The AlarmFile lines only. The test wraps them in a SiteFiles element, and leaves that
    // element out altogether when this column is empty.
    QTest::addColumn<QString>("siteFiles");
    // Files really created under the site folder before opening. A path that is in siteFiles but
    // not here stands for a file this computer lacks.
    QTest::addColumn<QStringList>("localFiles");

    const QString textAlarm
            = u"   <GlobalAlarm Text=\"Leave the building by the nearest exit\"/>\n"_s;
    // Covers both values of AutoOff, since each is written out, and flags such as
    // UseCallpointRelay that appear on one input and are absent on the other. An absent flag must
    // not come back as an attribute with a default value.
    QTest::newRow("Desk: relay, line audio, auto off, reset code")
            << u"   <Device Type=\"Desk\" Serial=\"SN1\" Ip=\"10.0.0.1\" Mac=\"02:00:00:00:00:01\" "
               "Name=\"Desk\" ResponseWaitTime=\"45\" OutpostResetCode=\""_s
                    + resetCode
                    + u"\">\n"
                      "      <Input Number=\"1\" UseCallpointRelay=\"1\" RelayMode=\"1\" "
                      "RelayTimerSec=\"5\" RelayCallpointMac=\"02:00:00:00:00:05\" "
                      "AutoOff=\"0\"/>\n"
                      "      <Input Number=\"2\" Boosters=\"02:00:00:00:00:02\" "
                      "UseLineInputAudio=\"1\" "
                      "AutoOff=\"1\"/>\n"
                      "   </Device>\n"_s
            << textAlarm << QString() << QStringList();
    // The text says Type="Helm" and must still say so after saving, although its attributes and
    // reset code have the same form as the Desk's. The single input has number 7, so numbers have
    // to be kept and not counted up from the start.
    QTest::newRow("Helm: written as a Desk, read back as one")
            << u"   <Device Type=\"Helm\" Serial=\"SN14\" Ip=\"10.0.0.14\" "
               u"Mac=\"02:00:00:00:00:0e\" "
               "Name=\"PC\" ResponseWaitTime=\"48\" OutpostResetCode=\""_s
                    + resetCode
                    + u"\">\n"
                      "      <Input Number=\"7\" Boosters=\"02:00:00:00:00:02\" AutoOff=\"0\"/>\n"
                      "   </Device>\n"_s
            << textAlarm << QString() << QStringList();
    // Optional attributes are tested by presence as well as value. LinkDeflection stands on the M
    // and S types only, and the two BoosterX devices differ in that just the first has
    // OverallLineLoad and LeastSpeakerLoad. The first name holds double quotes and so is written
    // in single quotes.
    QTest::newRow("amplifiers of every class")
            << u"   <Device Type=\"Booster\" Serial=\"SN2\" Ip=\"10.0.0.2\" "
               u"Mac=\"02:00:00:00:00:02\" "
               "Name='Amp \"main\"' MinPriority=\"3\"/>\n"
               "   <Device Type=\"BoosterM\" Serial=\"SN3\" Ip=\"10.0.0.3\" "
               "Mac=\"02:00:00:00:00:03\" "
               "Name=\"M\" MinPriority=\"4\" LinkDeflection=\"12\"/>\n"
               "   <Device Type=\"BoosterL\" Serial=\"SN4\" Ip=\"10.0.0.4\" "
               "Mac=\"02:00:00:00:00:04\" "
               "Name=\"L\" MinPriority=\"200\"/>\n"
               "   <Device Type=\"BoosterS\" Serial=\"SN5\" Ip=\"10.0.0.5\" "
               "Mac=\"02:00:00:00:00:05\" "
               "Name=\"S\" MinPriority=\"1\" LinkDeflection=\"99\"/>\n"
               "   <Device Type=\"BoosterX\" Serial=\"SN6\" Ip=\"10.0.0.6\" "
               "Mac=\"02:00:00:00:00:06\" "
               "Name=\"X\" MinPriority=\"5\" OverallLineLoad=\"300\" LeastSpeakerLoad=\"10\"/>\n"
               "   <Device Type=\"BoosterX\" Serial=\"SN7\" Ip=\"10.0.0.7\" "
               "Mac=\"02:00:00:00:00:07\" "
               "Name=\"X off\" MinPriority=\"6\"/>\n"_s
            << textAlarm << QString() << QStringList();
    // DeskQueue is a comma-separated list whose order must survive: the Callpoint names the MAC
    // ending in 01 before the one ending in 0e. The two kinds share some attributes but not all,
    // for instance WorkMode on one and ExtButMode and BannerMode on the other.
    QTest::newRow("call points")
            << u"   <Device Type=\"Callpoint\" Serial=\"SN8\" Ip=\"10.0.0.8\" "
               u"Mac=\"02:00:00:00:00:08\" "
               "Name=\"Gate\" DeskQueue=\"02:00:00:00:00:01,02:00:00:00:00:0e\" "
               "WorkMode=\"BlinkOnCall\" ControlDevice=\"02:00:00:00:00:06\" HiddenCalls=\"1\" "
               "OpenOnFire=\"1\" OpenOnCivdef=\"1\" ResponseWaitTime=\"20\" "
               "QueueCallCycles=\"3\"/>\n"
               "   <Device Type=\"Assist\" Serial=\"SN9\" Ip=\"10.0.0.9\" "
               "Mac=\"02:00:00:00:00:09\" "
               "Name=\"Lift\" DeskQueue=\"02:00:00:00:00:01\" HiddenCalls=\"1\" "
               "ExtButMode=\"Voice\" "
               "ResponseWaitTime=\"25\" QueueCallCycles=\"2\" BannerMode=\"Continue\"/>\n"_s
            << textAlarm << QString() << QStringList();
    // The message of an input is either Text on the input itself or an AlarmFile line that refers
    // to it by MAC and number. Input 3's file exists and is marked Keep, input 4's does not exist
    // and has no mark, and each must be saved exactly so. Input 0 checks escaping, including a
    // line break written as &#10;, and input 8 has a duration but no amplifiers.
    QTest::newRow("Evac: texts, a file here, a file kept by choice, a file not here")
            << u"   <Device Type=\"Evac\" Serial=\"SN10\" Ip=\"10.0.0.10\" "
               u"Mac=\"02:00:00:00:00:0a\" "
               "Name=\"Hall\" Mode=\"InputOpen\" MicrophoneDevices=\"02:00:00:00:00:01\" "
               "InvertFaultRelayFlag=\"True\" InvertFireRelayFlag=\"False\">\n"
               "      <Input Number=\"0\" Boosters=\"02:00:00:00:00:02\" PlayingDuration=\"60\" "
               "Ppkp=\"1\" Text=\"Fire &amp; &quot;smoke&quot;&#10;leave\"/>\n"
               "      <Input Number=\"1\" Boosters=\"02:00:00:00:00:02,02:00:00:00:00:03\" "
               "PlayingDuration=\"30\"/>\n"
               "      <Input Number=\"3\" Boosters=\"02:00:00:00:00:03\"/>\n"
               "      <Input Number=\"4\" Boosters=\"02:00:00:00:00:03\"/>\n"
               "      <Input Number=\"8\" PlayingDuration=\"15\"/>\n"
               "   </Device>\n"_s
            << textAlarm
            << u"      <AlarmFile Device=\"02:00:00:00:00:0a\" Input=\"1\" "
               "Path=\"%1/alarms/evac 1.mp3\"/>\n"
               "      <AlarmFile Device=\"02:00:00:00:00:0a\" Input=\"3\" "
               "Path=\"%1/alarms/kept.mp3\" Keep=\"1\"/>\n"
               "      <AlarmFile Device=\"02:00:00:00:00:0a\" Input=\"4\" "
               "Path=\"/nowhere/on/this/computer.mp3\"/>\n"_s
            << QStringList{u"alarms/evac 1.mp3"_s, u"alarms/kept.mp3"_s};
    // RemoteNotify, IssPersonnel and IssZone in the file lines are positions counted from zero
    // within the device. RemoteNotify="1" is therefore the second notification, the one without
    // Text; IssPersonnel="0" is the reaction for camera 5, whose personnel message is a File; and
    // IssZone="1" is the one for camera 6, whose zone message is a File. Reordering the elements
    // would attach files to the wrong messages.
    QTest::newRow("Outpost: pairs, texts to and from Outposts, ISS reactions and their files")
            << u"   <Device Type=\"Outpost\" Serial=\"SN11\" Ip=\"10.0.0.11\" "
               "Mac=\"02:00:00:00:00:0b\" Name=\"Remote\" AlertDevices=\"02:00:00:00:00:0d\" "
               "InvertFaultRelayFlag=\"False\" InvertFireRelayFlag=\"True\">\n"
               "      <Input Number=\"2\" Boosters=\"02:00:00:00:00:02\" DuplicateInput=\"5\"/>\n"
               "      <Input Number=\"5\" Boosters=\"02:00:00:00:00:03\" Text=\"Second\"/>\n"
               "      <Input Number=\"8\" PlayingDuration=\"30\" Text=\"Staff only\"/>\n"
               "      <RemoteNotify Outpost=\"02:00:00:00:00:0c\" Delay=\"10\" "
               "Text=\"Come &lt;now&gt;\"/>\n"
               "      <RemoteNotify Outpost=\"02:00:00:00:00:0c\" Delay=\"5\"/>\n"
               "      <Integration Type=\"Iss\" ServerAddress=\"10.0.0.50\">\n"
               "         <IssReaction CamId=\"5\" Event=\"LineCross\" NotifyZones=\"Text\" "
               "Boosters=\"02:00:00:00:00:02\" ZoneText=\"Leave\" NotifyPersonnel=\"File\"/>\n"
               "         <IssReaction CamId=\"6\" Event=\"Crowd\" NotifyZones=\"File\" "
               "Boosters=\"02:00:00:00:00:03\" NotifyPersonnel=\"Voiceover\"/>\n"
               "         <IssReaction CamId=\"7\" Event=\"Running\" NotifyPersonnel=\"Text\" "
               "PersonnelText=\"Leave\"/>\n"
               "      </Integration>\n"
               "   </Device>\n"
               "   <Device Type=\"Outpost\" Serial=\"SN12\" Ip=\"10.0.0.12\" "
               "Mac=\"02:00:00:00:00:0c\" Name=\"Other\" InvertFaultRelayFlag=\"False\" "
               "InvertFireRelayFlag=\"False\">\n"
               "      <RemoteNotify Outpost=\"02:00:00:00:00:0b\" Delay=\"0\" Text=\"Back\"/>\n"
               "   </Device>\n"_s
            << textAlarm
            << u"      <AlarmFile Device=\"02:00:00:00:00:0b\" RemoteNotify=\"1\" "
               "Path=\"%1/notify.mp3\"/>\n"
               "      <AlarmFile Device=\"02:00:00:00:00:0b\" IssPersonnel=\"0\" "
               "Path=\"%1/iss/personnel.mp3\"/>\n"
               "      <AlarmFile Device=\"02:00:00:00:00:0b\" IssZone=\"1\" "
               "Path=\"/nowhere/zone.mp3\"/>\n"_s
            << QStringList{u"notify.mp3"_s, u"iss/personnel.mp3"_s};
    // A Civdef carries its path in its own AlarmFile attribute, so the placeholder also occurs in
    // the devices column. Only the kept file needs a line among the site files, and that line has
    // no Path because the device element already gives it.
    QTest::newRow("Civdef sending its file, Civdef keeping the device's, common message file")
            << u"   <Device Type=\"Civdef\" Serial=\"SN13\" Ip=\"10.0.0.13\" "
               "Mac=\"02:00:00:00:00:0d\" Name=\"Sirens\" AlarmFile=\"%1/siren.mp3\" "
               "LaunchDevices=\"02:00:00:00:00:0a\" MicrophoneDevices=\"02:00:00:00:00:01\" "
               "AlertDevices=\"02:00:00:00:00:0b,02:00:00:00:00:0c\"/>\n"
               "   <Device Type=\"Civdef\" Serial=\"SN15\" Ip=\"10.0.0.15\" "
               "Mac=\"02:00:00:00:00:0f\" Name=\"Old sirens\" AlarmFile=\"%1/kept.mp3\"/>\n"_s
            << QString()
            << u"      <AlarmFile Device=\"02:00:00:00:00:0f\" Civdef=\"1\" Keep=\"1\"/>\n"
               "      <AlarmFile GlobalAlarm=\"1\" Path=\"%1/common.mp3\"/>\n"_s
            << QStringList{u"siren.mp3"_s, u"kept.mp3"_s, u"common.mp3"_s};
    // The Expander has inputs like an Evac or Outpost, so its file is referred to by MAC and input
    // number in the same way. The Hub has nothing beyond its identity and has to come back without
    // any added attribute.
    QTest::newRow("Expander, Sentinel and Hub")
            << u"   <Device Type=\"Expander\" Serial=\"SN16\" Ip=\"10.0.0.16\" "
               "Mac=\"02:00:00:00:00:10\" Name=\"Extra\" Target=\"02:00:00:00:00:0b\">\n"
               "      <Input Number=\"0\" DuplicateInput=\"11\"/>\n"
               "      <Input Number=\"3\" Boosters=\"02:00:00:00:00:02\" PlayingDuration=\"15\" "
               "Ppkp=\"1\"/>\n"
               "   </Device>\n"
               "   <Device Type=\"Sentinel\" Serial=\"SN17\" Ip=\"10.0.0.17\" "
               "Mac=\"02:00:00:00:00:11\" Name=\"Lines\" StandByMode1=\"Blink\" "
               "ActiveMode1=\"Off\" "
               "StandByMode2=\"Glow\" ActiveMode2=\"Blink\" Link1Deflection=\"20\" "
               "Link2Deflection=\"99\" ControlDevice=\"02:00:00:00:00:0a\" Open1OnFire=\"1\" "
               "Open1OnCivdef=\"1\" Open2OnFire=\"1\" Open2OnCivdef=\"1\"/>\n"
               "   <Device Type=\"Hub\" Serial=\"SN18\" Ip=\"10.0.0.18\" Mac=\"02:00:00:00:00:12\" "
               "Name=\"Switch\"/>\n"_s
            << textAlarm
            << u"      <AlarmFile Device=\"02:00:00:00:00:10\" Input=\"3\" "
               "Path=\"%1/expander/3.mp3\"/>\n"_s
            << QStringList{u"expander/3.mp3"_s};
}

// Builds the whole text of a row, writes it to disk, opens it and saves it, then compares texts
// rather than parsed values. That way a changed attribute order, quoting or indentation fails as
// well as a lost value.
void TestSiteFile::roundTripPerKind()
{
    QFETCH(QString, devices);
    QFETCH(QString, globalAlarm);
    QFETCH(QString, siteFiles);
    QFETCH(QStringList, localFiles);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString site = folder.path();
    makeFiles(site, localFiles);
    // Kept as a separate string with the folder already filled in, because the end of the test
    // removes exactly this piece from the full text to get the document for devices.
    const QString filesElement = siteFiles.isEmpty()
            ? QString()
            : QString(u"   <SiteFiles Folder=\"%1\">\n"_s + siteFiles + u"   </SiteFiles>\n"_s)
                      .replace(u"%1"_s, site);
    // Fills in the folder for the devices column too, where a Civdef's AlarmFile may contain it.
    const QString text
            = QString(header + devices + globalAlarm + users + filesElement + u"</HalvionData>\n"_s)
                      .replace(u"%1"_s, site);
    // The file lies in the very folder it names in Folder, so the paths already fit and opening
    // has no reason to change them.
    const QString path = QDir(site).filePath(u"site.xml"_s);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    Opened opened;
    opened.site = SiteFile::open(path, opened.table, opened.users, opened.common);
    QVERIFY2(opened.site.opened, qPrintable(opened.site.error));
    // With no device at hand every device of the site is a planned row.
    QCOMPARE(opened.table.rowCount(), int(devices.count(u"<Device "_s)));
    // Planned means that the site has the row but no device has reported for it. None has here, so
    // a row that is not planned would mean opening had invented a found device.
    for (int row = 0; row < opened.table.rowCount(); ++row)
        QVERIFY(opened.table.isPlanned(row));
    // The password is held in the result of opening and not in the users model. sources() passes
    // it on, and without it the ConfigurationPassword line could not be written again.
    QVERIFY(!opened.site.configPassword.isEmpty());

    // One set of sources serves both builders, so the two outputs can differ only by what each
    // builder writes, not by the state it was given.
    const DocumentSources sources = opened.sources();
    const ConfigurationDocument::Built saved = SiteFile::build(opened.users, sources, path);
    QVERIFY(saved.usersFault.isEmpty());
    QCOMPARE(QString::fromUtf8(saved.bytes), text);

    // What devices are sent is the document alone: no SiteFiles, and no path of this computer
    // but a Civdef's own AlarmFile, which the format carries.
    QString deviceDocument = text;
    // For rows without site files nothing is removed, and both builders have to give the same
    // text.
    deviceDocument.remove(filesElement);
    QCOMPARE(QString::fromUtf8(ConfigurationDocument::build(opened.users, sources).bytes),
             deviceDocument);
}

void TestSiteFile::siteFolderCopiedElsewhere()
{
    // Prepared in the office, copied to the installer's laptop: the files are found again under
    // the copy, whatever folder it went to, and the office's paths stay in the office.
    QTemporaryDir office;
    // Both temporary folders have random paths, so the test cannot pass through a folder name
    // fixed in the code.
    QTemporaryDir laptop;
    // This folder is named but never created, so no path under it can be opened as it stands and
    // each one has to be looked for under the copy.
    const QString officeSite = QDir(office.path()).filePath(u"mall"_s);
    const QString laptopSite = QDir(laptop.path()).filePath(u"usb/mall copy"_s);
    // There is deliberately no gone.mp3, and evac.mp3 lies at the top of the copy although the
    // site names it in an alarms folder elsewhere.
    makeFiles(laptopSite, {u"alarms/fire.mp3"_s, u"siren.mp3"_s, u"evac.mp3"_s});
    // Each input takes a different way: input 0 lies under the saved folder, input 1 outside it,
    // and input 2 under it but missing from the copy.
    const QString text = header
            + u"   <Device Type=\"Evac\" Serial=\"S1\" Ip=\"10.0.0.1\" Mac=\"02:00:00:00:00:01\" "
              "Name=\"Hall\" Mode=\"Normal\" InvertFaultRelayFlag=\"False\" "
              "InvertFireRelayFlag=\"False\">\n"
              "      <Input Number=\"0\" Boosters=\"02:00:00:00:00:02\"/>\n"
              "      <Input Number=\"1\" Boosters=\"02:00:00:00:00:02\"/>\n"
              "      <Input Number=\"2\" Boosters=\"02:00:00:00:00:02\"/>\n"
              "   </Device>\n"
              "   <Device Type=\"Civdef\" Serial=\"S2\" Ip=\"10.0.0.2\" Mac=\"02:00:00:00:00:02\" "
              "Name=\"Sirens\" AlarmFile=\"%1/siren.mp3\"/>\n"_s
            + users
            + u"   <SiteFiles Folder=\"%1\">\n"
              "      <AlarmFile Device=\"02:00:00:00:00:01\" Input=\"0\" "
              "Path=\"%1/alarms/fire.mp3\"/>\n"
              "      <AlarmFile Device=\"02:00:00:00:00:01\" Input=\"1\" "
              "Path=\"/srv/shared/alarms/evac.mp3\"/>\n"
              "      <AlarmFile Device=\"02:00:00:00:00:01\" Input=\"2\" "
              "Path=\"%1/alarms/gone.mp3\"/>\n"
              "   </SiteFiles>\n"
              "</HalvionData>\n"_s;
    const QString path = QDir(laptopSite).filePath(u"site.xml"_s);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The text is filled in with the office folder but stored in the laptop folder, which is
        // what copying the site folder amounts to. The replacement works on a copy because text is
        // const.
        file.write(QString(text).replace(u"%1"_s, officeSite).toUtf8());
    }
    Opened opened;
    opened.site = SiteFile::open(path, opened.table, opened.users, opened.common);
    QVERIFY2(opened.site.opened, qPrintable(opened.site.error));
    // Row 0 is the Evac and row 1 the Civdef, in the order of the document.
    const ModuleSettings evac = opened.table.record(0).settingsOr<ModuleSettings>();
    const QString fire = QDir(laptopSite).filePath(u"alarms/fire.mp3"_s);
    // The part of the path after the saved folder, alarms/fire.mp3, is joined to the folder the
    // site was opened from. The last member is false because the file was found, and true for the
    // missing file of input 2.
    QCOMPARE(evac.inputs.at(0).message, (AlarmMessage{ReactionType::File, fire, false}));
    // Outside the office's site folder: found by its name under the copy.
    QCOMPARE(evac.inputs.at(1).message,
             (AlarmMessage{ReactionType::File, QDir(laptopSite).filePath(u"evac.mp3"_s), false}));
    // Nowhere: kept as the file the device holds, under the name the site gives it.
    QCOMPARE(evac.inputs.at(2).message,
             (AlarmMessage{ReactionType::File, officeSite + u"/alarms/gone.mp3"_s, true}));
    // The Civdef's path comes from its device element and not from an AlarmFile line, yet it is
    // moved to the copy in the same way. Since the file was found, it is set to be sent.
    const CivdefSettings civdef = opened.table.record(1).settingsOr<CivdefSettings>();
    QCOMPARE(civdef.alarmFile, QDir(laptopSite).filePath(u"siren.mp3"_s));
    QCOMPARE(civdef.sendFile, std::optional<bool>(true));
    // The text for the user has to name missing files as well as found ones, the found ones by
    // their new place.
    const QString told = SiteFile::filesText(opened.site.files);
    QVERIFY2(told.contains(officeSite + u"/alarms/gone.mp3"_s), qPrintable(told));
    QVERIFY2(told.contains(fire), qPrintable(told));

    // Saved on the laptop: the laptop's paths, and the office's nowhere but the missing file's.
    const QByteArray saved = SiteFile::build(opened.users, opened.sources(), path).bytes;
    QVERIFY(saved.contains(QDir(laptopSite).filePath(u"evac.mp3"_s).toUtf8()));
    QVERIFY(saved.contains(u"Folder=\"%1\""_s.arg(laptopSite).toUtf8()));
    // The one occurrence left is input 2's path to gone.mp3. The Folder attribute and the three
    // files that were found now have laptop paths, so a higher count means that an old path was
    // kept.
    QCOMPARE(QString::fromUtf8(saved).count(officeSite), 1);
    // And the device document none of them.
    const QByteArray sent = ConfigurationDocument::build(opened.users, opened.sources()).bytes;
    QVERIFY(!sent.contains("SiteFiles"));
    QVERIFY(!sent.contains(officeSite.toUtf8()));
    QCOMPARE(QString::fromUtf8(sent).count(laptopSite), 1); // the Civdef's AlarmFile
}

void TestSiteFile::resolve_data()
{
    // Files that exist (relative to "site", "elsewhere" and "site/sub"), the path asked for, the
    // folder the site was saved in, and what is found (relative to the test folder; empty: none).
    QTest::addColumn<QStringList>("files");
    // An @ stands for the temporary test folder, which is known only when the test runs.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("savedFolder");
    QTest::addColumn<QString>("expected");

    // A path that exists is taken as it is, even though it lies outside the site folder.
    QTest::newRow("where the site names it")
            << QStringList{u"elsewhere/a.mp3"_s} << u"@/elsewhere/a.mp3"_s << QString()
            << u"elsewhere/a.mp3"_s;
    // The second file is a decoy. The path relative to the saved folder is alarms/a.mp3, and it
    // must win over the file that matches by name alone.
    QTest::newRow("at its place under the saved folder")
            << QStringList{u"site/alarms/a.mp3"_s, u"site/a.mp3"_s}
            << u"/office/mall/alarms/a.mp3"_s << u"/office/mall"_s << u"site/alarms/a.mp3"_s;
    // The path is not under the saved folder, so its endings are tried under the site. Both
    // zone1/a.mp3 and a.mp3 exist there, and the longer one must win, or files of the same name in
    // different zones would be mixed up.
    QTest::newRow("the longest tail first")
            << QStringList{u"site/zone1/a.mp3"_s, u"site/a.mp3"_s} << u"/srv/x/zone1/a.mp3"_s
            << u"/office/mall"_s << u"site/zone1/a.mp3"_s;
    // Only the last part of the path exists under the site, and no saved folder is known to help
    // the search.
    QTest::newRow("by its name") << QStringList{u"site/a.mp3"_s} << u"/srv/x/zone1/a.mp3"_s
                                 << QString() << u"site/a.mp3"_s;
    // Backslashes have to count as separators on every platform. The ending alarms\a.mp3 then
    // matches alarms/a.mp3 under the site.
    QTest::newRow("a Windows path")
            << QStringList{u"site/alarms/a.mp3"_s} << u"C:\\Users\\eng\\mall\\alarms\\a.mp3"_s
            << QString() << u"site/alarms/a.mp3"_s;
    QTest::newRow("a relative path, from the site's folder")
            << QStringList{u"site/sub/a.mp3"_s} << u"sub/a.mp3"_s << QString()
            << u"site/sub/a.mp3"_s;
    // Creating a.mp3/x makes a.mp3 a folder. The name matches, but only a regular file may be
    // returned, so the result is empty.
    QTest::newRow("a folder is no file")
            << QStringList{u"site/a.mp3/x"_s} << u"/o/a.mp3"_s << QString() << QString();
    // The folder holds another file, b.mp3, which must not be offered in place of the one asked
    // for.
    QTest::newRow("nowhere") << QStringList{u"site/b.mp3"_s} << u"/office/mall/a.mp3"_s
                             << u"/office/mall"_s << QString();
    // An empty path gives an empty result, although the site folder contains a file.
    QTest::newRow("no path") << QStringList{u"site/a.mp3"_s} << QString() << QString() << QString();
}

void TestSiteFile::resolve()
{
    QFETCH(QStringList, files);
    QFETCH(QString, path);
    QFETCH(QString, savedFolder);
    QFETCH(QString, expected);
    QTemporaryDir folder;
    makeFiles(folder.path(), files);
    const QString root = folder.path();
    const QString asked = QString(path).replace(u"@"_s, root);
    const QString found
            = AlarmFilePaths::resolve(asked, QDir(root).filePath(u"site"_s), savedFolder);
    // An empty expectation is compared as an empty string, because joining it to the root would
    // give the test folder itself.
    QCOMPARE(found, expected.isEmpty() ? QString() : QDir(root).filePath(expected));
}

void TestSiteFile::unreadableSiteChangesNothing()
{
    // A file that is no configuration opens nothing: the table, the users and the common message
    // stay as they are.
    DeviceTableModel table;
    // A device reported with no site open gives the table one row, so the test can tell an
    // untouched table from an emptied one.
    DeviceIdentity found;
    found.kind = DeviceType::Booster;
    found.address = u"10.0.0.9"_s;
    found.mac = u"02:00:00:00:00:09"_s;
    found.name = u"Amp"_s;
    table.applyReport(found);
    UsersModel users;
    users.appendUser(u"kept"_s, u"pw"_s, u"1"_s, 0);
    CommonMessageState common{{ReactionType::Text, u"kept"_s, false}, false};
    // The four inputs are no bytes at all, a different root element, a document cut off inside a
    // tag and one with a document type declaration. All run against the same models, so damage
    // done by one would still show in the checks of the next.
    for (const QByteArray &bytes :
         {QByteArray(), QByteArray("<Other/>"), QByteArray("<HalvionData><Device"),
          QByteArray("<!DOCTYPE x [<!ENTITY e \"e\">]><HalvionData/>")}) {
        const SiteFile::Opened opened = SiteFile::openBytes(bytes, u"/tmp"_s, table, users, common);
        QVERIFY(!opened.opened);
        QVERIFY(!opened.error.isEmpty());
        QVERIFY(!table.isSiteOpen());
        QCOMPARE(table.rowCount(), 1);
        QCOMPARE(users.userCount(), 1);
        QCOMPARE(common.message.string, u"kept"_s);
    }
    // A path that does not exist goes through open() rather than openBytes(), and its error has to
    // say so in words the user can act on.
    const SiteFile::Opened missing = SiteFile::open(u"/nowhere/site.xml"_s, table, users, common);
    QVERIFY(!missing.opened);
    QVERIFY2(missing.error.contains(u"does not exist"_s), qPrintable(missing.error));
}

void TestSiteFile::readBackNeverTakesSiteFiles()
{
    // A device's document that names files of this computer must not make the next upload read
    // and send them: only a site file the user opens names files.
    const QByteArray hostile
            = "<?xml version=\"1.0\"?>\n<HalvionData>\n"
              "   <Device Type=\"Evac\" Serial=\"S\" Ip=\"10.0.0.1\" Mac=\"02:00:00:00:00:01\" "
              "Name=\"E\">\n      <Input Number=\"0\" Boosters=\"02:00:00:00:00:02\"/>\n"
              "   </Device>\n"
              "   <SiteFiles Folder=\"/\">\n      <AlarmFile Device=\"02:00:00:00:00:01\" "
              "Input=\"0\" Path=\"/etc/passwd\"/>\n      <AlarmFile GlobalAlarm=\"1\" "
              "Path=\"/etc/shadow\"/>\n   </SiteFiles>\n</HalvionData>\n";
    // The document is read with the local host as the device's own address, while its only device
    // is at 10.0.0.1. Hence the result OwnDeviceNotFound, with a configuration that can still be
    // merged below.
    ConfigurationDocument::Downloaded downloaded;
    downloaded.result = readDocumentBytes(hostile, downloaded.configuration,
                                          {QHostAddress(QHostAddress::LocalHost)});
    QCOMPARE(downloaded.result, ReadResult::OwnDeviceNotFound);
    // The document has two AlarmFile lines, so an empty list shows that they were dropped on
    // reading and not merely skipped when merging.
    QVERIFY(downloaded.configuration.siteFiles.references.isEmpty());
    DeviceTableModel table;
    // Reported with the MAC the document uses, so the merge has a row to put the settings in.
    DeviceIdentity found;
    found.kind = DeviceType::Evac;
    found.address = u"10.0.0.1"_s;
    found.mac = u"02:00:00:00:00:01"_s;
    found.name = u"E"_s;
    table.applyReport(found);
    UsersModel users;
    CommonMessageState common;
    QVERIFY(ConfigurationDocument::applyDownloaded(downloaded, table, users, common).merged);
    const AlarmMessage input = table.record(0).settingsOr<ModuleSettings>().inputs.at(0).message;
    // The input has amplifiers but no text, which reads as a file the device holds: kind File, no
    // path, and kept. A path here would mean the AlarmFile line had been used.
    QCOMPARE(input, (AlarmMessage{ReactionType::File, QString(), true}));
    // The line for the common message was ignored as well, and the document has no GlobalAlarm
    // element, so no message is set.
    QCOMPARE(common.message.kind, ReactionType::None);
}

// Supplies a main() with a core application and no GUI. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSiteFile)
#include "tst_site_file.moc"
