// Every operation of the window leaves its journal lines: the window against the simulator on
// loopback (block 127.0.72.0/24), its operations run one after another as its commands run them,
// each row checking the lines its operation added to the window's journal.
#include "support/dhcp_requests.h"
#include "support/form_widget.h"
#include "support/scripted_files.h"
#include "support/scripted_messages.h"
#include "support/simulator_process.h"
#include "support/test_keys.h"

#include "core/devices/device_table_model.h"
#include "core/dhcp/dhcp_server.h"
#include "core/discovery/finder.h"
#include "core/journal/journal.h"
#include "core/journal/journal_reader.h"
#include "core/journal/journal_table_model.h"
#include "core/journal/search_journal.h"
#include "core/model/users_model.h"
#include "core/operations/address_change.h"
#include "core/operations/line_measurement.h"
#include "core/operations/operation_engine.h"
#include "core/wire/run_keys.h"
#include "gui/dhcp/dhcp_controller.h"
#include "gui/editors/editors_controller.h"
#include "gui/editors/evac_dlg.h"
#include "gui/journal/journal_controller.h"
#include "gui/journal/journal_dialog.h"
#include "gui/mainwindow/devices_page.h"
#include "gui/mainwindow/main_window.h"
#include "gui/mainwindow/site_controller.h"
#include "gui/network/network_dialogs.h"
#include "gui/operations/line_measurement_controller.h"
#include "gui/operations/operations_controller.h"
#include "gui/scanner/scanner_controller.h"
#include "gui/scanner/scanner_window.h"
#include "gui/voices/voice_ctrl_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using Logged = JournalTerms::Operation;

namespace {

const QString desk = u"127.0.72.1"_s; // its software needs the update
const QString amplifier = u"127.0.72.2"_s;
const QString outpost = u"127.0.72.3"_s;
const QString sentinel = u"127.0.72.4"_s;

// One value per way of driving the window, not per row of the test table: Search serves both the
// "another network" row and the "its key exchange" row.
enum class Step {
    Search,
    Upload,
    Download,
    NetworkSetup,
    Update,
    Measurement,
    Reboot,
    Removal,
    Voices,
    DhcpLease,
    Sweep,
    AddressMove,
};

// Per address the result the line says.
using Expected = QMap<QString, QString>;

} // namespace

// The test table stores its columns as QVariant, which needs Step known as a metatype. The macro
// has to stand at global scope, hence outside the unnamed namespace.
Q_DECLARE_METATYPE(Step)

class TestJournalWindow : public QObject
{
    Q_OBJECT

private:
    // Holds the journals, the simulator's device state, the site file and the export. Declared
    // first, so it is destroyed last, after the window and the simulator that use it.
    QTemporaryDir m_folder;
    // The window gets plain pointers to the messages, the files and the keys, so these are
    // declared before m_window and outlive it.
    ScriptedMessages m_messages;
    ScriptedFiles m_files;
    RunKeys m_keys{testKeys(0), QByteArray(32, 'k')};
    std::unique_ptr<MainDlg> m_window;
    SimulatorProcess m_simulator;
    // How many journal entries earlier rows have already taken; newLines() moves it on.
    qsizetype m_read = 0;
    // The lines of the one real search, kept because two rows check them for different operations.
    QList<JournalEntry> m_searchLines;

    QString journalPath() const { return m_folder.filePath(u"window.journal.jsonl"_s); }
    DeviceTableModel &table() const { return m_window->deviceTable(); }
    // Looked up anew at each use instead of being stored, since a row number may change. A
    // negative result means that the table has no such address.
    int row(const QString &address) const { return table().findRowByAddress(address); }

    // Returns the entries added since the last call and marks them as read, so a second call
    // straight after it gives an empty list. A row must therefore call it once and keep the
    // result.
    QList<JournalEntry> newLines()
    {
        // The lines are read back from the file, so what the journal still holds in memory has to
        // be written first.
        m_window->journalController().journal().flush();
        const QList<JournalEntry> entries = JournalReader::read(journalPath()).entries;
        // With 12 entries taken before and 15 in the file, mid(12) gives the last 3, and the next
        // call starts from 15.
        const QList<JournalEntry> lines = entries.mid(m_read);
        m_read = entries.size();
        return lines;
    }

