// Every operation of an engine leaves its journal lines, against the simulator on loopback
// (block 127.0.71.0/24): one fleet, the rows of the table one after another, each checking the
// lines its operation added.
#include "support/engine_rig.h"

#include "core/journal/address_move_journal.h"
#include "core/journal/journal.h"
#include "core/journal/journal_reader.h"
#include "core/journal/measurement_journal.h"
#include "core/journal/operation_journal.h"
#include "core/journal/search_journal.h"
#include "core/journal/voice_journal.h"
#include "core/operations/address_change.h"
#include "core/operations/line_measurement.h"
#include "core/voices/voice_device_client.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;
using namespace DeviceTable;
using Logged = JournalTerms::Operation;

namespace {

const QString evac = u"127.0.71.1"_s;
const QString amplifier = u"127.0.71.2"_s;
const QString outpost = u"127.0.71.3"_s;
const QString oldDesk = u"127.0.71.4"_s; // its software needs the update
const QString busySentinel = u"127.0.71.5"_s; // refuses to reboot

// What the lines of a step say: per address the result ("ok", "failed", ...) and a part of the
// reason.
using Expected = QMap<QString, QString>;

// Separate from the journal's own operation names because the two don't pair off: the search step
// feeds two rows, and two different steps both log a ConfigUpload.
enum class Step {
    Search,
    Upload,
    Download,
    Update,
    RebootRefused,
    Removal,
    UploadStopped,
    Measurement,
    Voices,
    NetworkSetup,
    AddressMove,
};

} // namespace

// Lets the enum travel as a column of test data. The macro specialises a Qt template, so it has to
// stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(Step)

class TestJournalOperations : public QObject
{
    Q_OBJECT

private:
    // The journal's file lies in the rig's folder, so the rig is declared first: members go in
    // reverse order, and the journal is gone before the rig even without the clean-up slot.
    std::unique_ptr<EngineRig> m_rig;
    std::unique_ptr<Journal> m_journal;
    qsizetype m_read = 0; // lines taken by the earlier steps
    // Being filled is also the sign that the search has run, see runStep().
    QList<JournalEntry> m_searchLines; // of the one search, for its key exchange's row too

    QString journalPath() const { return m_rig->folder.filePath(u"site.journal.jsonl"_s); }

    // The lines written since the last call.
    QList<JournalEntry> newLines()
    {
        // The reader goes through the file and not through the journal object, so what was written
        // has to be in the file first.
        m_journal->flush();
        const JournalReading reading = JournalReader::read(journalPath());
        // The whole file is read each time and the known entries are cut off the front: with 5
        // taken earlier and 12 now in the file, the last 7 are returned and the mark moves to 12.
        const QList<JournalEntry> lines = reading.entries.mid(m_read);
        m_read = reading.entries.size();
        return lines;
    }

    int row(const QString &address) const { return m_rig->row(address); }

    // Carries one step through to its end, waiting for it, and returns false if it could not start
    // or did not finish in time. It checks no lines; that is left to the caller.
    bool runStep(Step step);

private Q_SLOTS:
    void initTestCase()
    {
        m_rig = std::make_unique<EngineRig>();
        QVERIFY(m_rig->listening);
        m_journal = std::make_unique<Journal>(journalPath());
        // These two are children of the objects they watch and go with them. They stay for all
        // steps, while the measurement, voice and address-move journals live only inside their
        // step.
        new SearchJournal(m_rig->search, m_rig->table, *m_journal, &m_rig->search);
        new OperationJournal(m_rig->engine, m_rig->table, *m_journal, &m_rig->engine);
        // The writers are attached before any device is up. The text after the slash in the fault
        // is the reason that the row "reboot refused" looks for, and the Desk with its :84 is the
        // one device the update row expects to be updated.
        QVERIFY2(m_rig->startFleet({u"--device"_s, u"Evac@"_s + evac, u"--device"_s,
                                    u"BoosterM@"_s + amplifier, u"--device"_s,
                                    u"Outpost@"_s + outpost + u":85.0"_s, u"--device"_s,
                                    u"Desk@"_s + oldDesk + u":84"_s, u"--device"_s,
                                    u"Sentinel@"_s + busySentinel, u"--fault"_s,
                                    busySentinel + u":refuse=Reboot/Not now"_s},
                                   5),
                 qPrintable(m_rig->simulator.output));
    }
    void cleanupTestCase()
    {
        m_journal.reset();
        m_rig.reset();
    }

