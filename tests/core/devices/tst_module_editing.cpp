/*
 * Checks the module editing rules with data-driven Qt tests: which alarm inputs may be saved, how
 * inputs are paired or copied to one another, and what survives storing to a device table and
 * reading back. The start-up step writes real alarm files into a temporary folder, and the data
 * functions put those paths into their rows, so it has to succeed before the rest means anything.
 * Tests of the checks hand plain input lists to the check functions, while tests of storage build
 * their own table from made-up device reports. Because each table is local to its test, the
 * temporary folder and its two file paths are the sole state the tests share.
 */
#include "core/devices/device_table_model.h"
#include "core/devices/editor_checks.h"
#include "core/devices/module_editing.h"
#include "core/devices/work_list.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace DeviceTable;
using Enums::DeviceType;
using Focus = EditorChecks::Focus;

namespace {

int addRow(DeviceTableModel &table, DeviceType kind, const QString &address,
           const QString &mac = {}, const QString &name = {})
{
    DeviceIdentity identity;
    identity.kind = kind;
    identity.address = address;
    identity.versionMajor = 85;
    identity.serial = u"S"_s + address.section(u'.', -1);
    // The last address part is turned into two hex digits padded with a zero, so 10 becomes 0a and
    // the result stays a well-formed MAC for parts up to 255.
    identity.mac = mac.isEmpty()
            ? u"02:00:00:00:00:%1"_s.arg(address.section(u'.', -1).toInt(), 2, 16, QChar(u'0'))
            : mac;
    identity.name = name;
    identity.lastSeen = 1;
    return table.applyReport(identity);
}

// Builds an input that plays a file and isn't kept from before. The default duration of 0 stands
// for an empty duration field, which the timed checks reject.
ConfAlarmInput fileInput(const QString &path, const QStringList &boosters, int duration = 0)
{
    ConfAlarmInput input;
    input.message = {ReactionType::File, path, false};
    input.settings.boosters = boosters;
    input.settings.duration = duration;
    return input;
}

// Builds inputs that differ from the default only in their partner. Each number is the index of
// the partner in the same list, and -1 means no partner.
QList<ConfAlarmInput> partners(const QList<int> &pairs)
{
    QList<ConfAlarmInput> inputs(pairs.size());
    for (int i = 0; i < pairs.size(); ++i)
        inputs[i].settings.duplicateInput = pairs.at(i);
    return inputs;
}

// The reverse of partners(): flattens the list to its partner indexes, so that one comparison
// covers both sides of each pair.
QList<int> partnersOf(const QList<ConfAlarmInput> &inputs)
{
    QList<int> pairs;
    for (const ConfAlarmInput &input : inputs)
        pairs.append(input.settings.duplicateInput);
    return pairs;
}

// The field of a module's settings that the item-data slot of the row's Type cell shows.
QVariant fieldOf(const ModuleSettings &settings, Role role)
{
    // Each case returns a value that can be compared as a QVariant. The inputs are reduced to
    // whether there are any, since storing rewrites their texts and a full comparison with the
    // edited settings would fail.
    switch (role) {
    case InputsRole: // stored with their texts following their messages
        return !settings.inputs.isEmpty();
    case EvacWorkModeRole:
        return int(settings.workMode);
    case MicrophoneDevicesRole:
        return settings.microphoneDevices;
    case InvertFaultRelayRole:
        return settings.invertFaultRelay;
    case InvertFireRelayRole:
        return settings.invertFireRelay;
    case RemoteNotifyRole:
        return QVariant::fromValue(settings.remoteNotifications);
    case OutpostResetCodeRole:
        return settings.resetCode;
    case AlertDevicesRole:
        return settings.alertDevices;
    case DeskOrTargetRole:
        return settings.expanderTarget;
    // Catches the roles between the first and last one compared that have no case of their own. No
    // test here edits this field, so both sides of the comparison should give true.
    default:
        return QVariant::fromValue(settings.iss == IssIntegration());
    }
}

} // namespace

