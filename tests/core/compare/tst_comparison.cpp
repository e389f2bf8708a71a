// What each device holds against what would be sent, end to end against the simulator on
// loopback (blocks 127.0.70.0/24 and 127.0.71.0/24): a site sent to a fleet of every kind, then
// one change per setting family and the difference it must show, and every state a device can be
// in.
#include "support/engine_rig.h"
#include "support/row_records.h"

#include "core/compare/comparison_run.h"
#include "core/document/configuration_document.h"
#include "core/model/secret_hash.h"
#include "core/model/users_model.h"
#include "core/operations/upload_preparation.h"

#include <QJsonArray>

#include <functional>

using namespace Qt::StringLiterals;
using namespace DeviceTable;
using Comparison::State;
using Enums::DeviceType;

namespace {

// Builds one entry of the simulator's fleet file. Serial and name are derived from the last
// address byte: a Desk at host 11 becomes "SN11" and "Desk 11", and expected lines such as "Desk
// 11, Helm 24" rely on that name.
QJsonObject fleetEntry(const QString &kind, const QString &network, int host,
                       const QJsonObject &faults = {})
{
    QJsonObject entry{{u"kind"_s, kind},
                      {u"address"_s, u"%1.%2"_s.arg(network).arg(host)},
                      {u"serial"_s, u"SN%1"_s.arg(host)},
                      {u"name"_s, u"%1 %2"_s.arg(kind).arg(host)}};
    // Without faults the key is left out rather than written as an empty object.
    if (!faults.isEmpty())
        entry.insert(u"faults"_s, faults);
    return entry;
}

// True when the file opened and all bytes were accepted. QFile closes as it goes out of scope, so
// the content is flushed before another process reads it. An existing file is overwritten.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What the window hands an upload and a comparison: the table, the users and the common message.
struct Site
{
    explicit Site(EngineRig &engineRig)
        : rig(engineRig)
    { }

    // Held by reference, so the rig has to outlive the site.
    EngineRig &rig;
    UsersModel users;
    AlarmMessage common;
    QString newPassword;

    // Built afresh at each call, so edits made after an upload show up in the next comparison. The
    // table goes in as a pointer, while the work list is made from the rows as they are now.
    DocumentSources sources() const
    {
        DocumentSources made;
        made.table = &rig.table;
        made.workList = buildWorkList(rig.table, false, {});
        made.commonMessage = common;
        // Password and confirmation get the same text, as if it had been typed alike twice, so a
        // mismatch cannot arise here.
        made.newConfigPassword = newPassword;
        made.confirmConfigPassword = newPassword;
        return made;
    }

    // Sends the site to the devices of the rows, as "Copy config" does.
    bool upload(const QList<int> &rows = {})
    {
        // The document and the extra files are both prepared from this one object, so they work
        // from the same work list.
        DocumentSources made = sources();
        const std::optional<QByteArray> document
                = UploadPreparation::prepareConfigUpload(users, made, false, rig.messages);
        // Preparation can refuse the site. Nothing is handed to the engine then.
        if (!document)
            return false;
        // Alarm files to send, keyed by device address. A row whose sendFile holds no value counts
        // as not sending, and a file that cannot be opened gets no entry.
        QHash<QString, QByteArray> civdefFiles;
        for (int row = 0; row < rig.table.rowCount(); ++row) {
            const CivdefSettings civdef = rig.table.record(row).settingsOr<CivdefSettings>();
            QFile file(civdef.alarmFile);
            if (civdef.sendFile.value_or(false) && file.open(QIODevice::ReadOnly))
                civdefFiles.insert(rig.table.record(row).address, file.readAll());
        }
        // Document, password and extra source are all set before run() starts the operation.
        rig.engine.setConfigDocument(*document);
        rig.engine.setNewConfigPassword(newPassword);
        rig.engine.setConfigExtraSource(UploadPreparation::configExtraSource(
                rig.table, made.workList, common, civdefFiles));
        // Good means that the run ended and the rig holds exactly one outcome, a successful one.
        // The size is tested first, so last() is not called on an empty list.
        return rig.run(Operation::ConfigUpload, rows) && rig.outcomes.size() == 1
                && rig.outcomes.last().succeeded();
    }

