// "Compare with devices" in the window, offscreen, against the simulator on loopback (block
// 127.0.73.0/24): a site sent, changed, compared, saved as text and CSV, and sent only to the
// device that differs; the same comparison through halvion-cli; a site that does not match the
// devices found; and the README's picture of the dialog.
#include "support/cli_process.h"
#include "support/form_widget.h"
#include "support/row_records.h"
#include "support/scripted_files.h"
#include "support/scripted_messages.h"
#include "support/simulator_process.h"
#include "support/test_keys.h"

#include "core/compare/comparison_models.h"
#include "core/devices/device_table_model.h"
#include "core/journal/journal_files.h"
#include "core/model/users_model.h"
#include "core/site/site_file.h"
#include "core/wire/run_keys.h"
#include "gui/app/style_sheet.h"
#include "gui/compare/comparison_controller.h"
#include "gui/compare/comparison_dialog.h"
#include "gui/mainwindow/devices_page.h"
#include "gui/mainwindow/main_window.h"
#include "gui/mainwindow/site_controller.h"
#include "gui/mainwindow/site_match_dialog.h"
#include "gui/network/network_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace DeviceTable;
using Comparison::State;

namespace {

// The first three parts of every address here; the tests add ".1" to ".4" for a device and ".0"
// for the network to search. Loopback lets the devices have an address each on one machine.
const QString network = u"127.0.73"_s;

// A main window on loopback with scripted boxes and file choices, and the simulator whose devices
// it talks to. The usual order is startFleet, searchAnotherNetwork, then a site sent or opened,
// then compare.
struct WindowRig
{
    WindowRig()
    {
        MainWindowOptions options;
        // Port 0 lets the system pick a free one, so runs side by side don't collide. The port
        // actually taken is read back from the window and handed to the simulator.
        options.configurationPort = 0;
        options.timing = {300, 20, 100, 1500, 30, 10};
        options.bindAddress = QHostAddress(QHostAddress::LocalHost);
        // The window keeps using these members through the pointers, so they must live as long as
        // it does.
        options.messages = &messages;
        options.files = &files;
        options.keys = &keys;
        options.autofillPath
                = QStringLiteral(HALVION_SOURCE_DIR "/tools/devsim/fleets/demo_alarms");
        window = std::make_unique<MainDlg>(options);
        window->show();
    }

    // Needs the window to exist, because the simulator has to know its port before it starts. The
    // devices keep their state below the rig's temporary folder, where heldHash reads it.
    bool startFleet(const QStringList &devices)
    {
        simulator.setConfiguratorPort(window->configurationPort());
        QStringList arguments{u"--fast"_s, u"--state-dir"_s, folder.filePath(u"devices"_s)};
        for (const QString &device : devices)
            arguments << u"--device"_s << device;
        // The simulator is told how many devices to expect, one for each "--device" pair.
        return simulator.start(arguments, int(devices.size()));
    }

    // Runs the event loop until the window is idle, for at most 30 seconds. A window that hasn't
    // become busy yet counts as idle, so the work must have begun by the time this is called.
    bool waitIdle()
    {
        return QTest::qWaitFor([this] { return !window->isBusy(); }, 30000);
    }

    // Searches the hosts of the range, such as "1-4", through the window's own dialog, and returns
    // true once the search is over.
    bool searchAnotherNetwork(const QString &range)
    {
        // The dialog is modal, so the click below doesn't return until it is closed. The timer is
        // therefore set first and fires inside the dialog's own event loop, where it fills in the
        // fields and presses OK.
        QTimer::singleShot(0, window.get(), [range] {
            auto *dialog = qobject_cast<NetworkScanDlg *>(QApplication::activeModalWidget());
            // If some other window is the modal one, or none is, nothing is typed.
            if (!dialog)
                return;
            dialog->findChild<QLineEdit *>(u"m_netEdit"_s)->setText(network + u".0"_s);
            dialog->findChild<QLineEdit *>(u"m_rangeEdit"_s)->setText(range);
            dialog->findChild<QPushButton *>(u"m_ok"_s)->click();
        });
        formWidget<QPushButton>(window->devicesPage(), u"anotherNetworkBut"_s)->click();
        // Gives the search a moment to begin; otherwise the wait below could find the window still
        // idle and end at once.
        QTest::qWait(50);
        // Both conditions are needed: the window no longer busy and the progress box gone, as a
        // box still open would stand in the way of the next click.
        return QTest::qWaitFor(
                [this] { return !window->isBusy() && !window->searchingDialog().isVisible(); },
                30000);
    }