class TestModuleEditing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void alarmFileProblem_data();
    void alarmFileProblem();
    void inputChecks_data();
    void inputChecks();
    void commonMessageCheck_data();
    void commonMessageCheck();
    void expanderTargetCheck();
    void pairing_data();
    void pairing();
    void applyToAllKeepsPreserveAndPartner();
    void storeAndReadBack_data();
    void storeAndReadBack();
    void readSizesTheInputList();
    void expanderTargetIsOneValue();
    void workListDevices();

private:
    // Lives as long as the test object, so the files stay on disk for all the tests and are
    // removed with the object.
    QTemporaryDir m_folder;
    QString m_goodFile;
    QString m_emptyFile;
};

// Qt Test runs this before the first data function, which is why the data rows can already use the
// two paths. A failure here stops the run, as the rows would otherwise name files that don't
// exist.
void TestModuleEditing::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_goodFile = m_folder.filePath(u"alarm.mp3"_s);
    m_emptyFile = m_folder.filePath(u"empty.mp3"_s);
    // The nine bytes written make this file count as not empty. They may sit in the buffer until
    // the QFile goes out of scope at the end of the function, which closes the file and writes
    // them out.
    QFile good(m_goodFile);
    QVERIFY(good.open(QIODevice::WriteOnly));
    good.write("ID3 alarm");
    // Opening for writing is enough to create the file; with nothing written, it stays at zero
    // bytes.
    QFile empty(m_emptyFile);
    QVERIFY(empty.open(QIODevice::WriteOnly));
}

// Each row holds two expected texts for one path: the detailed problem and what the editor shows.
// The editor shortens a missing file and an empty path to the same "File not found", and passes
// the other problems on unchanged. An empty text means the path is usable.
void TestModuleEditing::alarmFileProblem_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("editorMessage");
    QTest::newRow("usable") << m_goodFile << QString() << QString();
    QTest::newRow("missing") << m_folder.filePath(
            u"none.mp3"_s) << u"The file %1 does not exist."_s.arg(m_folder.filePath(u"none.mp3"_s))
                             << u"File not found"_s;
    QTest::newRow("no name") << QString() << u"No alarm file is chosen."_s << u"File not found"_s;
    QTest::newRow("folder") << m_folder.path()
                            << u"%1 is a folder, not a file."_s.arg(m_folder.path())
                            << u"%1 is a folder, not a file."_s.arg(m_folder.path());
    QTest::newRow("empty") << m_emptyFile << u"The file %1 is empty."_s.arg(m_emptyFile)
                           << u"The file %1 is empty."_s.arg(m_emptyFile);
    // Not a regular file: opening it could wait for a writer.
    QTest::newRow("device") << u"/dev/null"_s << u"The file /dev/null cannot be read."_s
                            << u"The file /dev/null cannot be read."_s;
}

void TestModuleEditing::alarmFileProblem()
{
    QFETCH(QString, path);
    // The leading :: is needed, because inside this class the plain name would find the test
    // method itself and not the function under test.
    QTEST(::alarmFileProblem(path), "problem");
    QTEST(EditorChecks::alarmFileMessage(path), "editorMessage");
}