    // "Compare with devices" over the whole table, to its end.
    ComparisonOutcome compare()
    {
        // The run lives as long as this call, so the spy is attached before start() and the
        // outcome is returned by value. A refused start, or no end within 30 seconds, gives a
        // default outcome: deviceAt() then finds nothing and the callers' size checks fail.
        ComparisonRun run(rig.engine);
        QSignalSpy finished(&run, &ComparisonRun::finished);
        if (!run.start(sources(), users) || !finished.wait(30000))
            return {};
        return finished.first().first().value<ComparisonOutcome>();
    }
};

// Returns a pointer into outcome.devices, so the outcome must stay alive and unchanged while it is
// used. Null when no device has that address, which callers check before they dereference.
const Comparison::Device *deviceAt(const ComparisonOutcome &outcome, const QString &address)
{
    for (const Comparison::Device &device : outcome.devices) {
        if (device.address == address)
            return &device;
    }
    return nullptr;
}

// The differences as text, in the order the comparison lists them, so that tests can match whole
// lines.
QStringList linesOf(const Comparison::Device &device)
{
    QStringList lines;
    for (const Comparison::Difference &difference : device.differences)
        lines.append(difference.line());
    return lines;
}

// Addresses of the devices in any state but Unchanged, so NotReadable counts too. They keep the
// order of the outcome, which matters because the caller compares whole lists.
QStringList differing(const ComparisonOutcome &outcome)
{
    QStringList addresses;
    for (const Comparison::Device &device : outcome.devices) {
        if (device.state != State::Unchanged)
            addresses.append(device.address);
    }
    return addresses;
}

} // namespace

// Shares one simulated fleet and one uploaded site among its cases: initTestCase() builds and
// sends them once, init() restores the edited side before each case, and a case then edits and
// compares without uploading. eachState() runs a fleet of its own, since it needs faulty devices
// and an upload that leaves one out.
class TestComparison : public QObject
{
    Q_OBJECT

private:
    // Declared before m_site, which refers to it: members are destroyed in reverse order, so the
    // site goes first.
    std::unique_ptr<EngineRig> m_rig;
    std::unique_ptr<Site> m_site;
    // The rows as they stood right after the upload. init() puts them back by index, so a case
    // must not add, remove or reorder rows.
    QList<DeviceRecord> m_baseRecords;
    // Paths of the alarm files that initTestCase() writes. The three differ in length and in
    // content as well as in name, so swapping one for another is a real change of the file.
    QString m_fire;
    QString m_other;
    QString m_civdefFile;

    // Rows are found by address, so the tests do not depend on the order of discovery: row(12) is
    // the row of 127.0.70.12.
    int row(int host) const { return m_rig->row(u"127.0.70.%1"_s.arg(host)); }
    // Settings refer to other devices by MAC. The fleet file gives none, so this works only once
    // find() has filled the table.
    QString mac(int host) const { return m_rig->table.record(row(host)).mac; }
    void baseUsers(UsersModel &users) const;
    void fillBase();

private Q_SLOTS:
    // Qt Test calls initTestCase() once, and init() before each test function and each of its data
    // rows.
    void initTestCase();
    void init();
    void unchangedSiteReportsNothing();
    void differenceOfEachFamily_data();
    void differenceOfEachFamily();
    void eachState();
    void stoppedComparisonNamesWhatItDidNotRead();
};

using Change = std::function<void(DeviceTableModel &, Site &)>;
// Makes the alias known to the meta-type system, so that an edit can travel in a QTest data
// column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Change)

void TestComparison::baseUsers(UsersModel &users) const
{
    // Starts from an empty list, because init() calls this again before each case and the users
    // must not pile up. The order matters too: admin is row 0, which the password case edits by
    // index.
    users.readUsers({});
    users.appendUser(u"admin"_s, u"secret"_s, u"2"_s, 1);
    users.appendUser(u"user"_s, u"pw"_s, u"1"_s, 0);
}