    // Builds the work list an operation takes. The indexes are persistent, so they keep pointing
    // at their devices if rows are inserted or moved while the operation runs.
    WorkList rowsOf(const QStringList &addresses) const
    {
        WorkList workList;
        for (const QString &address : addresses)
            workList.rows.append(QPersistentModelIndex(table().index(row(address), 0)));
        return workList;
    }

    // Runs the event loop in slices of 20 ms until the window is idle and the search dialog is
    // gone, or the time is up. The first slice comes before the first check, which lets work that
    // was just queued begin. The result is false if the window is still busy.
    bool waitIdle(int timeoutMs = 30000)
    {
        QElapsedTimer clock;
        clock.start();
        do {
            QTest::qWait(20);
        } while ((m_window->isBusy() || m_window->searchingDialog().isVisible())
                 && clock.elapsed() < timeoutMs);
        return !m_window->isBusy();
    }

    // Carries out one operation and waits for its end. True means that it ran through, not that
    // its lines are right: the calling test checks those.
    bool runStep(Step step);

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        chooseDeviceTypeNames(u"en_US"_s);
        MainWindowOptions options;
        // Port 0 lets the system pick a free port; the port really bound is read back from the
        // window below.
        options.configurationPort = 0;
        options.timing = {300, 20, 100, 1500, 30, 10};
        options.bindAddress = QHostAddress(QHostAddress::LocalHost);
        options.messages = &m_messages;
        options.files = &m_files;
        options.keys = &m_keys;
        options.journalFile = journalPath();
        options.autofillPath
                = QStringLiteral(HALVION_SOURCE_DIR "/tools/devsim/fleets/demo_alarms");
        m_window = std::make_unique<MainDlg>(options);
        m_window->show();
        // The simulator needs the port the window has bound, so the window is made first and the
        // port is set before the simulator starts.
        m_simulator.setConfiguratorPort(m_window->configurationPort());
        QVERIFY2(m_simulator.start({u"--fast"_s, u"--state-dir"_s, m_folder.filePath(u"devices"_s),
                                    u"--device"_s, u"Desk@"_s + desk + u":84"_s, u"--device"_s,
                                    u"BoosterM@"_s + amplifier, u"--device"_s,
                                    u"Outpost@"_s + outpost + u":85.0"_s, u"--device"_s,
                                    u"Sentinel@"_s + sentinel},
                                   4),
                 qPrintable(m_simulator.output));
    }
    void cleanupTestCase()
    {
        // The window goes while the messages, files and keys it points to still exist, and before
        // its devices are stopped.
        m_window.reset();
        m_simulator.stop();
    }

    void everyOperationLeavesItsLines_data();
    void everyOperationLeavesItsLines();
    // The "Journal" button's view: every line of the file, new ones as they come, the filters,
    // and the lines shown exported.
    void viewListsFiltersAndExports();
    // With a site file open the journal is the one beside it, and a search names the site's
    // devices nobody answered for.
    void siteJournalBesideTheSiteFile();
};