// Rows for the check of a whole input list. A passing row expects an empty message, entry -1 and
// no focus; a failing one names the index of the offending entry. Lists are copied into a row as
// it is added, so the blocks below can go on changing the same list for their next row without
// touching earlier ones.
void TestModuleEditing::inputChecks_data()
{
    QTest::addColumn<DeviceType>("kind");
    QTest::addColumn<QList<ConfAlarmInput>>("inputs");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("focus");

    const QStringList amp{u"02:00:00:00:00:aa"_s};
    // Gives default entries: no message, no amplifiers, no duration. Ten is the list size of an
    // Evac or Outpost, whose common message sits at index 9.
    const auto module = [](int count = 10) {
        return QList<ConfAlarmInput>(count);
    };
    // Takes the list by value and returns the changed copy. A usable common message lets the rows
    // below fail, or pass, for the entry they are about.
    const auto withCommon = [&](QList<ConfAlarmInput> inputs) {
        inputs[9] = fileInput(m_goodFile, amp);
        return inputs;
    };
    const int none = int(Focus::None);
    const int field = int(Focus::MessageField);

    // Evacuation modules and Outposts need their common message (entry 9) unless it is kept.
    QTest::newRow("evac empty") << DeviceType::Evac << module()
                                << u"At least common message must be filled"_s << 9 << field;
    QTest::newRow("evac common message")
            << DeviceType::Evac << withCommon(module()) << QString() << -1 << none;
    {
        auto inputs = module();
        // The path is empty on purpose: the preserve flag alone has to satisfy the need for a
        // common message.
        inputs[9].message = {ReactionType::File, {}, true};
        QTest::newRow("evac common kept") << DeviceType::Evac << inputs << QString() << -1 << none;
    }
    {
        auto inputs = withCommon(module());
        inputs[2] = fileInput(m_goodFile, {});
        QTest::newRow("message without amplifier")
                << DeviceType::Evac << inputs << u"At least one target amplifier must be selected"_s
                << 2 << none;
        // The same entry that failed in the row before now passes, which shows that a kept message
        // needs no amplifier.
        inputs[2].message.preserve = true;
        QTest::newRow("kept message without amplifier")
                << DeviceType::Evac << inputs << QString() << -1 << none;
    }
    {
        auto inputs = withCommon(module());
        inputs[1] = fileInput(m_emptyFile, amp);
        QTest::newRow("empty file") << DeviceType::Evac << inputs
                                    << u"The file %1 is empty."_s.arg(m_emptyFile) << 1 << field;
        inputs[1] = fileInput(m_folder.filePath(u"gone.mp3"_s), amp);
        QTest::newRow("missing file")
                << DeviceType::Evac << inputs << u"File not found"_s << 1 << field;
        // The string still holds the path of the missing file, but as a text it isn't looked up on
        // disk.
        inputs[1].message.kind = ReactionType::Text;
        QTest::newRow("a text is no file") << DeviceType::Evac << inputs << QString() << -1 << none;
    }
    // Durations: never for an Evac; 4 to 86400 for the others' inputs with amplifiers.
    for (const auto &[name, duration, passes] :
         {std::tuple{"3", 3, false}, std::tuple{"4", 4, true}, std::tuple{"86400", 86400, true},
          std::tuple{"86401", 86401, false}, std::tuple{"empty", 0, false}}) {
        // The duration goes on entry 0, while the common message at entry 9 keeps duration 0. An
        // Outpost row that passes thus also shows that the untimed common message isn't counted
        // against it. With 3 the check stops at entry 0; with 4 it gets through the whole list.
        auto inputs = withCommon(module());
        inputs[0] = fileInput(m_goodFile, amp, duration);
        // The row name is built from the value's label, which keeps the ten rows apart in the test
        // output.
        QTest::addRow("evac duration %s", name)
                << DeviceType::Evac << inputs << QString() << -1 << none;
        QTest::addRow("outpost duration %s", name)
                << DeviceType::Outpost << inputs
                << (passes ? QString() : u"Invalid playing duration value"_s) << (passes ? -1 : 0)
                << none;
    }
    {
        // An Outpost's common message is never timed; its personnel entry is.
        auto inputs = withCommon(module());
        QTest::newRow("outpost common untimed")
                << DeviceType::Outpost << inputs << QString() << -1 << none;
        // Entry 8 gets amplifiers but keeps duration 0, so it fails although the common message
        // after it is fine.
        inputs[8].settings.boosters = amp;
        QTest::newRow("outpost personnel timed")
                << DeviceType::Outpost << inputs << u"Invalid playing duration value"_s << 8
                << none;
    }
    {
        // Every one of an Expander's inputs, the tenth included, is timed; it has no common
        // message.
        auto inputs = module(12);
        QTest::newRow("expander empty")
                << DeviceType::Expander << inputs << QString() << -1 << none;
        // Index 9 would be the untimed common message on an Outpost; on an Expander the same
        // amplifiers with duration 0 are an error.
        inputs[9].settings.boosters = amp;
        QTest::newRow("expander tenth") << DeviceType::Expander << inputs
                                        << u"Invalid playing duration value"_s << 9 << none;
        // A valid duration clears entry 9, so the check has to go on to entry 11, the last one, to
        // find the next failure.
        inputs[9].settings.duration = 10;
        inputs[11].settings.boosters = amp;
        QTest::newRow("expander twelfth") << DeviceType::Expander << inputs
                                          << u"Invalid playing duration value"_s << 11 << none;
    }
    {
        // Desk lists are tested with three entries and no common message. Relay control without a
        // panel MAC fails even though the entry has neither message nor amplifiers.
        auto inputs = module(3);
        inputs[1].settings.useCallpointRelay = true;
        QTest::newRow("console relay without panel")
                << DeviceType::Desk << inputs << u"Panel must be selected for relay control"_s << 1
                << none;
        inputs[1].settings.relayCallpointMac = u"02:00:00:00:00:0c"_s;
        QTest::newRow("console relay with panel")
                << DeviceType::Desk << inputs << QString() << -1 << none;
        // The line input's audio replaces the file: the path is not looked at.
        inputs[0] = fileInput(m_emptyFile, amp);
        // Besides the empty file, this entry has amplifiers with duration 0, which fails on entry
        // 0 of an Outpost. With the line input in use it passes here.
        inputs[0].settings.useLineInputAudio = true;
        QTest::newRow("console line input")
                << DeviceType::Desk << inputs << QString() << -1 << none;
    }
    {
        // The first failure in list order wins.
        auto inputs = module();
        // Entry 4 lacks an amplifier and entry 9 lacks the common message. The report must be
        // about 4, so the need for a common message must not be checked ahead of the list.
        inputs[4] = fileInput(m_goodFile, {});
        QTest::newRow("first failure")
                << DeviceType::Outpost << inputs
                << u"At least one target amplifier must be selected"_s << 4 << none;
    }
}