    void everyOperationLeavesItsLines_data();
    void everyOperationLeavesItsLines();

    // A device that no longer answers a search is named, with the hash it held.
    void searchNamesTheDevicesThatDidNotAnswer();
};

// The order of the rows matters. The search fills the table that later steps look their rows up
// in, the upload expects devices without a configuration, and the removal needs the one uploaded
// before it. The two steps that give a device a new address come last, and nothing after them
// operates that device.
void TestJournalOperations::everyOperationLeavesItsLines_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<Logged>("operation");
    QTest::addColumn<Expected>("expected");
    const Expected everyOneOk{{evac, u"ok"_s},
                              {amplifier, u"ok"_s},
                              {outpost, u"ok"_s},
                              {oldDesk, u"ok"_s},
                              {busySentinel, u"ok"_s}};
    // The search's key exchange is checked in its own row below.
    QTest::newRow("search") << Step::Search << Logged::Search << everyOneOk;
    QTest::newRow("key exchange after the search")
            << Step::Search << Logged::KeyExchange << everyOneOk;
    QTest::newRow("upload") << Step::Upload << Logged::ConfigUpload << everyOneOk;
    QTest::newRow("download: the first device")
            << Step::Download << Logged::ConfigDownload << Expected{{evac, u"ok"_s}};
    QTest::newRow("update where it is needed")
            << Step::Update << Logged::SoftwareUpdate
            << Expected{{evac, u"skipped|needs no update"_s},
                        {amplifier, u"skipped|needs no update"_s},
                        {outpost, u"skipped|needs no update"_s},
                        {oldDesk, u"ok"_s},
                        {busySentinel, u"skipped|needs no update"_s}};
    QTest::newRow("reboot refused") << Step::RebootRefused << Logged::Reboot
                                    << Expected{{busySentinel, u"failed|Not now"_s}};
    QTest::newRow("removal") << Step::Removal << Logged::ConfigRemoval
                             << Expected{{amplifier, u"ok"_s}};
    // Tied to the order in which runStep() hands over the rows: the first device finishes, the
    // second is told of the cancelling, and the three behind it carry another reason.
    QTest::newRow("upload stopped after the first device")
            << Step::UploadStopped << Logged::ConfigUpload
            << Expected{{evac, u"ok"_s},
                        {amplifier, u"not contacted|Cancelled"_s},
                        {outpost, u"not contacted|stopped"_s},
                        {oldDesk, u"not contacted|stopped"_s},
                        {busySentinel, u"not contacted|stopped"_s}};
    QTest::newRow("line measurement")
            << Step::Measurement << Logged::LineMeasurement << Expected{{amplifier, u"ok"_s}};
    QTest::newRow("voices") << Step::Voices << Logged::Voices << Expected{{outpost, u"ok"_s}};
    QTest::newRow("network set-up")
            << Step::NetworkSetup << Logged::NetworkSetup << Expected{{busySentinel, u"ok"_s}};
    QTest::newRow("address move") << Step::AddressMove << Logged::AddressMove
                                  << Expected{{evac, u"ok"_s}};
}