void TestJournalWindow::everyOperationLeavesItsLines_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<Logged>("operation");
    QTest::addColumn<Expected>("expected");
    const Expected all{
            {desk, u"ok"_s}, {amplifier, u"ok"_s}, {outpost, u"ok"_s}, {sentinel, u"ok"_s}};
    QTest::newRow("another network") << Step::Search << Logged::Search << all;
    // Runs no second search: the step returns at once and the kept lines are checked for the key
    // exchange instead.
    QTest::newRow("its key exchange") << Step::Search << Logged::KeyExchange << all;
    QTest::newRow("copy config") << Step::Upload << Logged::ConfigUpload << all;
    QTest::newRow("download") << Step::Download << Logged::ConfigDownload
                              << Expected{{outpost, u"ok"_s}};
    QTest::newRow("network set-up")
            << Step::NetworkSetup << Logged::NetworkSetup << Expected{{sentinel, u"ok"_s}};
    // Devices that are passed over leave a line too, with "skipped". The sentinel is not in this
    // step's work list, so a line for it would fail the row.
    QTest::newRow("software update")
            << Step::Update << Logged::SoftwareUpdate
            << Expected{{desk, u"ok"_s}, {amplifier, u"skipped"_s}, {outpost, u"skipped"_s}};
    QTest::newRow("line measurement")
            << Step::Measurement << Logged::LineMeasurement << Expected{{amplifier, u"ok"_s}};
    QTest::newRow("reboot") << Step::Reboot << Logged::Reboot << Expected{{amplifier, u"ok"_s}};
    QTest::newRow("removal") << Step::Removal << Logged::ConfigRemoval
                             << Expected{{amplifier, u"ok"_s}};
    QTest::newRow("voices") << Step::Voices << Logged::Voices << Expected{{outpost, u"ok"_s}};
    // This address is not in the device table, so the test compares the result but no serial or
    // MAC. The same holds for the sweep's 10.81.0.21.
    QTest::newRow("DHCP lease") << Step::DhcpLease << Logged::DhcpLease
                                << Expected{{u"10.0.0.2"_s, u"ok"_s}};
    QTest::newRow("sweep") << Step::Sweep << Logged::Sweep << Expected{{u"10.81.0.21"_s, u"ok"_s}};
    // Keyed by the address the outpost had before the move, which the test takes from the line's
    // "from" detail.
    QTest::newRow("conflict move")
            << Step::AddressMove << Logged::AddressMove << Expected{{outpost, u"ok"_s}};
}