void TestModuleEditing::inputChecks()
{
    QFETCH(DeviceType, kind);
    QFETCH(QList<ConfAlarmInput>, inputs);
    QFETCH(QString, message);
    const EditorChecks::Result result = EditorChecks::checkInputs(kind, inputs);
    QCOMPARE(result.message, message);
    // Ties the flag to the message, so the rows need no column of their own for passing: a result
    // that fails without a text, or passes with one, is an error.
    QCOMPARE(result.passed, message.isEmpty());
    QTEST(result.entry, "entry");
    QTEST(int(result.focus), "focus");
}

// The same field can hold a path or a typed text, and textMode decides which. An empty field fails
// in both modes.
void TestModuleEditing::commonMessageCheck_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("textMode");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty text") << QString() << true << u"File or text must be specified"_s;
    QTest::newRow("empty file") << QString() << false << u"File or text must be specified"_s;
    QTest::newRow("text") << u"Leave the building"_s << true << QString();
    QTest::newRow("a file") << m_goodFile << false << QString();
    QTest::newRow("no such file") << m_folder.filePath(u"x.mp3"_s) << false << u"File not found"_s;
    QTest::newRow("a folder") << m_folder.path() << false
                              << u"%1 is a folder, not a file."_s.arg(m_folder.path());
    // This path fails as a file a few rows up. In text mode it's just words, so no file is looked
    // for.
    QTest::newRow("a path as text") << m_folder.filePath(u"x.mp3"_s) << true << QString();
}

void TestModuleEditing::commonMessageCheck()
{
    QFETCH(QString, field);
    QFETCH(bool, textMode);
    QFETCH(QString, message);
    const EditorChecks::Result result = EditorChecks::checkCommonMessage(field, textMode);
    QCOMPARE(result.message, message);
    QCOMPARE(result.passed, message.isEmpty());
    // Entry and focus are compared on failure only, where the editor is pointed at the common
    // message, index 9.
    if (!result.passed) {
        QCOMPARE(result.entry, 9);
        QCOMPARE(result.focus, Focus::CommonMessageField);
    }
}