    QPushButton *button(const QString &name) const
    {
        return formWidget<QPushButton>(*window, name);
    }

    // "Compare with devices", to the dialog it opens.
    ComparisonDialog *compare()
    {
        // Taken before the click; the same controller is then asked for its dialog until there is
        // one.
        ComparisonController &controller = *window->findChild<ComparisonController *>();
        button(u"m_compareBut"_s)->click();
        // The dialog is awaited, not expected straight after the click. On a timeout the result is
        // null, which the tests check before they go on.
        if (!QTest::qWaitFor([&controller] { return controller.dialog() != nullptr; }, 30000))
            return nullptr;
        return controller.dialog();
    }

    // The configuration's hash the simulated device at the host holds.
    QString heldHash(int host) const
    {
        QFile state(folder.filePath(u"devices/%1.%2/state.json"_s.arg(network).arg(host)));
        return state.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(state.readAll())
                                                         .object()
                                                         .value(u"configHash"_s)
                                                         .toString()
                                               : QString();
    }

    DeviceTableModel &table() const { return window->deviceTable(); }
    int row(int host) const { return table().findRowByAddress(u"%1.%2"_s.arg(network).arg(host)); }

    // The order matters at the end, when members are destroyed from the last to the first: the
    // simulator, then the window, then what the window points to, and the folder with the devices'
    // state at the very last.
    QTemporaryDir folder;
    ScriptedMessages messages;
    ScriptedFiles files;
    RunKeys keys{testKeys(0), QByteArray(32, 'k')};
    std::unique_ptr<MainDlg> window;
    SimulatorProcess simulator;
};

// Hosts 1 to 4 in this order. The tests name devices by host number alone: 1 is the Desk (the
// console), 2 the Evac module, 3 the Booster and 4 the Outpost.
const QStringList fleet{u"Desk@127.0.73.1"_s, u"Evac@127.0.73.2"_s, u"Booster@127.0.73.3"_s,
                        u"Outpost@127.0.73.4"_s};

// The quick setup's test form, sent to every device from the users page.
bool sendTestSite(WindowRig &rig)
{
    // The page's signal is emitted directly, in place of the menu or button that would lead to it.
    Q_EMIT rig.window->devicesPage().quickSetupTestRequested();
    rig.button(u"m_ok"_s)->click(); // "Next >"
    // The same button is "Next >" on one page and "Copy config" on another, so the second click
    // makes sense only once the users page is reached.
    if (rig.window->currentPage() != MainWindowState::usersPage)
        return false;
    // Emptied so that the "Copying completed" looked for below comes from this copy and not from
    // an earlier one.
    rig.messages.shown.clear();
    rig.button(u"m_ok"_s)->click(); // "Copy config"
    return rig.waitIdle() && rig.messages.texts().contains(u"Copying completed"_s);
}

// Rows move when the dialog filters them, so a device is found by its address. The result is -1
// for a device the model doesn't show at present.
int deviceRow(const ComparisonDevicesModel &devices, int host)
{
    for (int row = 0; row < devices.rowCount(); ++row) {
        if (devices.deviceAt(row)->address == u"%1.%2"_s.arg(network).arg(host))
            return row;
    }
    return -1;
}

} // namespace

// Each test builds its own rig, but all of them use the same addresses, so they can't run side by
// side with one another.
class TestComparisonWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void compareSaveAndCopyOnlyToTheDeviceThatDiffers();
    void windowAndCliAgree();
    void siteThatDoesNotMatchTheDevicesFound();
    void comparisonScreenshot();
};