bool TestJournalWindow::runStep(Step step)
{
    OperationsController &operations = m_window->operationsController();
    switch (step) {
    case Step::Search: {
        // The second search row finds the lines already kept and does not scan again.
        if (!m_searchLines.isEmpty())
            return true;
        // The click below opens a modal dialog and does not return until it closes. This timer is
        // queued beforehand and fires inside the dialog's own event loop, where it fills in the
        // range and confirms. Queued after the click, it would come too late.
        QTimer::singleShot(0, m_window.get(), [] {
            auto *dialog = qobject_cast<NetworkScanDlg *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialog->findChild<QLineEdit *>(u"m_netEdit"_s)->setText(u"127.0.72.0"_s);
            dialog->findChild<QLineEdit *>(u"m_rangeEdit"_s)->setText(u"1-4"_s);
            dialog->findChild<QPushButton *>(u"m_ok"_s)->click();
        });
        formWidget<QPushButton>(m_window->devicesPage(), u"anotherNetworkBut"_s)->click();
        if (!waitIdle() || table().rowCount() != 4)
            return false;
        // Taken here and not in the test, so that both search rows can use them. This also moves
        // m_read past them, and the next row sees just its own lines.
        m_searchLines = newLines();
        return true;
    }
    case Step::Upload: {
        // The quick setup's test form fills every device and the users; then "Next >" and
        // "Copy config", the questions answered with their first button.
        Q_EMIT m_window->devicesPage().quickSetupTestRequested();
        // The same button serves both steps: the first click leads to page 1, the second starts
        // the copy. The page is checked in between, as otherwise the second click would act on the
        // wrong page.
        formWidget<QPushButton>(*m_window, u"m_ok"_s)->click();
        if (m_window->currentPage() != 1)
            return false;
        formWidget<QPushButton>(*m_window, u"m_ok"_s)->click();
        return waitIdle();
    }
    case Step::Download:
        // If the operation does not start, the step fails at once without waiting.
        return operations.run(Operation::ConfigDownload, rowsOf({outpost})) && waitIdle();
    case Step::NetworkSetup: {
        Command::NetworkSetup setup;
        setup.address = QHostAddress(u"127.0.72.40"_s).toIPv4Address();
        setup.prefixLength = 24;
        operations.engine().setNetworkSetup(setup);
        return operations.run(Operation::NetworkSetup, rowsOf({sentinel})) && waitIdle();
    }
    case Step::Update:
        operations.startSoftwareUpdate(rowsOf({desk, amplifier, outpost}));
        return waitIdle(60000);
    case Step::Measurement: {
        LineMeasurement &measurement
                = m_window->findChild<LineMeasurementController *>()->measurement();
        measurement.start(true, {{row(amplifier), 1}});
        // The measurement has its own running state, so this waits on that and not on waitIdle().
        return QTest::qWaitFor([&measurement] { return !measurement.isRunning(); }, 20000);
    }
    case Step::Reboot:
        return operations.runAsked(Operation::Reboot, rowsOf({amplifier})) && waitIdle();
    case Step::Removal:
        return operations.runAsked(Operation::ConfigRemoval, rowsOf({amplifier})) && waitIdle();
    case Step::Voices: {
        // The module editor's voice button opens the manager, which asks the device at once.
        EditorsController &editors = m_window->editorsController();
        editors.openEditor(row(outpost));
        EvacDlg *editor = editors.openEditorDialog();
        if (!editor)
            return false;
        formWidget<QPushButton>(*editor, u"m_voiceCtrlBut"_s)->click();
        // Polls the file directly and leaves m_read alone. Were newLines() used here, it would
        // take the voices line away and the test would find nothing to check.
        const bool answered = QTest::qWaitFor(
                [this] {
                    m_window->journalController().journal().flush();
                    const QList<JournalEntry> lines = JournalReader::read(journalPath()).entries;
                    return !lines.isEmpty() && lines.last().operation == Logged::Voices;
                },
                20000);
        // The manager is closed before the editor that owns it, and both are closed even when no
        // answer came, so that no dialog stays open for the steps that follow.
        for (auto *voices : editor->findChildren<VoiceCtrlDlg *>())
            voices->close();
        editor->reject();
        return answered;
    }
    case Step::DhcpLease: {
        QNetworkAddressEntry entry;
        entry.setIp(QHostAddress(u"10.0.0.10"_s));
        entry.setPrefixLength(24);
        entry.setBroadcast(QHostAddress(u"10.0.0.255"_s));
        auto *server = new DHCPServer(entry, m_window.get());
        server->setOwnAddresses([] { return QList<QHostAddress>{QHostAddress(u"10.0.0.10"_s)}; });
        auto *dhcp = m_window->findChild<DhcpController *>();
        if (!dhcp)
            return false;
        // Announces the server to the controller as if it had been made there. This has to come
        // before the datagrams, or the lease would be given before the controller knows of the
        // server.
        Q_EMIT dhcp->serverMade(server);
        server->handleDatagram(clientDatagram(DHCPMessageType::Discover, 1));
        server->handleDatagram(
                clientDatagram(DHCPMessageType::Request, 1, "10.0.0.2", 0, "10.0.0.10"));
        delete server;
        return true;
    }
    case Step::Sweep: {
        // No network is scanned: the finder's signals are emitted by hand in the order of a sweep,
        // its start, its coverage and then the one device found.
        Finder &finder = m_window->scannerController().window().finder();
        Finder::DeviceInfo info;
        info.deviceType = u"Evac"_s;
        info.address = u"10.81.0.21"_s;
        info.macAddress = u"02:00:00:00:00:21"_s;
        info.serial = u"S21"_s;
        Q_EMIT finder.sweepStarted(QHostAddress(u"10.81.0.1"_s), 24);
        Q_EMIT finder.sweepCoverage(0, 253);
        Q_EMIT finder.devicesChanged({info});
        return true;
    }
    case Step::AddressMove: {
        auto *changer = m_window->findChild<AddressChanger *>();
        if (!changer)
            return false;
        QSignalSpy finished(changer, &AddressChanger::finished);
        // A start that is refused fails the step at once; otherwise the finished signal has 30
        // seconds to arrive.
        return changer->start(outpost, u"127.0.72.60"_s, 24) && finished.wait(30000);
    }
    }
    return false;
}