// The check sees just the chosen MAC and no table, so an empty string is the failing case and a
// filled one passes.
void TestModuleEditing::expanderTargetCheck()
{
    const EditorChecks::Result missing = EditorChecks::checkExpanderTarget({});
    QVERIFY(!missing.passed);
    QCOMPARE(missing.message, u"Not selected target Outpost for Expander"_s);
    QVERIFY(EditorChecks::checkExpanderTarget(u"02:00:00:00:00:01"_s).passed);
}

// Rows give the partner list before, how many inputs may pair, the input being edited and the
// partner chosen for it, then the list after. Pairs must stay mutual: if entry 1 holds 3, entry 3
// holds 1. The lists have ten entries but mostly a count of 8, so indexes 8 and 9 take no part.
void TestModuleEditing::pairing_data()
{
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QList<int>>("after");
    const QList<int> free(10, -1);
    // From a free list, choosing 3 for input 1 writes both sides: index 1 gets 3 and index 3 gets
    // 1.
    QTest::newRow("pair 1 with 3")
            << free << 8 << 1 << 3 << QList<int>{-1, 3, -1, 1, -1, -1, -1, -1, -1, -1};
    // Then 3 with 5: 1 loses its partner.
    QTest::newRow("then 3 with 5") << QList<int>{-1, 3, -1, 1, -1, -1, -1, -1, -1, -1} << 8 << 3
                                   << 5 << QList<int>{-1, -1, -1, 5, -1, 3, -1, -1, -1, -1};
    // Choosing a paired input takes it from its old partner.
    QTest::newRow("steal a partner") << QList<int>{-1, 3, -1, 1, -1, -1, -1, -1, -1, -1} << 8 << 6
                                     << 1 << QList<int>{-1, 6, -1, -1, -1, -1, 1, -1, -1, -1};
    // Choosing -1 on input 1 must also clear index 3, or that one would go on naming a partner
    // that no longer names it.
    QTest::newRow("none") << QList<int>{-1, 3, -1, 1, -1, -1, -1, -1, -1, -1} << 8 << 1 << -1
                          << free;
    // An input is never its own pair, and nothing pairs outside the range.
    QTest::newRow("itself") << QList<int>{-1, 3, -1, 1, -1, -1, -1, -1, -1, -1} << 8 << 1 << 1
                            << free;
    // With a count of 8 the valid indexes are 0 to 7, so 8 is refused even though the list has an
    // entry there.
    QTest::newRow("chosen outside") << free << 8 << 2 << 8 << free;
    QTest::newRow("current outside") << free << 8 << 8 << 2 << free;
    // A count of 0 puts each index out of range, so modules without pairing keep their list
    // unchanged.
    QTest::newRow("no pairing") << free << 0 << 1 << 2 << free;
    // Pairing the same two again changes nothing.
    QTest::newRow("same pair twice") << QList<int>{-1, 3, -1, 1, -1, -1, -1, -1, -1, -1} << 8 << 3
                                     << 1 << QList<int>{-1, 3, -1, 1, -1, -1, -1, -1, -1, -1};
    // A one-sided name left by older data is cleared, not doubled.
    QTest::newRow("stale one-sided") << QList<int>{4, -1, -1, -1, -1, -1, -1, -1, -1, -1} << 8 << 2
                                     << 4 << QList<int>{-1, -1, 4, -1, 2, -1, -1, -1, -1, -1};
    // Indexes 11 and 9 are valid here because the count is 12; the limit comes from the argument
    // and not from a fixed 8 or 10.
    QTest::newRow("expander 12") << QList<int>(12, -1) << 12 << 11 << 9
                                 << QList<int>{-1, -1, -1, -1, -1, -1, -1, -1, -1, 11, -1, 9};
}

void TestModuleEditing::pairing()
{
    QFETCH(QList<int>, before);
    QFETCH(int, count);
    QFETCH(int, current);
    QFETCH(int, chosen);
    QList<ConfAlarmInput> inputs = partners(before);
    ModuleEditing::pair(inputs, current, chosen, count);
    QTEST(partnersOf(inputs), "after");
}