void TestComparison::initTestCase()
{
    registerSettingsTypes();
    // Set explicitly, because the tests match whole English lines and must not vary with the
    // machine.
    chooseDeviceTypeNames(u"en_US"_s);
    m_rig = std::make_unique<EngineRig>();
    QVERIFY(m_rig->listening);
    // The test of the stopped comparison lowers this to 1 and then sets 8 again, so the two values
    // have to agree.
    m_rig->engine.setConcurrentDevices(8);
    const QString net = u"127.0.70"_s;
    // Hosts 11 to 24 without a gap, the range find() is given below. There are two Outposts, 18
    // and 19, so that one can notify the other.
    const QJsonArray fleet{fleetEntry(u"Desk"_s, net, 11),      fleetEntry(u"Booster"_s, net, 12),
                           fleetEntry(u"BoosterM"_s, net, 13),  fleetEntry(u"BoosterX"_s, net, 14),
                           fleetEntry(u"Callpoint"_s, net, 15), fleetEntry(u"Assist"_s, net, 16),
                           fleetEntry(u"Evac"_s, net, 17),      fleetEntry(u"Outpost"_s, net, 18),
                           fleetEntry(u"Outpost"_s, net, 19),   fleetEntry(u"Civdef"_s, net, 20),
                           fleetEntry(u"Expander"_s, net, 21),  fleetEntry(u"Sentinel"_s, net, 22),
                           fleetEntry(u"Hub"_s, net, 23),       fleetEntry(u"Helm"_s, net, 24)};
    const QString fleetPath = m_rig->folder.filePath(u"fleet.json"_s);
    QVERIFY(writeFile(fleetPath, QJsonDocument(fleet).toJson()));
    m_fire = m_rig->folder.filePath(u"fire.mp3"_s);
    m_other = m_rig->folder.filePath(u"other.mp3"_s);
    m_civdefFile = m_rig->folder.filePath(u"civdef.mp3"_s);
    QVERIFY(writeFile(m_fire, QByteArray(3000, 'f')));
    QVERIFY(writeFile(m_other, QByteArray(2000, 'o')));
    QVERIFY(writeFile(m_civdefFile, QByteArray(1000, 'c')));
    // The simulator has to be up before find() can discover anything. Its output serves as the
    // message, to show why it did not start.
    QVERIFY2(m_rig->startFleet({u"--fleet"_s, fleetPath}, int(fleet.size())),
             qPrintable(m_rig->simulator.output));
    QVERIFY(m_rig->find(net + u".0"_s, 11, 24));
    // fillBase() looks devices up by host, so all fourteen must be in the table first.
    QCOMPARE(m_rig->table.rowCount(), fleet.size());

    m_site = std::make_unique<Site>(*m_rig);
    // The order counts: the rows are filled, then sent, then recorded. Taken after the upload, the
    // snapshot also holds whatever the upload itself wrote to the rows.
    fillBase();
    QVERIFY(m_site->upload());
    for (int i = 0; i < m_rig->table.rowCount(); ++i)
        m_baseRecords.append(m_rig->table.record(i));
}

// Gives hosts 11 to 22 the settings that the cases start from. Values here are the left side of
// expected lines: minPriority 5 on host 12 is the 5 in "Minimal priority: 5 → 7", so a change here
// needs the same change there.
void TestComparison::fillBase()
{
    DeviceTableModel &table = m_rig->table;
    const auto file = [](const QString &path) {
        return AlarmMessage{ReactionType::File, path, false};
    };
    const auto text = [](const QString &words) {
        return AlarmMessage{ReactionType::Text, words, false};
    };
    // QList(count) holds that many default inputs, so indexes up to count - 1 can be written
    // directly: inputs(10) allows inputs[9] but not inputs[10].
    const auto inputs = [](int count) {
        return QList<ConfAlarmInput>(count);
    };

    RowRecords::change<ModuleSettings>(table, row(11), [&](ModuleSettings &desk) {
        desk.inputs = inputs(3);
        // Indexes start at 0 and the lines count from 1: inputs[0] is shown as Input1.
        desk.inputs[0].settings.boosters = {mac(12)};
        desk.inputs[0].message = file(m_fire);
    });
    RowRecords::change<AmplifierSettings>(table, row(12),
                                          [](AmplifierSettings &amp) { amp.minPriority = 5; });
    RowRecords::change<AmplifierSettings>(table, row(13), [](AmplifierSettings &amp) {
        amp.minPriority = 3;
        // Shown as "15 %". The link test case sets -1, which is shown as "off".
        amp.linkDeflection = 15;
    });
    RowRecords::change<AmplifierSettings>(table, row(14), [](AmplifierSettings &amp) {
        amp.minPriority = 2;
        // The first number is the overall line load, shown as "300 W". A default LineControl reads
        // as "off".
        amp.lineControl = LineControl{300, 10};
    });
    RowRecords::change<CallpointDevice>(table, row(15), [&](CallpointDevice &callpoint) {
        // The order is part of the setting: the call point case swaps these two and expects a
        // difference.
        callpoint.consoleQueue = {mac(11), mac(24)};
        callpoint.controlDevice = mac(17);
    });
    RowRecords::change<AssistDevice>(table, row(16), [&](AssistDevice &assist) {
        assist.consoleQueue = {mac(11)};
        // Mode 1 is shown as "Continue glow until reset", the left side of the banner case.
        assist.bannerMode = 1;
    });
    RowRecords::change<ModuleSettings>(table, row(17), [&](ModuleSettings &evac) {
        evac.inputs = inputs(10);
        evac.inputs[0].settings.boosters = {mac(12), mac(13)};
        evac.inputs[0].message = file(m_fire);
        evac.inputs[9].settings.boosters = {mac(12)};
        evac.inputs[9].message = file(m_fire);
    });
    RowRecords::change<ModuleSettings>(table, row(18), [&](ModuleSettings &outpost) {
        outpost.inputs = inputs(10);
        outpost.inputs[0].settings.boosters = {mac(12)};
        outpost.inputs[0].settings.duration = 60;
        outpost.inputs[0].message = text(u"Leave the building"_s);
        outpost.inputs[9].settings.boosters = {mac(12)};
        outpost.inputs[9].message = file(m_fire);
        outpost.alertDevices = {mac(20)};
        // Notifies Outpost 19 after 10 seconds with a text, so this notification gives 19 no alarm
        // file. A later case turns the text into a file.
        outpost.remoteNotifications = {OutpostRemoteData{mac(19), 10, text(u"Come"_s)}};
        ConfIssIntegrationData reaction;
        // Camera id and detector type head the reaction's difference line: "Id: 3, Crowd
        // detector".
        reaction.camId = 3;
        reaction.detectorType = Iss::DetectorType::Crowd;
        reaction.zones = {mac(12)};
        reaction.zoneType = ReactionType::Text;
        reaction.zoneString = u"Crowd here"_s;
        outpost.iss.reactions = {reaction};
        outpost.iss.serverAddress = QHostAddress(u"10.0.0.9"_s);
    });
    RowRecords::change<ModuleSettings>(table, row(19), [&](ModuleSettings &outpost) {
        outpost.inputs = inputs(10);
        outpost.inputs[0].settings.boosters = {mac(12)};
        outpost.inputs[0].settings.duration = 30;
        outpost.inputs[0].message = file(m_fire);
        outpost.inputs[9].settings.boosters = {mac(12)};
        outpost.inputs[9].message = file(m_fire);
    });
    RowRecords::change<CivdefSettings>(table, row(20), [&](CivdefSettings &civdef) {
        civdef.launchDevices = {mac(12)};
        // The path alone is not enough: upload() reads the file only when sendFile is true as
        // well.
        civdef.alarmFile = m_civdefFile;
        civdef.sendFile = true;
    });
    // Ties the Expander to Outpost 18. That is why 18, and not 21, must report a changed alarm
    // file of the Expander.
    table.setExpanderTarget(row(21), mac(18));
    RowRecords::change<ModuleSettings>(table, row(21), [&](ModuleSettings &expander) {
        expander.inputs = inputs(12);
        expander.inputs[0].settings.boosters = {mac(14)};
        expander.inputs[0].settings.duration = 30;
        expander.inputs[0].message = file(m_fire);
    });
    RowRecords::change<SentinelDevice>(table, row(22), [&](SentinelDevice &sentinel) {
        // standByMode1 stays at its default, which the line watch unit case expects to read as
        // "Off".
        sentinel.link1Deflection = 20;
        sentinel.controlDevice = mac(17);
    });
    // Stops at 22 because Hub 23 and Helm 24 were given no settings above.
    for (int host = 11; host <= 22; ++host)
        table.update(row(host), [](DeviceRecord &record) { record.settingsFilled = true; });
    baseUsers(m_site->users);
    m_site->common = {ReactionType::Text, u"Leave now"_s, false};
}