void TestJournalWindow::everyOperationLeavesItsLines()
{
    QFETCH(Step, step);
    QFETCH(Logged, operation);
    QFETCH(Expected, expected);
    QVERIFY2(runStep(step), qPrintable(m_messages.texts().join(u'\n')));
    // The search step has already taken its lines through newLines(), so calling it again here
    // would give none.
    const QList<JournalEntry> lines = step == Step::Search ? m_searchLines : newLines();
    QMap<QString, QString> results;
    for (const JournalEntry &line : lines) {
        // One step can log several operations, as a search also logs key exchanges, and some lines
        // may name no device. Both kinds are left out of the comparison.
        if (line.operation != operation || !line.device)
            continue;
        const QString address = step == Step::AddressMove ? line.details.value(u"from"_s).toString()
                                                          : line.device->address;
        // A device may have one line per operation. The check comes before the insert because QMap
        // would silently replace the first result with the second.
        QVERIFY2(!results.contains(address), qPrintable(address));
        results.insert(address, JournalTexts::resultKey(line.result));
        // For a device in the table, the line must carry the same serial and MAC as its record.
        if (const int found = row(address); found >= 0) {
            QCOMPARE(line.device->serial, table().record(found).serial);
            QCOMPARE(line.device->mac, table().record(found).mac);
        }
    }
    // Comparing whole maps catches a missing device and an unexpected one as well as a wrong
    // result.
    QCOMPARE(results, expected);
}