void TestComparisonWindow::compareSaveAndCopyOnlyToTheDeviceThatDiffers()
{
    WindowRig rig;
    QVERIFY2(rig.startFleet(fleet), qPrintable(rig.simulator.output));
    QVERIFY(rig.searchAnotherNetwork(u"1-4"_s));
    // All four must have been found first, or the counts further down would be about fewer
    // devices.
    QCOMPARE(rig.table().rowCount(), 4);
    // On the devices page too, as soon as there are devices (and beside "Copy config" on the
    // users page).
    QVERIFY(rig.button(u"m_compareBut"_s)->isVisible());
    QVERIFY(rig.button(u"m_compareBut"_s)->isEnabled());
    // The common starting point: afterwards every device holds exactly what the window holds, so
    // any difference found later comes from the change made here.
    QVERIFY(sendTestSite(rig));

    // Changed here, on the users page: the next "Copy config" would change the console only.
    RowRecords::change<ModuleSettings>(rig.table(), rig.row(1),
                                       [](ModuleSettings &desk) { desk.responseWaitTime = 48; });
    ComparisonDialog *dialog = rig.compare();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    const ComparisonDevicesModel &devices = dialog->devices();
    // Before the filter is set the dialog lists the matching devices as well.
    QCOMPARE(devices.rowCount(), 4);
    const int desk = deviceRow(devices, 1);
    QVERIFY(desk >= 0);
    QCOMPARE(devices.deviceAt(desk)->state, State::Differs);
    for (int host : {2, 3, 4})
        QCOMPARE(devices.deviceAt(deviceRow(devices, host))->state, State::Unchanged);
    // The device that differs is selected, its differences shown.
    const DeviceDifferencesModel &differences = dialog->differences();
    // One field was changed, so exactly one line is expected; anything more would mean that the
    // comparison reports settings nobody touched.
    QCOMPARE(differences.rowCount(), 1);
    QCOMPARE(differences.index(0, DeviceDifferencesModel::SettingColumn).data().toString(),
             u"Response wait time"_s);
    // 30 is what the device was sent, 48 what the site says since the change. The direction
    // matters: the saved text gives them in the same order, from device to site.
    QCOMPARE(differences.index(0, DeviceDifferencesModel::DeviceColumn).data().toString(), u"30"_s);
    QCOMPARE(differences.index(0, DeviceDifferencesModel::SiteColumn).data().toString(), u"48"_s);
    // The filter works on the model the reference above already points to: its four rows become
    // one.
    formWidget<QCheckBox>(*dialog, u"m_onlyDifferencesBox"_s)->setChecked(true);
    QCOMPARE(devices.rowCount(), 1);
    QCOMPARE(devices.deviceAt(0)->address, network + u".1"_s);

    // Saved as CSV (for a spreadsheet: with the byte order mark) and as text.
    rig.files.nextName = rig.folder.filePath(u"comparison.csv"_s);
    // The file name was scripted before the click, and its ending .csv picks the format.
    formWidget<QPushButton>(*dialog, u"m_saveButton"_s)->click();
    QFile csv(rig.files.nextName);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QByteArray csvBytes = csv.readAll();
    // The byte order mark comes first, then the column names, with lines ended as CSV wants them,
    // by carriage return and line feed.
    QVERIFY(csvBytes.startsWith("\xEF\xBB\xBFKind,Name,MAC,Address,State,Setting,Device,Site,"
                                "Change,Reason\r\n"));
    // Read against the header: State is "differs", Setting "Response wait time", Device 30 and
    // Site 48. Change and Reason are empty, which leaves the two commas at the end.
    QVERIFY(csvBytes.contains(",differs,Response wait time,30,48,,\r\n"));
    // A name without an ending is saved as text, and .txt is added to it.
    rig.files.nextName = rig.folder.filePath(u"comparison"_s);
    formWidget<QPushButton>(*dialog, u"m_saveButton"_s)->click();
    QFile text(rig.folder.filePath(u"comparison.txt"_s));
    QVERIFY(text.open(QIODevice::ReadOnly));
    const QString saved = QString::fromUtf8(text.readAll());
    // The filter is still on and shows one device, yet the saved summary counts all four.
    QVERIFY2(saved.contains(u"3 unchanged, 1 differ(s)"_s), qPrintable(saved));
    QVERIFY(saved.contains(u"    Response wait time: 30 → 48\n"_s));

    // "Copy config" goes to the console alone.
    QStringList before;
    // The hashes are read from the simulator's state and not from the window, so they show what
    // really reached the devices. Host 1 is at index 0, hence host - 1 below.
    for (int host = 1; host <= 4; ++host)
        before.append(rig.heldHash(host));
    rig.messages.shown.clear();
    formWidget<QPushButton>(*dialog, u"m_copyConfigButton"_s)->click();
    QVERIFY(rig.waitIdle());
    QVERIFY(rig.messages.texts().contains(u"Copying completed"_s));
    // The console's hash must change, or the test would pass with nothing sent at all.
    QVERIFY(rig.heldHash(1) != before.at(0));
    for (int host = 2; host <= 4; ++host)
        QCOMPARE(rig.heldHash(host), before.at(host - 1));

    // The console now holds what the others hold: nothing differs, nothing is offered to send.
    dialog = rig.compare();
    QVERIFY(dialog);
    // Counted on the outcome and not on the rows, so a filter can't hide a device from the count.
    QCOMPARE(dialog->devices().outcome().count(State::Unchanged), 4);
    QVERIFY(!formWidget<QPushButton>(*dialog, u"m_copyConfigButton"_s)->isEnabled());
    dialog->close();
}