// Restores the edited side only: rows, users, common message and password. The devices need no
// reset, since no case uploads to the shared fleet again and they still hold what initTestCase()
// sent.
void TestComparison::init()
{
    // initTestCase() creates the site only after its checks on the fleet, so the pointer can still
    // be null if one of those failed.
    if (!m_site)
        return;
    // Every case starts from the site as it was sent.
    for (int i = 0; i < m_baseRecords.size(); ++i)
        m_rig->table.setRecord(i, m_baseRecords.at(i));
    baseUsers(m_site->users);
    m_site->common = {ReactionType::Text, u"Leave now"_s, false};
    m_site->newPassword.clear();
}

// The ground for the other cases: with nothing edited no device may differ, so a difference seen
// elsewhere comes from that case's edit.
void TestComparison::unchangedSiteReportsNothing()
{
    QList<DeviceRecord> before;
    for (int i = 0; i < m_rig->table.rowCount(); ++i)
        before.append(m_rig->table.record(i));
    const ComparisonOutcome outcome = m_site->compare();
    QCOMPARE(outcome.devices.size(), m_rig->table.rowCount());
    for (const Comparison::Device &device : outcome.devices) {
        // Differs is explained by lines and NotReadable by a reason, so the message carries both.
        QVERIFY2(device.state == State::Unchanged,
                 qPrintable(device.address + u": "_s + linesOf(device).join(u"; "_s)
                            + device.reason));
        QVERIFY(device.differences.isEmpty());
    }
    QVERIFY(outcome.allMatch());
    QVERIFY(outcome.differingRows().isEmpty());
    // A side store: the rows being edited are left as they were.
    for (int i = 0; i < m_rig->table.rowCount(); ++i)
        QCOMPARE(m_rig->table.record(i), before.at(i));
}