// Copies entry 3 over the whole list. Two things must stay with each entry: its preserve flag and
// its partner. Copying the partner index as well would leave ten entries naming the same one and
// break the mutual pairs.
void TestModuleEditing::applyToAllKeepsPreserveAndPartner()
{
    QList<ConfAlarmInput> inputs(10);
    // Entries 0 and 2 start as a mutual pair, while the source entry has no partner. A copied
    // partner would show up as -1 in both.
    inputs[0].settings.duplicateInput = 2;
    inputs[2].settings.duplicateInput = 0;
    inputs[5].message = {ReactionType::File, {}, true};
    inputs[3] = fileInput(m_goodFile, {u"aa"_s, u"bb"_s}, 30);
    inputs[3].settings.checkPpkp = true;
    ModuleEditing::applyToAll(inputs, 3);
    for (int i = 0; i < inputs.size(); ++i) {
        QCOMPARE(inputs.at(i).settings.boosters, (QStringList{u"aa"_s, u"bb"_s}));
        QCOMPARE(inputs.at(i).settings.duration, 30);
        QCOMPARE(inputs.at(i).settings.checkPpkp, true);
        QCOMPARE(inputs.at(i).message.string, m_goodFile);
        // Entry 5 takes the new file name like the others, yet still is the only one with the flag
        // set, although the source has it off.
        QCOMPARE(inputs.at(i).message.preserve, i == 5);
    }
    QCOMPARE(partnersOf(inputs), (QList<int>{2, -1, 0, -1, -1, -1, -1, -1, -1, -1}));
}

// Lists, for each kind of module, the roles whose fields a store is expected to write. The test
// takes any role missing from a row as a field that must keep its default.
void TestModuleEditing::storeAndReadBack_data()
{
    QTest::addColumn<DeviceType>("kind");
    QTest::addColumn<QList<int>>("roles");
    QTest::newRow("Evac") << DeviceType::Evac
                          << QList<int>{
                                     InputsRole,       EvacWorkModeRole,     MicrophoneDevicesRole,
                                     AlertDevicesRole, InvertFaultRelayRole, InvertFireRelayRole,
                                     RemoteNotifyRole};
    QTest::newRow("Outpost") << DeviceType::Outpost << QList<int>{InputsRole,
                                                                  EvacWorkModeRole,
                                                                  MicrophoneDevicesRole,
                                                                  AlertDevicesRole,
                                                                  InvertFaultRelayRole,
                                                                  InvertFireRelayRole,
                                                                  RemoteNotifyRole};
    QTest::newRow("Desk") << DeviceType::Desk << QList<int>{InputsRole, OutpostResetCodeRole};
    QTest::newRow("Expander") << DeviceType::Expander << QList<int>{InputsRole, DeskOrTargetRole};
}