// Relies on the journal filled by the rows before it: Qt Test runs the slots in the order they are
// declared, and this one uses the same window.
void TestJournalWindow::viewListsFiltersAndExports()
{
    m_window->journalController().journal().flush();
    const QList<JournalEntry> written = JournalReader::read(journalPath()).entries;
    QVERIFY(written.size() > 20);
    // "Journal…" of the "Journal" button's menu.
    QPushButton *button = formWidget<QPushButton>(*m_window, u"m_journalButton"_s);
    QVERIFY(button && button->menu());
    // Triggers the action directly, since clicking a button that has a menu would open the popup
    // and wait in it.
    button->menu()->findChild<QAction *>(u"m_journalAction"_s)->trigger();
    JournalDialog *view = m_window->journalController().journalDialog();
    QVERIFY(view && view->isVisible());
    // The view reads the file in the background, so its row count is not final until the reading
    // ends.
    QVERIFY(QTest::qWaitFor([view] { return !view->isReading(); }, 20000));
    QCOMPARE(view->model().rowCount(), written.size());

    // A line appended while the view is open joins it.
    JournalEntry late;
    late.operation = Logged::Reboot;
    late.device = JournalDevice{Enums::DeviceType::Evac, u"Late"_s,      u"LATE-1"_s,
                                u"02:00:00:00:00:99"_s,  u"10.0.0.99"_s, u"85"_s};
    late.result = JournalTerms::Result::Failed;
    late.reason = u"no answer"_s;
    m_window->journalController().journal().append(late);
    // Checked with no wait or flush in between: an appended line has to reach the open view at
    // once, not by way of the file.
    QCOMPARE(view->model().rowCount(), written.size() + 1);

    // A device that was not contacted counts as a failure too, so the filter may show either of
    // the two results.
    formWidget<QCheckBox>(*view, u"m_failuresOnly"_s)->setChecked(true);
    for (int row = 0; row < view->filter().rowCount(); ++row) {
        const QString result
                = view->filter().index(row, JournalTableModel::ResultColumn).data().toString();
        QVERIFY2(result == JournalTexts::resultName(JournalTerms::Result::Failed)
                         || result == JournalTexts::resultName(JournalTerms::Result::NotContacted),
                 qPrintable(result));
    }
    // Typed in lower case against the serial "LATE-1", so the match must ignore case. The failures
    // filter is still on, and both together leave the one line.
    formWidget<QLineEdit>(*view, u"m_deviceFilter"_s)->setText(u"late-1"_s);
    QCOMPARE(view->filter().rowCount(), 1);

    // The name is given without an extension, and the export is expected to add ".csv".
    m_files.nextName = m_folder.filePath(u"exported"_s);
    formWidget<QPushButton>(*view, u"m_exportButton"_s)->click();
    QFile exported(m_folder.filePath(u"exported.csv"_s));
    QVERIFY(exported.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = exported.readAll().split('\n');
    QCOMPARE(lines.size(), 3); // the header, the line, and after the last line break
    QVERIFY(lines.at(1).contains("LATE-1"));
    view->close();
}

// Uses a second window with its own messages and journal file, so that the lines and the site of
// the shared window do not mix with these.
void TestJournalWindow::siteJournalBesideTheSiteFile()
{
    const QString site = m_folder.filePath(u"hotel.xml"_s);
    QFile file(site);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<HalvionData CreationTime=\"01.05.2024 09:00:00\">\n"
               "   <Device Type=\"BoosterM\" Serial=\"GONE-1\" Ip=\"127.0.72.9\" "
               "Mac=\"02:00:00:00:09:09\" Name=\"Missing amplifier\" MinPriority=\"1\"/>\n"
               "</HalvionData>\n");
    // Closed before the site is opened, so that the whole text is on disk when the window reads
    // it.
    file.close();
    ScriptedMessages messages;
    MainWindowOptions options;
    options.configurationPort = 0;
    options.timing = {300, 20, 100, 1500, 30, 10};
    options.bindAddress = QHostAddress(QHostAddress::LocalHost);
    options.messages = &messages;
    options.files = &m_files;
    options.keys = &m_keys;
    options.journalFile = m_folder.filePath(u"no-site.journal.jsonl"_s);
    MainDlg window(options);
    auto *siteController = window.findChild<SiteController *>();
    QVERIFY(siteController && siteController->openFile(site));
    // This one reference serves to the end of the test: opening or closing a site changes the path
    // of the same journal object.
    Journal &journal = window.journalController().journal();
    QCOMPARE(journal.path(), m_folder.filePath(u"hotel.journal.jsonl"_s));

    // A search that no device answers: the site's device is named as not found.
    QTimer::singleShot(0, &window, [] {
        if (auto *dialog = qobject_cast<NetworkScanDlg *>(QApplication::activeModalWidget())) {
            dialog->findChild<QLineEdit *>(u"m_netEdit"_s)->setText(u"127.0.72.0"_s);
            dialog->findChild<QLineEdit *>(u"m_rangeEdit"_s)->setText(u"200-200"_s);
            dialog->findChild<QPushButton *>(u"m_ok"_s)->click();
        }
    });
    formWidget<QPushButton>(window.devicesPage(), u"anotherNetworkBut"_s)->click();
    QVERIFY(QTest::qWaitFor([&window] { return !window.searchingDialog().isVisible(); }, 20000));
    // Gives the event loop a little longer after the dialog has gone, so that work still queued
    // from the search can write its lines before the flush.
    QTest::qWait(50);
    journal.flush();
    const QList<JournalEntry> lines = JournalReader::read(journal.path()).entries;
    const auto notFound = std::find_if(lines.cbegin(), lines.cend(), [](const JournalEntry &e) {
        return e.operation == Logged::Search && e.device && e.device->serial == u"GONE-1"_s;
    });
    QVERIFY(notFound != lines.cend());
    QCOMPARE(notFound->result, JournalTerms::Result::Failed);
    QCOMPARE(notFound->device->address, u"127.0.72.9"_s);
    QCOMPARE(notFound->reason, SearchJournalTexts::siteDeviceNotFound());
    // While the site is open, the search must write nothing to the journal used without a site, so
    // that file does not even exist yet.
    QVERIFY(!QFile::exists(options.journalFile));

    // Closing the site leads the journal back to the file given in the options.
    siteController->closeSite();
    QCOMPARE(journal.path(), options.journalFile);
}

QTEST_MAIN(TestJournalWindow)
#include "tst_journal_window.moc"