// A row holds an edit made after the upload, the host to look at, one whole line it must show and
// the hosts that must differ. Lines read from what the device holds to what would be sent: "5 → 7"
// means 5 on the device and 7 here.
void TestComparison::differenceOfEachFamily_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("host"); // the device whose line is checked
    QTest::addColumn<QString>("line");
    QTest::addColumn<QList<int>>("differing"); // every device that differs; empty: all

    // Wraps an edit of module settings as a Change. It runs later, in differenceOfEachFamily(),
    // when the locals of this function are gone, so host and edit are captured by value;
    // references would dangle.
    const auto module = [this](int host, const std::function<void(ModuleSettings &)> &edit) {
        return Change([this, host, edit](DeviceTableModel &table, Site &) {
            RowRecords::change<ModuleSettings>(table, row(host), edit);
        });
    };
    const auto amplifier = [this](int host, const std::function<void(AmplifierSettings &)> &edit) {
        return Change([this, host, edit](DeviceTableModel &table, Site &) {
            RowRecords::change<AmplifierSettings>(table, row(host), edit);
        });
    };

    // Booster 12 is already a zone of this input, so the line names just the addition and not the
    // whole list.
    QTest::newRow("console inputs") << module(
            11, [this](ModuleSettings &desk) { desk.inputs[0].settings.boosters.append(mac(13)); })
                                    << 11 << u"Input1 · Zones: + BoosterM 13"_s << QList<int>{11};
    // fillBase() sets no wait time, so the 30 is the default the Desk was sent.
    QTest::newRow("console response wait time")
            << module(11, [](ModuleSettings &desk) { desk.responseWaitTime = 48; }) << 11
            << u"Response wait time: 30 → 48"_s << QList<int>{11};
    // For a secret the line tells that a code is now set, without showing 1234.
    QTest::newRow("console reset code (a secret)")
            << module(11, [](ModuleSettings &desk) { desk.resetCode = u"1234"_s; }) << 11
            << u"Outpost reset code: not set → set"_s << QList<int>{11};
    QTest::newRow("evacuation module") << module(
            17, [](ModuleSettings &evac) { evac.workMode = EvacDevice::WorkMode::ButtonPress; })
                                       << 17 << u"Reset mode: Normal → Reset on button press"_s
                                       << QList<int>{17};
    // A message is shown with its kind: a file by its name without the folder, a text in quotes.
    QTest::newRow("remote module input message") << module(
            19,
            [](ModuleSettings &outpost) {
                outpost.inputs[0].message = {ReactionType::Text, u"Fire in hall"_s, false};
            }) << 19 << u"Input1 · Alarm message: file fire.mp3 → text \"Fire in hall\""_s
                                                 << QList<int>{19};
    // duplicateInput is an index from 0 too, so 5 is shown as Input6, while inputs[2] is Input3.
    QTest::newRow("remote module pairing") << module(
            18, [](ModuleSettings &outpost) { outpost.inputs[2].settings.duplicateInput = 5; })
                                           << 18 << u"Input3 · Dublicate to: Not used → Input6"_s
                                           << QList<int>{18};
    // The line names the target, held as a MAC in the settings, by its device name.
    QTest::newRow("remote notification")
            << module(18,
                      [](ModuleSettings &outpost) { outpost.remoteNotifications[0].delay = 25; })
            << 18 << u"Remote notification to Outpost 19 · Delay, s: 10 → 25"_s << QList<int>{18};
    QTest::newRow("ISS reaction")
            << module(18,
                      [](ModuleSettings &outpost) {
                          outpost.iss.reactions[0].zoneString = u"Crowd at the gate"_s;
                      })
            << 18
            << u"ISS · Id: 3, Crowd detector · Zone message: text \"Crowd here\" → text \"Crowd "
               "at the gate\""_s
            << QList<int>{18};
    // The same boosters field is titled "High priority zones" for an Expander and "Zones" for a
    // Desk.
    QTest::newRow("extension module")
            << module(21,
                      [this](ModuleSettings &expander) {
                          expander.inputs[0].settings.boosters.append(mac(12));
                      })
            << 21 << u"Input1 · High priority zones: + Booster 12"_s << QList<int>{21};
    QTest::newRow("amplifier") << amplifier(12, [](AmplifierSettings &amp) { amp.minPriority = 7; })
                               << 12 << u"Minimal priority: 5 → 7"_s << QList<int>{12};
    QTest::newRow("amplifier link test")
            << amplifier(13, [](AmplifierSettings &amp) { amp.linkDeflection = -1; }) << 13
            << u"Link test required · Deflection (percents): 15 % → off"_s << QList<int>{13};
    QTest::newRow("amplifier line control")
            << amplifier(14, [](AmplifierSettings &amp) { amp.lineControl = LineControl{}; }) << 14
            << u"Line control · Overall line load: 300 W → off"_s << QList<int>{14};
    // The same two consoles in another order. A queue is shown whole on both sides, unlike zones,
    // where an added device is shown with a plus.
    QTest::newRow("call point") << Change([this](DeviceTableModel &table, Site &) {
        RowRecords::change<CallpointDevice>(table, row(15), [this](auto &callpoint) {
            callpoint.consoleQueue = {mac(24), mac(11)};
        });
    }) << 15 << u"Calling sequence: Desk 11, Helm 24 → Helm 24, Desk 11"_s
                                << QList<int>{15};
    QTest::newRow("call point for limited mobility")
            << Change([this](DeviceTableModel &table, Site &) {
                   RowRecords::change<AssistDevice>(table, row(16),
                                                    [](auto &assist) { assist.bannerMode = 2; });
               })
            << 16 << u"Banner work mode: Continue glow until reset → Turn off on call finsih"_s
            << QList<int>{16};
    QTest::newRow("line watch unit") << Change([this](DeviceTableModel &table, Site &) {
        RowRecords::change<SentinelDevice>(table, row(22), [](auto &sentinel) {
            sentinel.standByMode1 = SentinelDevice::IndicatorMode::Blink;
        });
    }) << 22 << u"StandBy mode line 1: Off → Blink"_s
                                     << QList<int>{22};
    // The base fills launchDevices and leaves alertDevices empty, so the whole new list is one
    // addition.
    QTest::newRow("civil-emergency interface") << Change([this](DeviceTableModel &table, Site &) {
        RowRecords::change<CivdefSettings>(
                table, row(20), [this](auto &civdef) { civdef.alertDevices = {mac(13)}; });
    }) << 20 << u"Alert devices: + BoosterM 13"_s
                                               << QList<int>{20};
    // Users belong to the whole site, so all devices must differ. The line is looked for on Hub
    // 23, which has no settings from fillBase().
    QTest::newRow("users") << Change([](DeviceTableModel &, Site &site) {
        site.users.appendUser(u"oper"_s, u"op"_s, u"3"_s, 1);
    }) << 23 << u"Users: + oper (Access level 2)"_s
                           << QList<int>{};
    // The model holds the new password itself here, so the line can say "changed". The next case
    // covers what can be said when just a hash is at hand.
    QTest::newRow("user password (a secret)") << Change([](DeviceTableModel &, Site &site) {
        site.users.setData(site.users.index(0, UsersModel::PasswordColumn), u"another"_s);
    }) << 12 << u"User admin · Password: set → changed"_s
                                              << QList<int>{};
    QTest::newRow("user password kept as a hash with another salt (a secret)")
            << Change([](DeviceTableModel &, Site &site) {
                   // As a site file gives them: the hashes alone, of the same passwords, salted
                   // anew. Whether they changed cannot be told, and "changed" would be untrue.
                   site.users.readUsers(
                           {{u"admin"_s, {}, textToStored(hashSecret(u"secret"_s)), u"2"_s, 1},
                            {u"user"_s, {}, textToStored(hashSecret(u"pw"_s)), u"1"_s, 0}});
               })
            << 12 << u"User admin · Password: set → set anew (whether it changed cannot be told)"_s
            << QList<int>{};
    QTest::newRow("common message")
            << Change([](DeviceTableModel &, Site &site) { site.common.string = u"Go now"_s; })
            << 24 << u"Common message (global alarm text): \"Leave now\" → \"Go now\""_s
            << QList<int>{};
    // sources() turns this into password and confirmation. The base was sent without one, hence
    // "not set" on the left.
    QTest::newRow("configuration password (a secret)")
            << Change([](DeviceTableModel &, Site &site) { site.newPassword = u"pw1"_s; }) << 15
            << u"Password for configuration: not set → set"_s << QList<int>{};
    QTest::newRow("alarm file of an input")
            << module(17,
                      [this](ModuleSettings &evac) {
                          evac.inputs[0].message = {ReactionType::File, m_other, false};
                      })
            << 17 << u"Input1 · Alarm message: file fire.mp3 → file other.mp3"_s << QList<int>{17};
    // The edit is made on 21, but the difference belongs to 18, the target set with
    // setExpanderTarget(). The list holds 18 alone, so 21 must stay unchanged.
    QTest::newRow("alarm file of an extension module, held by its remote module")
            << module(21,
                      [this](ModuleSettings &expander) {
                          expander.inputs[0].message = {ReactionType::File, m_other, false};
                      })
            << 18 << u"Expander 21 · Input1 · Alarm file: file fire.mp3 → file other.mp3"_s
            << QList<int>{18};
    // Both ends differ: 18, whose settings hold the notification, and 19, whose line is checked.
    // 19 had "no file" because the base message is the text "Come".
    QTest::newRow("alarm file of a notification, held by the notified module") << module(
            18,
            [this](ModuleSettings &outpost) {
                outpost.remoteNotifications[0].message = {ReactionType::File, m_other, false};
            }) << 19 << u"Notification from Outpost 18 · Alarm file: no file → file other.mp3"_s
                                                                               << QList<int>{18,
                                                                                             19};
    // sendFile stays true from fillBase(), so the new path stands for a file that would be sent.
    QTest::newRow("alarm file of the civil-emergency interface")
            << Change([this](DeviceTableModel &table, Site &) {
                   RowRecords::change<CivdefSettings>(
                           table, row(20), [this](auto &civdef) { civdef.alarmFile = m_other; });
               })
            << 20 << u"Alarm file · content: file civdef.mp3 → file other.mp3"_s << QList<int>{20};
}