// Fills in fields for all kinds at once, stores them on a module of one kind, and checks the raw
// record and then the settings read back. Filling in foreign fields too is what shows that they
// are left out.
void TestModuleEditing::storeAndReadBack()
{
    QFETCH(DeviceType, kind);
    QFETCH(QList<int>, roles);
    DeviceTableModel table;
    const int outpost = addRow(table, DeviceType::Outpost, u"10.0.0.7"_s);
    const int row = addRow(table, kind, u"10.0.0.1"_s);
    // The MAC is fetched through the address after both rows are in, so it doesn't matter whether
    // adding the second one moved the first.
    const QString outpostMac = table.textOf(table.findRowByAddress(u"10.0.0.7"_s), MacColumn);
    Q_UNUSED(outpost);

    ModuleSettings settings = ModuleEditing::read(table, row);
    // A new module has no stored inputs yet, but reading must already give a full list for its
    // kind; the two assignments below index into it.
    QCOMPARE(settings.inputs.size(), inputCountOf(kind));
    settings.inputs[0] = fileInput(m_goodFile, {u"aa"_s}, 12);
    settings.inputs[1].message = {ReactionType::Text, u"Evacuate"_s, false};
    // A wrong text on purpose. The message says "Evacuate", so after the round trip this old value
    // must be gone.
    settings.inputs[1].settings.text = u"stale"_s;
    settings.workMode = EvacDevice::WorkMode::InputOpen;
    settings.microphoneDevices = {u"m1"_s};
    settings.alertDevices = {u"a1"_s, u"a2"_s};
    settings.invertFaultRelay = true;
    settings.remoteNotifications = {{outpostMac, 30, {ReactionType::Text, u"Go"_s, false}}};
    settings.resetCode = u"1234"_s;
    settings.expanderTarget = outpostMac;
    ModuleEditing::store(table, table.findRowByAddress(u"10.0.0.1"_s), settings);

    // The fields of the kind take the edit; every other field keeps its default.
    const int stored = table.findRowByAddress(u"10.0.0.1"_s);
    const ModuleSettings kept = table.record(stored).settingsOr<ModuleSettings>();
    // Walks the role numbers one by one, so a role added between these two ends is compared as
    // well and needs a case in fieldOf() to be told apart.
    for (int role = InputsRole; role <= DeskOrTargetRole; ++role) {
        // On a Desk, for instance, the reset code is expected to be "1234", while the expander
        // target is compared with that of untouched settings, an empty string.
        QCOMPARE(fieldOf(kept, Role(role)),
                 fieldOf(roles.contains(role) ? settings : ModuleSettings(), Role(role)));
    }
    QCOMPARE(table.textOf(stored, SettingsColumn), u"+"_s);

    // The typed text follows the message.
    const ModuleSettings back = ModuleEditing::read(table, stored);
    QCOMPARE(back.inputs.at(1).settings.text, u"Evacuate"_s);
    // A file message leaves the text empty: its path must not leak into the text field. That is
    // also why entry 0 can be compared as a whole in the next check.
    QCOMPARE(back.inputs.at(0).settings.text, QString());
    QCOMPARE(back.inputs.at(0), settings.inputs.at(0));
    if (kind == DeviceType::Evac || kind == DeviceType::Outpost) {
        QCOMPARE(back.workMode, EvacDevice::WorkMode::InputOpen);
        QCOMPARE(back.microphoneDevices, settings.microphoneDevices);
        QCOMPARE(back.alertDevices, settings.alertDevices);
        QCOMPARE(back.invertFaultRelay, true);
        QCOMPARE(back.invertFireRelay, false);
        QCOMPARE(back.remoteNotifications, settings.remoteNotifications);
    }
    if (kind == DeviceType::Desk)
        QCOMPARE(back.resetCode, u"1234"_s);
    if (kind == DeviceType::Expander) {
        QCOMPARE(back.expanderTarget, outpostMac);
        // The settings hold the target's MAC, but the cell shows the address of the Outpost with
        // that MAC.
        QCOMPARE(table.textOf(stored, PriorityColumn), u"10.0.0.7"_s);
    }
}

// Stored lists can be shorter than the kind's input count. Reading keeps what is there and fills
// up with defaults: two stored entries on an Outpost come back as ten, with indexes 2 to 9
// untouched.
void TestModuleEditing::readSizesTheInputList()
{
    DeviceTableModel table;
    const int row = addRow(table, DeviceType::Outpost, u"10.0.0.1"_s);
    ConfAlarmInput first = fileInput(m_goodFile, {u"aa"_s}, 9);
    // Writes straight into the record, going round ModuleEditing::store(), to get a list of just
    // two entries.
    table.update(row, [&first](DeviceRecord &record) {
        record.settingsFor<ModuleSettings>().inputs = {first, first};
    });
    const ModuleSettings settings = ModuleEditing::read(table, row);
    QCOMPARE(settings.inputs.size(), 10);
    QCOMPARE(settings.inputs.at(1), first);
    QCOMPARE(settings.inputs.at(2), ConfAlarmInput{});
    QCOMPARE(settings.inputs.at(9), ConfAlarmInput{});
}