bool TestJournalOperations::runStep(Step step)
{
    EngineRig &rig = *m_rig;
    switch (step) {
    case Step::Search:
        // Its lines and those of its key exchange: the two rows share one search.
        if (!m_searchLines.isEmpty())
            return true;
        // All five have to be in the table, or later steps would ask for the row of a device that
        // isn't there.
        if (!rig.find(u"127.0.71.0"_s, 1, 5) || rig.table.rowCount() != 5)
            return false;
        // Taken once and kept, since newLines() would have nothing left for the second row that
        // checks this search.
        m_searchLines = newLines();
        return true;
    case Step::Upload:
        rig.engine.setConfigDocument(QByteArray("<HalvionData/>"));
        return rig.run(Operation::ConfigUpload);
    case Step::Download:
        return rig.run(Operation::ConfigDownload, {row(evac)});
    case Step::Update:
        rig.engine.setUpdateArchive(QByteArray(20 * 1024, 'u'));
        return rig.run(Operation::SoftwareUpdate);
    case Step::RebootRefused:
        return rig.run(Operation::Reboot, {row(busySentinel)});
    case Step::Removal:
        return rig.run(Operation::ConfigRemoval, {row(amplifier)});
    case Step::UploadStopped: {
        // One device at a time, so that the other four are still untouched when the first one
        // settles.
        rig.engine.setConcurrentDevices(1);
        rig.engine.setConfigDocument(QByteArray("<HalvionData/>"));
        const QMetaObject::Connection stop = connect(&rig.engine, &OperationEngine::deviceSettled,
                                                     &rig.engine, [&rig] { rig.engine.cancel(); });
        const bool ran = rig.run(
                Operation::ConfigUpload,
                {row(evac), row(amplifier), row(outpost), row(oldDesk), row(busySentinel)});
        // The engine outlives this step. Left connected, the lambda would also cancel the network
        // set-up run further down as soon as a device settled.
        disconnect(stop);
        return ran;
    }
    case Step::Measurement: {
        LineMeasurement measurement(rig.table, rig.keys);
        const MeasurementJournal journal(measurement, rig.table, *m_journal);
        // The spy stands before the start, so a finish that comes at once is counted too. The 3
        // passed below is the channel mask the line has to show again.
        QSignalSpy finished(&measurement, &LineMeasurement::finished);
        measurement.start(true, {{row(amplifier), 3}});
        return finished.wait(20000);
    }
    case Step::Voices: {
        const DeviceRecord &record = rig.table.record(row(outpost));
        VoiceDeviceClient client(rig.keys, {outpost, 6000, QString(), record.commandKey()});
        client.setTiming(10, 1500);
        const VoiceJournal journal(client, JournalDevice::of(record), record.configHash,
                                   *m_journal);
        QSignalSpy finished(&client, &VoiceDeviceClient::finished);
        // The wait is entered only if the request was accepted; a refused one fails at once
        // instead of after 20 seconds.
        return client.listVoices() && finished.wait(20000);
    }
    case Step::NetworkSetup: {
        Command::NetworkSetup setup;
        setup.address = QHostAddress(u"127.0.71.50"_s).toIPv4Address();
        setup.prefixLength = 24;
        rig.engine.setNetworkSetup(setup);
        return rig.run(Operation::NetworkSetup, {row(busySentinel)});
    }
    case Step::AddressMove: {
        AddressChanger changer(rig.keys, [] { return false; });
        const AddressMoveJournal journal(
                changer,
                [&rig](const QString &address) {
                    // An address that is not in the table gives a negative row, which must not
                    // reach record(); the line then gets an empty device.
                    const int found = rig.row(address);
                    return found >= 0 ? JournalDevice::of(rig.table.record(found))
                                      : JournalDevice();
                },
                *m_journal);
        QSignalSpy finished(&changer, &AddressChanger::finished);
        return changer.start(evac, u"127.0.71.60"_s, 24) && finished.wait(30000);
    }
    }
    return false;
}