// Edits the table or the site and compares without an upload, so the devices still hold the base
// and the edit is all that can differ.
void TestComparison::differenceOfEachFamily()
{
    QFETCH(Change, change);
    QFETCH(int, host);
    QFETCH(QString, line);
    QFETCH(QList<int>, differing);
    QVERIFY(m_site);
    change(m_rig->table, *m_site);
    const ComparisonOutcome outcome = m_site->compare();
    const Comparison::Device *device = deviceAt(outcome, u"127.0.70.%1"_s.arg(host));
    QVERIFY(device);
    QCOMPARE(device->state, State::Differs);
    // contains() on a string list matches a whole line exactly, while further lines of the device
    // are allowed. The message lists them all.
    QVERIFY2(linesOf(*device).contains(line), qPrintable(linesOf(*device).join(u'\n')));
    QStringList expected;
    for (int each : differing)
        expected.append(u"127.0.70.%1"_s.arg(each));
    // An empty list stands for the whole fleet. The addresses are then taken from the outcome
    // itself, so the comparison below fails if a single device is Unchanged.
    if (differing.isEmpty()) {
        for (const Comparison::Device &each : outcome.devices)
            expected.append(each.address);
    }
    // The leading :: is needed because the fetched variable hides the function of the same name.
    // Order counts: {18, 19} must come out as .18, then .19.
    QCOMPARE(::differing(outcome), expected);
    // An upload limited to the changes goes to those.
    QCOMPARE(outcome.differingRows().size(), expected.size());
}