// The target set through the table, the one in the module settings and the one behind the shown
// address must be the same value.
void TestModuleEditing::expanderTargetIsOneValue()
{
    DeviceTableModel table;
    addRow(table, DeviceType::Outpost, u"10.0.0.5"_s, u"02:00:00:00:00:05"_s);
    addRow(table, DeviceType::Outpost, u"10.0.0.6"_s, u"02:00:00:00:00:06"_s);
    int expander = addRow(table, DeviceType::Expander, u"10.0.0.9"_s);
    QCOMPARE(table.expanderTarget(expander), QString());

    // The second Outpost is chosen, so that falling back to the first one would show as 10.0.0.5.
    table.setExpanderTarget(expander, u"02:00:00:00:00:06"_s);
    QCOMPARE(table.record(expander).settingsOr<ModuleSettings>().expanderTarget,
             u"02:00:00:00:00:06"_s);
    QCOMPARE(table.textOf(expander, PriorityColumn), u"10.0.0.6"_s);
    // The refresh after a search follows the stored target, not the first Outpost.
    table.refreshExpanderTargets();
    // The row is looked up again in case the refresh has moved it.
    expander = table.findRowByAddress(u"10.0.0.9"_s);
    QCOMPARE(table.textOf(expander, PriorityColumn), u"10.0.0.6"_s);
    // The choices on offer include both Outposts, not just the chosen one.
    QCOMPARE(table.data(table.index(expander, PriorityColumn), ExpanderTargetsRole).toStringList(),
             (QStringList{u"10.0.0.5"_s, u"10.0.0.6"_s}));
    // A MAC that is no Outpost of the table shows no address.
    table.setExpanderTarget(expander, u"02:00:00:00:00:09"_s);
    QCOMPARE(table.textOf(expander, PriorityColumn), QString());
    // The unknown MAC is still stored although the cell is empty, so a blank address doesn't mean
    // that no target is set.
    QCOMPARE(table.expanderTarget(expander), u"02:00:00:00:00:09"_s);
}

// Checks which table rows are offered as devices to choose from: they must be in the work list,
// match the given kind test and, when the last argument asks for it, pass the MAC conditions.
void TestModuleEditing::workListDevices()
{
    DeviceTableModel table;
    addRow(table, DeviceType::Booster, u"10.0.0.1"_s, {}, u"Hall"_s);
    addRow(table, DeviceType::Callpoint, u"10.0.0.2"_s, u"02:00:00:00:00:aa"_s);
    // Same MAC as the row before, but a different address and serial, so the table keeps two rows
    // for the duplicate check to work on.
    addRow(table, DeviceType::Callpoint, u"10.0.0.3"_s, u"02:00:00:00:00:aa"_s);
    addRow(table, DeviceType::Callpoint, u"10.0.0.4"_s, u"not a mac"_s);
    addRow(table, DeviceType::BoosterX, u"10.0.0.5"_s);
    const WorkList all = buildWorkList(table, false, {});

    // Both amplifier kinds count, and the three Callpoints between them are skipped without
    // disturbing the order.
    const auto amplifiers = ModuleEditing::workListDevices(table, all, isAmplifier);
    QCOMPARE(amplifiers.size(), 2);
    QCOMPARE(amplifiers.at(0).addressAndName(), u"10.0.0.1 ( Hall )"_s);
    QCOMPARE(amplifiers.at(1).addressAndName(), u"10.0.0.5"_s);

    const auto callpoints = ModuleEditing::workListDevices(
            table, all, [](DeviceType kind) { return kind == DeviceType::Callpoint; },
            {true, true});
    QCOMPARE(callpoints.size(), 1);
    QCOMPARE(callpoints.at(0).address, u"10.0.0.2"_s);

    // Rows outside the work list are never listed.
    const WorkList selected = buildWorkList(table, true, {table.findRowByAddress(u"10.0.0.5"_s)});
    const auto chosen = ModuleEditing::workListDevices(table, selected, isAmplifier);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.at(0).address, u"10.0.0.5"_s);
}

// Runs with a core application and no GUI, so no display is needed. The moc file has to be
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestModuleEditing)
#include "tst_module_editing.moc"