void TestJournalOperations::everyOperationLeavesItsLines()
{
    QFETCH(Step, step);
    QFETCH(Logged, operation);
    QFETCH(Expected, expected);
    QVERIFY(runStep(step));

    QMap<QString, JournalEntry> byAddress;
    const QList<JournalEntry> lines = step == Step::Search ? m_searchLines : newLines();
    for (const JournalEntry &line : lines) {
        // One step can write lines of several operations, and lines that name no device, such as a
        // search's closing line. Neither belongs to this row's expectations.
        if (line.operation != operation || !line.device)
            continue;
        // An address move is filed under the address the device left, which is the one the
        // expectations name.
        const QString address = step == Step::AddressMove ? line.details.value(u"from"_s).toString()
                                                          : line.device->address;
        // Inserting a second time would replace the first line in the map and hide the duplicate.
        QVERIFY2(!byAddress.contains(address), qPrintable(u"two lines for "_s + address));
        byAddress.insert(address, line);
    }
    // Both maps are sorted by key, so this one comparison finds missing and surplus devices alike.
    // It also makes the value() and first() calls below find a real line.
    QCOMPARE(byAddress.keys(), expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const JournalEntry &line = byAddress.value(it.key());
        // "skipped|needs no update" splits into the exact result "skipped" and the reason part
        // "needs no update". A plain "ok" leaves the reason part empty, which any reason contains.
        const QString result = it.value().section(u'|', 0, 0);
        const QString reason = it.value().section(u'|', 1);
        QCOMPARE(JournalTexts::resultKey(line.result), result);
        QVERIFY2(line.reason.contains(reason), qPrintable(line.reason));
        // The device as the table knows it, whoever wrote the line.
        const int found = row(it.key());
        // A device whose address is no longer in the table has nothing to be compared with.
        if (found >= 0) {
            const DeviceRecord &record = m_rig->table.record(found);
            QCOMPARE(line.device->serial, record.serial);
            QCOMPARE(line.device->mac, record.mac);
            QCOMPARE(line.device->kind, record.kind);
            QCOMPARE(line.device->version, record.version);
        }
        QVERIFY(!line.run.isEmpty());
        QVERIFY(line.time.isValid());
        QVERIFY(!line.program.isEmpty());
    }

    // What the configuration steps leave the devices holding is in their lines.
    if (step == Step::Upload) {
        for (const JournalEntry &line : byAddress) {
            // Holds for the first upload only, which is why the stopped upload is not checked
            // here.
            QVERIFY(line.hashBefore.isEmpty());
            QVERIFY(!line.hashAfter.isEmpty());
            // The hash is compared with what the simulated device itself reports, not with the
            // table.
            QCOMPARE(line.hashAfter,
                     m_rig->deviceState(line.device->address).value(u"configHash"_s).toString());
        }
    } else if (step == Step::Removal) {
        QVERIFY(!byAddress.first().hashBefore.isEmpty());
        QVERIFY(byAddress.first().hashAfter.isEmpty());
    } else if (step == Step::Measurement) {
        QCOMPARE(byAddress.first().details.value(u"lines"_s).toString(), u"sound"_s);
        QCOMPARE(byAddress.first().details.value(u"channelMask"_s).toInt(), 3);
    } else if (step == Step::Voices) {
        QCOMPARE(byAddress.first().details.value(u"request"_s).toString(), u"List"_s);
        QVERIFY(byAddress.first().details.value(u"voices"_s).isArray());
    } else if (step == Step::NetworkSetup) {
        QCOMPARE(byAddress.first().details.value(u"newAddress"_s).toString(), u"127.0.71.50"_s);
    } else if (step == Step::AddressMove) {
        QCOMPARE(byAddress.first().details.value(u"to"_s).toString(), u"127.0.71.60"_s);
    }
}

void TestJournalOperations::searchNamesTheDevicesThatDidNotAnswer()
{
    EngineRig &rig = *m_rig;
    // Drops whatever earlier steps left unread, so that the count of two below covers this search
    // alone.
    newLines();
    // No real search runs: the signals are emitted by hand, and a row taken out between start and
    // finish plays the device that stayed silent.
    Q_EMIT rig.search.searchStarted();
    const int gone = row(outpost);
    QVERIFY(gone >= 0);
    // A copy, because a reference would not outlast the removal of its row.
    const DeviceRecord record = rig.table.record(gone);
    rig.table.removeRows(gone, 1);
    Q_EMIT rig.search.searchFinished(WorkList{});
    const QList<JournalEntry> lines = newLines();
    // One line for the missing device and a closing one without a device, which carries the
    // counts. The four rows still in the table get no line of their own.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.first().device->mac, record.mac);
    QCOMPARE(lines.first().result, JournalTerms::Result::Failed);
    QCOMPARE(lines.first().reason, SearchJournalTexts::notAnswered());
    QCOMPARE(lines.first().hashAfter, record.configHash);
    QVERIFY(!lines.last().device);
    QCOMPARE(lines.last().details.value(u"notAnswered"_s).toInt(), 1);
    QCOMPARE(lines.last().details.value(u"found"_s).toInt(), 0);
}

// The tests need an event loop for signals and waits but no display, so a core application is
// enough.
QTEST_GUILESS_MAIN(TestJournalOperations)
#include "tst_journal_operations.moc"