// Works on its own rig and address block, so faults and the partial upload leave the shared fleet
// alone.
void TestComparison::eachState()
{
    EngineRig rig;
    QVERIFY(rig.listening);
    rig.engine.setConcurrentDevices(4);
    const QString net = u"127.0.71"_s;
    // Hosts 11, 12, 16 and 18 have no faults. 13 refuses GetConfig, 14 and 15 are set to hold
    // "garbage" and "foreign" documents, and 17 gives no file digests.
    const QJsonArray fleet{
            fleetEntry(u"Evac"_s, net, 11),
            fleetEntry(u"Evac"_s, net, 12),
            fleetEntry(u"Evac"_s, net, 13,
                       {{u"refuse"_s, QJsonObject{{u"GetConfig"_s, u"Can't read config"_s}}}}),
            fleetEntry(u"Evac"_s, net, 14, {{u"heldDocument"_s, u"garbage"_s}}),
            fleetEntry(u"Evac"_s, net, 15, {{u"heldDocument"_s, u"foreign"_s}}),
            fleetEntry(u"Evac"_s, net, 16),
            fleetEntry(u"Evac"_s, net, 17, {{u"noFileDigests"_s, true}}),
            fleetEntry(u"Booster"_s, net, 18)};
    const QString fleetPath = rig.folder.filePath(u"fleet.json"_s);
    QVERIFY(writeFile(fleetPath, QJsonDocument(fleet).toJson()));
    const QString fire = rig.folder.filePath(u"fire.mp3"_s);
    QVERIFY(writeFile(fire, QByteArray(500, 'f')));
    QVERIFY2(rig.startFleet({u"--fleet"_s, fleetPath}, int(fleet.size())),
             qPrintable(rig.simulator.output));
    QVERIFY(rig.find(net + u".0"_s, 11, 18));
    QCOMPARE(rig.table.rowCount(), fleet.size());
    const auto at = [&rig, &net](int host) {
        return rig.row(u"%1.%2"_s.arg(net).arg(host));
    };
    // All seven modules get the same settings, so what tells their states apart is the fault, the
    // missing upload or the later edit.
    for (int host = 11; host <= 17; ++host) {
        RowRecords::change<ModuleSettings>(rig.table, at(host), [&](ModuleSettings &evac) {
            evac.inputs = QList<ConfAlarmInput>(10);
            evac.inputs[0].settings.boosters = {rig.table.record(at(18)).mac};
            evac.inputs[0].message = {ReactionType::File, fire, false};
        });
    }
    Site site(rig);
    site.users.appendUser(u"admin"_s, u"secret"_s, u"2"_s, 1);
    // Every device but .16 is sent the site.
    QList<int> sent;
    // 13, 14, 15 and 17 are included despite their faults. upload() must succeed with them, so
    // their faults have to show in the comparison and not in the sending.
    for (int host : {11, 12, 13, 14, 15, 17, 18})
        sent.append(at(host));
    QVERIFY(site.upload(sent));
    // Then .12 is changed here.
    RowRecords::change<ModuleSettings>(rig.table, at(12),
                                       [](ModuleSettings &evac) { evac.invertFireRelay = true; });
    // .16 announced a configuration of its own, which it says it holds.
    rig.table.setConfigHeld(at(16), u"a hash"_s);

    const ComparisonOutcome outcome = site.compare();
    struct Expected
    {
        int host;
        State state;
        QString text; // a line, or the reason
    };
    // For Differs the text is one whole line; for NotReadable it is the start of the reason, so 14
    // ends at the colon and leaves the rest open. 17 differs though nothing was edited: without
    // digests the file cannot be shown to be the same.
    const QList<Expected> expected{
            {11, State::Unchanged, {}},
            {12, State::Differs, u"Inversion of the fire relay: off → on"_s},
            {13, State::NotReadable, u"Can't read config"_s},
            {14, State::NotReadable, u"The configuration the device holds could not be read: "_s},
            {15, State::Differs,
             u"Configuration: one that does not name this device → the one of this site"_s},
            {16, State::NotReadable, u"No configuration stored"_s},
            {17, State::Differs,
             u"Input1 · Alarm message: cannot be compared (the device tells no digests of its "
             "files) → file fire.mp3"_s},
            {18, State::Unchanged, {}},
    };
    QCOMPARE(outcome.devices.size(), expected.size());
    for (const Expected &each : expected) {
        // Looked up by address, so this table need not follow the order of the outcome.
        const Comparison::Device *device = deviceAt(outcome, u"%1.%2"_s.arg(net).arg(each.host));
        QVERIFY(device);
        const QString seen = device->reason + linesOf(*device).join(u'\n');
        QVERIFY2(device->state == each.state, qPrintable(u"%1: %2"_s.arg(each.host).arg(seen)));
        // An empty text, as for 11 and 18, means that the state alone is checked.
        if (each.state == State::NotReadable)
            QVERIFY2(device->reason.startsWith(each.text), qPrintable(device->reason));
        else if (!each.text.isEmpty())
            QVERIFY2(linesOf(*device).contains(each.text), qPrintable(seen));
    }

    // A device that announces none holds no configuration: it differs, unasked.
    rig.table.clearConfigHeld(at(16));
    // Nothing but the announcement of .16 has changed since the first comparison. Announcing a
    // hash and then having nothing stored gave NotReadable; announcing nothing must give Differs.
    const ComparisonOutcome again = site.compare();
    const Comparison::Device *empty = deviceAt(again, net + u".16"_s);
    QVERIFY(empty);
    QCOMPARE(empty->state, State::Differs);
    // The whole list is compared: one line stands for the missing configuration, with no further
    // line per setting.
    QCOMPARE(linesOf(*empty), QStringList{u"Configuration: none → the one of this site"_s});
}