// Compares once in the window and once with the command line, over the same site file and the same
// devices, then holds the two results and their journal lines against each other.
void TestComparisonWindow::windowAndCliAgree()
{
    // These outlive the block below: the window is gone by the time the command line runs, and its
    // results are still needed then.
    QString sitePath;
    ComparisonOutcome seen;
    quint16 port = 0;
    WindowRig rig;
    {
        QVERIFY2(rig.startFleet(fleet), qPrintable(rig.simulator.output));
        QVERIFY(rig.searchAnotherNetwork(u"1-4"_s));
        // The site saved, opened and sent (so that the devices hold the users' password hashes
        // the file holds), then changed in two families and saved again.
        Q_EMIT rig.window->devicesPage().quickSetupTestRequested();
        // Goes on to the users page; nothing is sent yet.
        rig.button(u"m_ok"_s)->click();
        sitePath = rig.folder.filePath(u"site.xml"_s);
        rig.files.nextName = sitePath;
        rig.button(u"m_saveConfigBut"_s)->click();
        rig.files.nextOpenNames = {sitePath};
        formWidget<QToolButton>(*rig.window, u"m_openConfigBut"_s)->click();
        QVERIFY(rig.table().isSiteOpen());
        // Opening a site may bring up the box that matches it with the devices found. It is closed
        // when it is there, so that it doesn't cover the steps that follow.
        if (SiteMatchDialog *match = rig.window->findChild<SiteController *>()->matchDialog())
            match->close();
        rig.messages.shown.clear();
        rig.button(u"m_ok"_s)->click(); // "Copy config"
        QVERIFY(rig.waitIdle());
        QVERIFY(rig.messages.texts().contains(u"Copying completed"_s));
        // A single value and a list shortened by one, so the comparison has to cope with both
        // kinds. The list must not be empty before removeLast().
        RowRecords::change<ModuleSettings>(rig.table(), rig.row(2), [&](ModuleSettings &evac) {
            evac.workMode = EvacDevice::WorkMode::InputOpen;
            evac.inputs[1].settings.boosters.removeLast();
        });
        RowRecords::change<AmplifierSettings>(rig.table(), rig.row(3),
                                              [](AmplifierSettings &amp) { amp.minPriority = 9; });
        // The command line knows only the file, so the changes have to be saved or it would find
        // nothing that differs.
        rig.button(u"m_saveConfigBut"_s)->click();
        ComparisonDialog *dialog = rig.compare();
        QVERIFY(dialog);
        // A copy, since the model goes with the dialog.
        seen = dialog->devices().outcome();
        dialog->close();
        // Read while the window still exists; the command line then listens on this very port, the
        // one the running devices were told.
        port = rig.window->configurationPort();
    }
    // The Evac module and the Booster, the two changed above.
    QCOMPARE(seen.count(State::Differs), 2);
    // The window goes, so that the command line can take its port.
    rig.window.reset();
    // The same network, range and port as in the window, and English whatever the machine's
    // language, since the lines are compared as they stand.
    const CliRun cli
            = CliRun::of({u"compare"_s, u"--config"_s, sitePath, u"--network"_s, network + u".0"_s,
                          u"--range"_s, u"1-4"_s, u"--configuration-port"_s, QString::number(port),
                          u"--timeout-ms"_s, u"1500"_s, u"--language"_s, u"en"_s});
    // Exit code 1 here because two devices differ.
    QCOMPARE(cli.exitCode, 1);
    QCOMPARE(cli.lines.size(), seen.devices.size());
    // One JSON line per device, and it must equal what the window's own result gives when written
    // the same way. Lines are matched by address, so their order doesn't count.
    for (const Comparison::Device &device : std::as_const(seen.devices))
        QCOMPARE(cli.lineFor(device.address), ComparisonOutcome::deviceJson(device));

    // Both left a line per device in the journal beside the site, alike device by device: the
    // two that differ failed the comparison, the others matched.
    QFile journal(JournalFiles::besideSite(sitePath));
    QVERIFY(journal.open(QIODevice::ReadOnly));
    QStringList runs;
    QHash<QString, QHash<QString, QJsonObject>> byRun; // run -> address -> line
    // The journal holds a JSON object per line. The piece after the last line break is empty and
    // parses to an empty object, which the check of the operation drops together with the lines
    // about copying.
    for (const QByteArray &text : journal.readAll().split('\n')) {
        const QJsonObject line = QJsonDocument::fromJson(text).object();
        if (line.value(u"operation"_s).toString() != u"Comparison"_s)
            continue;
        // Runs are listed in the order they first appear, so the window's comparison, made first,
        // is the first one and the command line's the last.
        const QString run = line.value(u"run"_s).toString();
        if (!runs.contains(run))
            runs.append(run);
        byRun[run].insert(line.value(u"device"_s).toObject().value(u"address"_s).toString(), line);
    }
    QCOMPARE(runs.size(), 2);
    // value() returns a copy, and binding it to a const reference keeps that copy alive to the end
    // of the function.
    const QHash<QString, QJsonObject> &window = byRun.value(runs.first());
    const QHash<QString, QJsonObject> &command = byRun.value(runs.last());
    QCOMPARE(window.size(), seen.devices.size());
    int failed = 0;
    for (const Comparison::Device &device : std::as_const(seen.devices)) {
        const QJsonObject line = window.value(device.address);
        QCOMPARE(line.value(u"details"_s).toObject().value(u"state"_s).toString(),
                 Comparison::stateKey(device.state));
        // Only the result and the details must agree; fields such as the run differ by their
        // nature.
        QCOMPARE(line.value(u"result"_s), command.value(device.address).value(u"result"_s));
        QCOMPARE(line.value(u"details"_s), command.value(device.address).value(u"details"_s));
        // The comparison gives true or false, which adds 1 or 0.
        failed += line.value(u"result"_s).toString() == u"failed"_s;
    }
    QCOMPARE(failed, 2);
}