// One device at a time makes the result predictable: when the run is cancelled the first device is
// under way and the others are still waiting. With eight at once, several could be.
void TestComparison::stoppedComparisonNamesWhatItDidNotRead()
{
    QVERIFY(m_site);
    m_rig->engine.setConcurrentDevices(1);
    ComparisonRun run(m_rig->engine);
    QSignalSpy finished(&run, &ComparisonRun::finished);
    QVERIFY(run.start(m_site->sources(), m_site->users));
    // Follows start() directly, with no wait between. finished is still expected after a cancel,
    // and wait() runs the event loop until it comes.
    run.cancel();
    QVERIFY(finished.wait(30000));
    // Set back before the outcome is checked, because a failing check returns at once and would
    // leave the shared engine at 1.
    m_rig->engine.setConcurrentDevices(8);
    const auto outcome = finished.first().first().value<ComparisonOutcome>();
    QVERIFY(outcome.stopped);
    // A stopped run still lists every device, read or not.
    QCOMPARE(outcome.devices.size(), m_rig->table.rowCount());
    // The device being read was finished; the next is named as cancelled, the rest as not read.
    QCOMPARE(outcome.devices.at(0).state, State::Unchanged);
    QCOMPARE(outcome.devices.at(1).state, State::NotReadable);
    QCOMPARE(outcome.devices.at(1).reason, u"Cancelled"_s);
    // Starts at 2, since 0 and 1 were checked above; with fourteen devices it covers 2 to 13.
    for (qsizetype i = 2; i < outcome.devices.size(); ++i) {
        QCOMPARE(outcome.devices.at(i).state, State::NotReadable);
        QCOMPARE(outcome.devices.at(i).reason, u"Not read: the comparison was stopped."_s);
    }
}

// Runs with a QCoreApplication and no GUI, which is enough for the event loop that the signal
// waits need.
QTEST_GUILESS_MAIN(TestComparison)
#include "tst_comparison.moc"