void TestComparisonWindow::siteThatDoesNotMatchTheDevicesFound()
{
    WindowRig rig;
    QVERIFY2(rig.startFleet(fleet), qPrintable(rig.simulator.output));
    QVERIFY(rig.searchAnotherNetwork(u"1-4"_s));
    QVERIFY(sendTestSite(rig));
    // A site of the console, the module and an amplifier that is not there; the Booster and the
    // Outpost found are not in it.
    const QString sitePath = rig.folder.filePath(u"other.xml"_s);
    {
        DocumentSources sources;
        sources.table = &rig.table();
        // Only the console and the module go into the site file, though the table holds four
        // devices.
        sources.workList = buildWorkList(rig.table(), true, {rig.row(1), rig.row(2)});
        QByteArray bytes = SiteFile::build(rig.window->users(), sources, sitePath).bytes;
        // Puts one more device in front of the closing tag by replacing the tag with the device
        // and the tag again, so the document stays well formed. Its address ends in .9, outside
        // the range searched, so nothing can answer for it.
        bytes.replace("</HalvionData>",
                      "   <Device Type=\"BoosterM\" Serial=\"GONE\" Ip=\"127.0.73.9\" "
                      "Mac=\"02:00:7f:00:49:09\" Name=\"Gone\" MinPriority=\"1\"/>\n"
                      "</HalvionData>");
        QFile file(sitePath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The bytes are on disk once file is destroyed at the end of this block, before the window
        // opens the site.
        file.write(bytes);
    }
    rig.files.nextOpenNames = {sitePath};
    formWidget<QToolButton>(*rig.window, u"m_openConfigBut"_s)->click();
    QVERIFY(rig.table().isSiteOpen());
    if (SiteMatchDialog *match = rig.window->findChild<SiteController *>()->matchDialog())
        match->close();
    // From the devices page this time.
    rig.button(u"m_backBut"_s)->click();
    // Going back must not close the site: the comparison below still uses it.
    QCOMPARE(rig.window->currentPage(), MainWindowState::devicesPage);
    ComparisonDialog *dialog = rig.compare();
    QVERIFY(dialog);
    const ComparisonOutcome outcome = dialog->devices().outcome();
    // Keyed by address, because the outcome mixes devices of the site with devices that were
    // merely found.
    QHash<QString, State> states;
    for (const Comparison::Device &device : outcome.devices)
        states.insert(device.address, device.state);
    // The default given to value() is always a state other than the expected one, so a device
    // absent from the outcome fails the check and can't pass by accident.
    QCOMPARE(states.value(network + u".9"_s, State::Unchanged), State::NotOnNetwork);
    QCOMPARE(states.value(network + u".3"_s, State::Unchanged), State::NotInSite);
    QCOMPARE(states.value(network + u".4"_s, State::Unchanged), State::NotInSite);
    // The console and the module hold another document (with four devices) than the site's.
    QCOMPARE(states.value(network + u".1"_s, State::NotReadable), State::Differs);
    // Devices that are on one side only count against a match as well.
    QVERIFY(!outcome.allMatch());
    // Only the devices of the site that answered can be sent to.
    QCOMPARE(outcome.differingMacs().size(), outcome.count(State::Differs));
    dialog->close();
}

// The README's picture of the dialog (comparison.png in the folder HALVION_SCREENSHOT_PATH
// names): the demonstration installation after its site was sent, three settings changed since.
void TestComparisonWindow::comparisonScreenshot()
{
    // Taken only on request; an ordinary run skips it.
    const QString path = qEnvironmentVariable("HALVION_SCREENSHOT_PATH");
    if (path.isEmpty())
        QSKIP("HALVION_SCREENSHOT_PATH is not set");
    // The style sheet is picked by the palette's window colour and set before the window is made,
    // so the picture looks like the program itself.
    qApp->setStyleSheet(
            readStyleSheet(styleSheetResourceFor(QApplication::palette().color(QPalette::Window))));
    WindowRig rig;
    // startFleet() is not used here because it names single devices, while this fleet comes from a
    // file and brings addresses of its own, in 127.0.20.
    rig.simulator.setConfiguratorPort(rig.window->configurationPort());
    QVERIFY2(rig.simulator.start({u"--fleet"_s,
                                  QStringLiteral(HALVION_SOURCE_DIR
                                                 "/tools/devsim/fleets/demo_installation.json"),
                                  u"--fast"_s, u"--state-dir"_s, rig.folder.filePath(u"devices"_s)},
                                 15),
             qPrintable(rig.simulator.output));
    // The same trick as in searchAnotherNetwork(), written out because that helper types the
    // network of the other tests.
    QTimer::singleShot(0, rig.window.get(), [] {
        auto *dialog = qobject_cast<NetworkScanDlg *>(QApplication::activeModalWidget());
        dialog->findChild<QLineEdit *>(u"m_netEdit"_s)->setText(u"127.0.20.0"_s);
        dialog->findChild<QLineEdit *>(u"m_rangeEdit"_s)->setText(u"1-15"_s);
        dialog->findChild<QPushButton *>(u"m_ok"_s)->click();
    });
    formWidget<QPushButton>(rig.window->devicesPage(), u"anotherNetworkBut"_s)->click();
    // Waits for the fifteen rows and not just for an idle window, which it also is before the
    // search has begun.
    QVERIFY(QTest::qWaitFor([&rig] { return rig.table().rowCount() == 15; }, 30000));
    QVERIFY(rig.waitIdle());
    QVERIFY(sendTestSite(rig));
    DeviceTableModel &table = rig.table();
    // The rig's row() adds the other network's prefix, so this one looks hosts up in 127.0.20.
    const auto at = [&table](int host) {
        return table.findRowByAddress(u"127.0.20.%1"_s.arg(host));
    };
    RowRecords::change<ModuleSettings>(table, at(1),
                                       [](ModuleSettings &desk) { desk.responseWaitTime = 48; });
    // Inputs count from 0: the third one gets a text message, the first one loses its last
    // booster. The Outpost thus has several differences to show in the picture.
    RowRecords::change<ModuleSettings>(table, at(10), [](ModuleSettings &outpost) {
        outpost.inputs[2].message
                = {ReactionType::Text, u"Leave the building by the nearest exit"_s, false};
        outpost.inputs[0].settings.boosters.removeLast();
    });
    RowRecords::change<AmplifierSettings>(table, at(3),
                                          [](AmplifierSettings &amp) { amp.linkDeflection = 20; });
    ComparisonDialog *dialog = rig.compare();
    QVERIFY(dialog);
    // A fixed size, so that the picture has the same measures each time.
    dialog->resize(900, 560);
    // Looked up by address, as the order of the rows is the dialog's own.
    for (int row = 0; row < dialog->devices().rowCount(); ++row) {
        if (dialog->devices().deviceAt(row)->address == u"127.0.20.10"_s)
            dialog->selectDevice(row); // the Outpost
    }
    // Lets the selection and its list of differences be painted before the picture is taken.
    QTest::qWait(50);
    // save() picks PNG by the file's ending and returns false when the folder doesn't exist, which
    // fails the test.
    QVERIFY(dialog->grab().save(QDir(path).filePath(u"comparison.png"_s)));
}

QTEST_MAIN(TestComparisonWindow)
#include "tst_comparison_window.moc"
