#include "support/fake_sweeps.h"
#include "support/form_widget.h"
#include "support/row_records.h"
#include "support/scripted_files.h"
#include "support/scripted_messages.h"
#include "support/simulator_process.h"
#include "support/test_keys.h"
#include "support/without_carried_software.h"

#include "core/common/file_dialog_service.h"
#include "core/devices/device_editing.h"
#include "core/devices/device_table_model.h"
#include "core/discovery/device_search.h"
#include "core/model/alarm_input.h"
#include "core/model/users_model.h"
#include "core/operations/operation_engine.h"
#include "core/wire/run_keys.h"
#include "gui/app/style_sheet.h"
#include "gui/archiver/extract_software_window.h"
#include "gui/editors/call_sequence_tab.h"
#include "gui/editors/callpoint_dlg.h"
#include "gui/editors/civdef_dlg.h"
#include "gui/editors/editors_controller.h"
#include "gui/editors/evac_dlg.h"
#include "gui/editors/line_dlgs.h"
#include "gui/editors/settings_wizard_window.h"
#include "gui/mainwindow/devices_page.h"
#include "gui/mainwindow/main_window.h"
#include "gui/mainwindow/users_page.h"
#include "gui/network/network_dialogs.h"
#include "gui/operations/operations_controller.h"
#include "gui/scanner/scanner_controller.h"
#include "gui/scanner/scanner_window.h"
#include "gui/widgets/password_delegate.h"

#include <QApplication>
#include <QCborValue>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace DeviceTable;
using Enums::DeviceType;

namespace {

// The window on loopback: its configuration port chosen by the system, the link bound to
// 127.0.0.1, short timing, scripted answers. Devices come from a simulator fleet (block
// 127.0.27.0/24).
struct WindowRig
{
    // The options carry plain pointers to this rig's messages, files and keys, so these members
    // have to exist before the window is built and last longer than it does. Showing the window
    // matters too: isVisible() on a child widget is true only when its window is shown.
    WindowRig()
    {
        MainWindowOptions options;
        // Port 0 lets the system pick a free port. The number is known only once the window
        // listens, which is why startFleet reads it back through configurationPort().
        options.configurationPort = 0;
        options.timing = {300, 20, 100, 1500, 30, 10};
        options.bindAddress = QHostAddress(QHostAddress::LocalHost);
        options.messages = &messages;
        options.files = &files;
        options.keys = &keys;
        window = std::make_unique<MainDlg>(options);
        window->show();
    }

    bool startFleet(const QStringList &arguments, int devices)
    {
        simulator.setConfiguratorPort(window->configurationPort());
        return simulator.start(
                arguments
                        + QStringList{u"--fast"_s, u"--state-dir"_s, folder.filePath(u"devices"_s)},
                devices);
    }

    QPushButton *button(const QString &name) const
    {
        return formWidget<QPushButton>(*window, name);
    }
    template<typename Widget> Widget *pageWidget(const QString &name) const
    {
        return formWidget<Widget>(window->devicesPage(), name);
    }

    // "&Another network" with the network and range typed into its dialog, then the search and
    // the key exchange after it to their end.
    bool searchAnotherNetwork(const QString &network, const QString &range)
    {
        // Queued before the click, because the click does not return while the modal dialog is
        // open. The timer fires inside the dialog's own event loop, where the dialog is the active
        // modal widget. If another widget or none is active, the lambda does nothing.
        QTimer::singleShot(0, window.get(), [network, range] {
            auto *dialog = qobject_cast<NetworkScanDlg *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialog->findChild<QLineEdit *>(u"m_netEdit"_s)->setText(network);
            dialog->findChild<QLineEdit *>(u"m_rangeEdit"_s)->setText(range);
            dialog->findChild<QPushButton *>(u"m_ok"_s)->click();
        });
        // Returns once the dialog has closed; what the dialog started goes on from the event loop,
        // so the wait follows.
        pageWidget<QPushButton>(u"anotherNetworkBut"_s)->click();
        return waitIdle();
    }

    bool waitIdle(int timeoutMs = 30000)
    {
        QElapsedTimer clock;
        clock.start();
        do {
            QTest::qWait(20);
        } while ((window->isBusy() || window->searchingDialog().isVisible())
                 && clock.elapsed() < timeoutMs);
        return !window->isBusy();
    }

    QByteArray deviceFile(const QString &address, const QString &name) const
    {
        QFile file(folder.filePath(u"devices/%1/%2"_s.arg(address, name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // From the devices page: on to the users page, one user added, "Copy config"; what the
    // window told on the way (only "Copying completed" when all went well).
    QStringList copyWithOneUser()
    {
        button(u"m_ok"_s)->click();
        // Expects an empty message list on entry, since a message left from an earlier step would
        // count as a failure here. The marker added to the texts makes the caller's comparison
        // print where the flow stopped.
        if (!messages.shown.isEmpty() || window->currentPage() != 1)
            return messages.texts() << u"(not on the users page)"_s;
        window->users().appendUser(u"admin"_s, u"secret"_s, u"2"_s, 1);
        // The same button as before: on the users page it carries "&Copy config" and starts the
        // copying.
        button(u"m_ok"_s)->click();
        if (!waitIdle())
            return messages.texts() << u"(still busy)"_s;
        return messages.texts();
    }

    // The configuration document every one of the devices `prefix`1 .. `prefix`N holds: empty
    // unless they all hold the same.
    QByteArray documentOnEvery(const QString &prefix, int count) const
    {
        // The first device sets the measure and the others are compared with it byte for byte. If
        // no device has the file, the comparisons all hold and the result is still empty, so a
        // caller that checks for a non-empty document covers both cases. The prefix must end in a
        // dot, as in "127.0.37.".
        const QByteArray document = deviceFile(prefix + u'1', u"configuration.xml"_s);
        for (int host = 2; host <= count; ++host) {
            if (deviceFile(prefix + QString::number(host), u"configuration.xml"_s) != document)
                return {};
        }
        return document;
    }

    // The order of these members matters, because they are destroyed from the last to the first:
    // the simulator goes, then the window, and only then the keys, files and messages the window
    // was given pointers to. Moving the window above them would leave it with dangling pointers
    // while it is being destroyed.
    QTemporaryDir folder;
    ScriptedMessages messages;
    ScriptedFiles files;
    RunKeys keys{testKeys(0), QByteArray(32, 'k')};
    std::unique_ptr<MainDlg> window;
    SimulatorProcess simulator;
};

int addRow(DeviceTableModel &table, DeviceType kind, const QString &address, quint16 major,
           quint16 minor, const QString &hash = {})
{
    DeviceIdentity identity;
    identity.kind = kind;
    identity.address = address;
    identity.mac = u"02:00:00:00:00:%1"_s.arg(address.section(u'.', 3).toInt(), 2, 16, QChar(u'0'));
    identity.name = u"dev "_s + address;
    identity.versionMajor = major;
    identity.versionMinor = minor;
    identity.configHash = hash;
    return table.applyReport(identity);
}

// The point is in viewport coordinates, so clicks made with it must go to view->viewport() and not
// to the view itself. contextMenuAt takes the same kind of point.
QPoint cellCentre(QTableView *view, int row, int column)
{
    return view->visualRect(view->model()->index(row, column)).center();
}

// Keeps the menu's order and the ampersands of the shortcuts, so a comparison also catches a
// reordered menu or a changed shortcut.
QStringList actionTexts(const QMenu *menu, bool enabledOnly = false)
{
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        if (!enabledOnly || action->isEnabled())
            texts.append(action->text());
    }
    return texts;
}

// A double click as a user makes it: the first click, then the second.
void doubleClick(QTableView *view, int row, int column)
{
    // Worked out once, so that both clicks land on the same point even if the first one changes
    // the current cell.
    const QPoint centre = cellCentre(view, row, column);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
}

// Ticks the amplifier of that name in an editor's amplifier list.
bool tickAmplifier(EvacDlg *editor, const QString &name)
{
    // The name must match exactly one item. With none, or with two amplifiers of the same name,
    // nothing is ticked and the caller's QVERIFY fails, so a wrong amplifier cannot be ticked
    // unnoticed.
    auto *list = editor->findChild<QListWidget *>(u"m_boostersList"_s);
    const QList<QListWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
    if (found.size() != 1)
        return false;
    found.first()->setCheckState(Qt::Checked);
    return true;
}

// The attachment a simulated device received with its configuration, as JSON.
QJsonObject attachmentOf(const QByteArray &bytes)
{
    // Bytes that are not valid CBOR, or no bytes at all, turn into an empty object. Lookups in it
    // then give undefined values, so a device without an attachment shows up as a failed
    // comparison.
    return QCborValue::fromCbor(bytes).toJsonValue().toObject();
}

} // namespace

// The main window's flow from search to "&Copy config", offscreen.
class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { chooseDeviceTypeNames(u"en_US"_s); }
    void optionsFromEnvironment_data();
    void optionsFromEnvironment();
    void startsOnTheDevicesPage();
    void quickSetupAndSettingsWizard();
    void mainFlowAgainstTheSimulator();
    void editorsFlowAgainstTheSimulator();
    void everyKindFlowAgainstTheSimulator();
    void contextMenuByVersion();
    void deleteFilterAndSharedPassword();
    void usersPageTyping();
    void usersCheckPointsAtTheCell();
    void saveFlow();
    void escapeAndUnsavedWork();
    void sortingByValue();
    void tabLeavesTheDeviceTable();
    void confirmationsNameDevicesAndHiddenRows();
    void destructiveCommandsAsk();
    void operationFailuresAreNamedAndMarked();
    void summaryCountsTheTable();
    void kindNamesFollowTheWindowsLanguage_data();
    void kindNamesFollowTheWindowsLanguage();
    void listenFailure();
    void scannerFromTheDevicesPage();
    void archiverAndCarriedSoftware();
    void demoInstallationScreenshot();
};

void TestMainWindow::optionsFromEnvironment_data()
{
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("autofill");
    QTest::addColumn<bool>("selection");
    QTest::addColumn<QString>("fakeDevices");
    // Where "Refresh" probes: "broadcast" when not set, else the addresses ("" for none).
    QTest::addColumn<QString>("refresh");
    const QString besideProgram = QCoreApplication::applicationDirPath() + u"/fakedevs.txt"_s;
    QTest::newRow("none") << QStringList{} << 6000 << QString() << false << QString()
                          << u"broadcast"_s;
    QTest::newRow("port") << QStringList{u"HALVION_CONFIGURATION_PORT=6100"_s} << 6100 << QString()
                          << false << QString() << u"broadcast"_s;
    QTest::newRow("bad port") << QStringList{u"HALVION_CONFIGURATION_PORT=70000"_s} << 6000
                              << QString() << false << QString() << u"broadcast"_s;
    QTest::newRow("autofill and selection")
            << QStringList{u"AUTOFILL_PATH=/srv/alarms"_s, u"SELECTABLE_DEVICES="_s} << 6000
            << u"/srv/alarms"_s << true << QString() << u"broadcast"_s;
    // FAKE_DEVICES is a switch for the list beside the program, whatever its value.
    QTest::newRow("fake devices") << QStringList{u"FAKE_DEVICES=/etc/passwd"_s} << 6000 << QString()
                                  << false << besideProgram << u"broadcast"_s;
    QTest::newRow("fake devices elsewhere")
            << QStringList{u"FAKE_DEVICES=1"_s, u"HALVION_FAKE_DEVICES_FILE=/tmp/lab.txt"_s} << 6000
            << QString() << false << u"/tmp/lab.txt"_s << u"broadcast"_s;
    QTest::newRow("file without the switch")
            << QStringList{u"HALVION_FAKE_DEVICES_FILE=/tmp/lab.txt"_s} << 6000 << QString()
            << false << QString() << u"broadcast"_s;
    // The demonstration's loopback broadcast; a mistyped address never falls back to broadcasting.
    QTest::newRow("refresh address")
            << QStringList{u"HALVION_REFRESH_ADDRESS=127.255.255.255"_s} << 6000 << QString()
            << false << QString() << u"127.255.255.255"_s;
    QTest::newRow("refresh address as typed")
            << QStringList{u"HALVION_REFRESH_ADDRESS=127.000.020.255"_s} << 6000 << QString()
            << false << QString() << u"127.0.20.255"_s;
    QTest::newRow("refresh address mistyped")
            << QStringList{u"HALVION_REFRESH_ADDRESS=127.255.255"_s} << 6000 << QString() << false
            << QString() << QString();
}

void TestMainWindow::optionsFromEnvironment()
{
    QFETCH(QStringList, variables);
    QProcessEnvironment environment;
    for (const QString &variable : std::as_const(variables))
        environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    const MainWindowOptions options = MainWindowOptions::fromEnvironment(environment);
    QTEST(int(options.configurationPort), "port");
    QTEST(options.autofillPath, "autofill");
    QTEST(options.selectionEnabled, "selection");
    QTEST(options.fakeDevicesFile, "fakeDevices");
    QStringList targets;
    for (const QHostAddress &target : options.refreshProbeTargets.value_or(QList<QHostAddress>()))
        targets.append(target.toString());
    QTEST(options.refreshProbeTargets ? targets.join(u' ') : u"broadcast"_s, "refresh");
}

void TestMainWindow::quickSetupAndSettingsWizard()
{
    WindowRig rig;
    DeviceTableModel &table = rig.window->deviceTable();
    addRow(table, DeviceType::Callpoint, u"10.0.0.1"_s, 85, 0);
    addRow(table, DeviceType::AssistPanel, u"10.0.0.2"_s, 85, 0);
    addRow(table, DeviceType::Booster, u"10.0.0.3"_s, 85, 0);
    addRow(table, DeviceType::Evac, u"10.0.0.4"_s, 85, 0);
    addRow(table, DeviceType::Hub, u"10.0.0.5"_s, 85, 0);
    const auto row = [&table](int host) {
        return table.findRowByAddress(u"10.0.0.%1"_s.arg(host));
    };
    QPushButton *quickSetup = rig.pageWidget<QPushButton>(u"m_quickSetupButton"_s);
    QVERIFY(quickSetup->isEnabled());

    // Selection on, one amplifier selected: only it is set up, yet the users are the defaults.
    rig.pageWidget<QCheckBox>(u"canSelectCheckBox"_s)->setChecked(true);
    QTableView *view = rig.window->devicesPage().table();
    view->selectionModel()->select(table.index(row(3), 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    quickSetup->click();
    QCOMPARE(table.textOf(row(3), PriorityColumn), u"1"_s);
    QCOMPARE(table.textOf(row(1), SettingsColumn), QString());
    QVERIFY(!RowRecords::holds<CallpointDevice>(table, row(1)));
    // It says what it set, and what the users page now holds.
    const QString defaultUsers
            = u"Users: \"user\" and \"admin\" without passwords: type a password for each on "
              "the users page before copying the configuration."_s;
    QCOMPARE(rig.messages.texts(),
             QStringList{u"The quick setup gave these devices their defaults (1 in all):\n"
                         "  Booster (1): minimal priority 1\n"_s
                         + defaultUsers});
    QCOMPARE(rig.messages.shown.first().title, u"Quick setup"_s);
    rig.messages.shown.clear();
    QCOMPARE(rig.window->users().userCount(), 2);
    QCOMPARE(rig.window->users().item(1, UsersModel::NameColumn)->text(), u"admin"_s);

    // Nothing selected: every row; without consoles both call points warn, once.
    view->clearSelection();
    quickSetup->click();
    QCOMPARE(rig.messages.texts(),
             (QStringList{u"Desk list is empty"_s,
                          u"The quick setup gave these devices their defaults (3 in all):\n"
                          "  Assist (1): hidden calls, the external button for notification and "
                          "every console in the calling sequence\n"
                          "  Booster (1): minimal priority 1\n"
                          "  Callpoint (1): hidden calls, the controlling device and every "
                          "console in the calling sequence\n"
                          "Left as they were: Evac (1). Choose their alarm messages in their "
                          "editors (double-click the Settings cell) or in the settings wizard.\n"
                          "Nothing to set: Hub (1).\n"_s
                                  + defaultUsers}));
    QVERIFY(RowRecords::of<CallpointDevice>(table, row(1)).hiddenCalls);
    QVERIFY(RowRecords::of<AssistDevice>(table, row(2)).hiddenCalls);
    // the normal form leaves modules alone
    QVERIFY(!RowRecords::holds<ModuleSettings>(table, row(4)));

    // Ctrl and Shift on "&Refresh": no search, the test form over every row and the test users.
    rig.messages.shown.clear();
    QTest::mouseClick(rig.pageWidget<QPushButton>(u"refreshBut"_s), Qt::LeftButton,
                      Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!rig.window->searchingDialog().isVisible());
    QVERIFY(!rig.window->isBusy());
    const QList<ConfAlarmInput> inputs = RowRecords::of<ModuleSettings>(table, row(4)).inputs;
    QCOMPARE(inputs.size(), 10);
    QCOMPARE(inputs.first().message.string,
             u"/Outpost/1.mp3"_s); // AUTOFILL_PATH unset
    QCOMPARE(rig.window->users().userCount(), 10);
    QCOMPARE(rig.window->users().item(9, UsersModel::NameColumn)->text(), u"10"_s);
    QCOMPARE(rig.messages.texts().size(), 2);
    QCOMPARE(rig.messages.texts().first(), u"Desk list is empty"_s);
    const QString testReport = rig.messages.texts().last();
    QVERIFY2(testReport.contains(u"\n  Evac (1): a numbered test alarm file on every input, every "
                                 "amplifier, 5 s\n"_s),
             qPrintable(testReport));
    QVERIFY2(testReport.endsWith(u"\nNothing to set: Hub (1).\nUsers: the test users 1 to 10, "
                                 "each with its name as password."_s),
             qPrintable(testReport));

    // The settings wizard: the selected rows, or all, without the Hub and the Helm (nothing to
    // set: a page of theirs could not be applied).
    addRow(table, DeviceType::Helm, u"10.0.0.6"_s, 85, 0);
    QPushButton *wizardButton = rig.button(u"m_settingsWizardButton"_s);
    wizardButton->click();
    QPointer<SettingsWizardWindow> wizard = rig.window->settingsWizard();
    QVERIFY(wizard);
    QVERIFY(wizard->isVisible());
    QCOMPARE(wizard->entries().size(), 4);
    for (const SettingsWizardWindow::Entry &entry : wizard->entries())
        QVERIFY(entry.row.row() != row(5) && entry.row.row() != row(6));
    // A second one replaces it.
    view->selectionModel()->select(table.index(row(5), 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->selectionModel()->select(table.index(row(6), 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    rig.messages.shown.clear();
    wizardButton->click();
    QCOMPARE(rig.messages.texts(),
             QStringList{u"No supported devices selected for settings wizard"_s});
    view->selectionModel()->select(table.index(row(3), 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    wizardButton->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(wizard.isNull());
    QCOMPARE(rig.window->settingsWizard()->entries().size(), 1);
    rig.window->settingsWizard()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!rig.window->settingsWizard());

    // A double click on the Settings cell of a Hub or a Helm says there is nothing to set there,
    // instead of doing nothing.
    for (const int host : {5, 6}) {
        rig.messages.shown.clear();
        doubleClick(view, row(host), SettingsColumn);
        QCOMPARE(rig.messages.texts(),
                 QStringList{u"%1 has nothing to set: a device of this kind takes no settings "
                             "from the configurator."_s.arg(table.deviceText(row(host)))});
        QVERIFY(!qobject_cast<QDialog *>(QApplication::activeModalWidget()));
    }
}

void TestMainWindow::startsOnTheDevicesPage()
{
    WindowRig rig;
    QCOMPARE(rig.window->windowTitle(), u"Halvion Ip Configurator 85"_s);
    QCOMPARE(rig.window->size(), QSize(1341, 513));
    QVERIFY(rig.window->devicesPage().isVisible());
    // The users page is made when first needed, not with the window.
    QVERIFY(!rig.window->findChild<UsersPage *>());
    QVERIFY(!rig.window->usersPage().isVisible());
    QVERIFY(rig.button(u"m_saveConfigBut"_s)->isHidden());
    QVERIFY(!rig.button(u"m_ok"_s)->isEnabled());
    QVERIFY(!rig.button(u"m_backBut"_s)->isEnabled());
    for (const QString &name : {u"m_updateDevicesSoftBut"_s, u"m_measureLinkBut"_s,
                                u"m_networkBut"_s, u"m_settingsWizardButton"_s})
        QVERIFY2(!rig.button(name)->isEnabled(), qPrintable(name));
    QVERIFY(rig.button(u"m_ok"_s)->isDefault());
    QVERIFY(!rig.button(u"m_backBut"_s)->autoDefault());
    QVERIFY(!rig.button(u"m_DHCPBut"_s)->icon().isNull());
    // "&Next >" with an empty table does nothing.
    rig.window->findChild<QPushButton *>(u"m_ok"_s)->setEnabled(true);
    rig.button(u"m_ok"_s)->click();
    QCOMPARE(rig.window->currentPage(), 0);
    QVERIFY(rig.messages.shown.isEmpty());
}

void TestMainWindow::mainFlowAgainstTheSimulator()
{
    WindowRig rig;
    QVERIFY2(rig.startFleet({u"--device"_s, u"Evac@127.0.27.1"_s, u"--device"_s,
                             u"Booster@127.0.27.2"_s, u"--device"_s, u"BoosterM@127.0.27.3:84"_s,
                             u"--device"_s, u"Hub@127.0.27.4"_s},
                            4),
             qPrintable(rig.simulator.output));
    QVERIFY(rig.searchAnotherNetwork(u"127.0.27.0"_s, u"1-4"_s));

    DeviceTableModel &table = rig.window->deviceTable();
    rig.window->devicesPage().table()->sortByColumn(AddressColumn, Qt::AscendingOrder);
    QCOMPARE(table.rowCount(), 4);
    QCOMPARE(rig.pageWidget<QLabel>(u"totalDevicesLabel"_s)->text(), u"4"_s);
    QCOMPARE(table.summary()->rowCount(), 4);
    QCOMPARE(rig.messages.texts(), QStringList{u"Software update required"_s});
    const int evac = table.findRowByAddress(u"127.0.27.1"_s);
    const int booster = table.findRowByAddress(u"127.0.27.2"_s);
    const int boosterM = table.findRowByAddress(u"127.0.27.3"_s);
    const auto versionColour = [&table](int versionRow) {
        return table.data(table.index(versionRow, VersionColumn), Qt::ForegroundRole)
                .value<QBrush>()
                .color();
    };
    QCOMPARE(versionColour(boosterM), QColor(Qt::red));
    QVERIFY(versionColour(booster) != QColor(Qt::red));
    // The search's key exchange reached every device, as many at once as the program's setting
    // says.
    QCOMPARE(rig.window->operationsController().engine().concurrentDevices(),
             defaultConcurrentDevices);
    for (int row = 0; row < 4; ++row)
        QCOMPARE(table.record(row).exchangedKey, table.record(row).announcedKey);
    QVERIFY(rig.button(u"m_networkBut"_s)->isEnabled());
    QVERIFY(rig.button(u"m_updateDevicesSoftBut"_s)->isEnabled());
    QVERIFY(rig.button(u"m_measureLinkBut"_s)->isEnabled());
    QVERIFY(rig.button(u"m_settingsWizardButton"_s)->isEnabled());
    QVERIFY(rig.button(u"m_ok"_s)->isEnabled());

    // Next runs the row checks in table order (by address here): the unfilled Evac stops it and
    // gets the current cell.
    rig.messages.shown.clear();
    rig.button(u"m_ok"_s)->click();
    QCOMPARE(rig.messages.texts(), QStringList{u"Data for \"Evac 127.0.27.1\" not filled"_s});
    QCOMPARE(rig.window->currentPage(), 0);
    QCOMPARE(rig.window->devicesPage().table()->currentIndex(), table.index(evac, SettingsColumn));

    // What the editors would store.
    RowRecords::change<ModuleSettings>(table, evac, [](ModuleSettings &changed) {
        changed.inputs = QList<ConfAlarmInput>(10);
    });
    table.setData(table.index(evac, SettingsColumn), u"+"_s);
    for (int row : {booster, boosterM})
        table.setData(table.index(row, PriorityColumn), u"5"_s);
    table.setData(table.index(booster, SettingsColumn), u"+"_s);
    table.setData(table.index(boosterM, SettingsColumn), u"10%"_s);

    rig.messages.shown.clear();
    rig.button(u"m_ok"_s)->click();
    QVERIFY2(rig.messages.shown.isEmpty(), qPrintable(rig.messages.texts().join(u'\n')));
    QCOMPARE(rig.window->currentPage(), 1);
    QVERIFY(rig.window->usersPage().isVisible());
    QCOMPARE(rig.button(u"m_ok"_s)->text(), u"&Copy config"_s);
    QVERIFY(rig.button(u"m_ok"_s)->isEnabled());
    QVERIFY(rig.button(u"m_saveConfigBut"_s)->isVisible());
    QVERIFY(rig.button(u"m_backBut"_s)->isEnabled());
    QVERIFY(!rig.button(u"m_settingsWizardButton"_s)->isEnabled());
    QVERIFY(!rig.button(u"m_networkBut"_s)->isEnabled());

    // A user, then mismatching configuration passwords keep the page.
    rig.window->users().appendUser(u"admin"_s, u"secret"_s, u"2"_s, 1);
    auto *password = formWidget<QLineEdit>(rig.window->usersPage(), u"newPasswordEdit1"_s);
    auto *confirmation = formWidget<QLineEdit>(rig.window->usersPage(), u"newPasswordEdit2"_s);
    password->setText(u"one"_s);
    confirmation->setText(u"two"_s);
    rig.button(u"m_ok"_s)->click();
    QCOMPARE(rig.messages.texts(), QStringList{u"Passwords do not match"_s});
    QVERIFY(password->hasFocus() || !rig.window->isActiveWindow());
    password->clear();
    confirmation->clear();

    // "&Copy config": the versions differ (84), the question is answered OK, every device gets it.
    rig.messages.shown.clear();
    rig.button(u"m_ok"_s)->click();
    QVERIFY(rig.waitIdle());
    QCOMPARE(rig.messages.texts(),
             (QStringList{
                     u"There are deviecs with different versions. Consider update. \nContinue?"_s,
                     u"Copying completed"_s}));
    const QByteArray document = rig.deviceFile(u"127.0.27.1"_s, u"configuration.xml"_s);
    QVERIFY(document.startsWith("<?xml"));
    QVERIFY(document.contains("admin"));
    const QString hash = QString::fromLatin1(
            QCryptographicHash::hash(document, QCryptographicHash::Md5).toHex());
    for (int host = 1; host <= 4; ++host) {
        const QString address = u"127.0.27.%1"_s.arg(host);
        QCOMPARE(rig.deviceFile(address, u"configuration.xml"_s), document);
        QCOMPARE(table.textOf(table.findRowByAddress(address), ConfigHashColumn), hash);
    }
    QCOMPARE(rig.window->currentPage(), 1);
    QVERIFY(rig.button(u"m_ok"_s)->isEnabled());

    // Back: the devices page again, its buttons as before.
    rig.button(u"m_backBut"_s)->click();
    QCOMPARE(rig.window->currentPage(), 0);
    QCOMPARE(rig.button(u"m_ok"_s)->text(), u"&Next >"_s);
    QVERIFY(rig.button(u"m_saveConfigBut"_s)->isHidden());
    QVERIFY(!rig.button(u"m_backBut"_s)->isEnabled());
    QVERIFY(rig.button(u"m_networkBut"_s)->isEnabled());
    QVERIFY(rig.button(u"m_settingsWizardButton"_s)->isEnabled());
}

// The settings of an Evac, an Outpost and its Expander filled in through their editors, opened
// from the Settings cells (double click, Enter), and copied to the simulator (block 127.0.37.0/24).
void TestMainWindow::editorsFlowAgainstTheSimulator()
{
    WindowRig rig;
    QFile alarm(rig.folder.filePath(u"fire.mp3"_s));
    QVERIFY(alarm.open(QIODevice::WriteOnly));
    alarm.write("ID3 fire alarm");
    alarm.close();
    QVERIFY2(rig.startFleet({u"--device"_s, u"Evac@127.0.37.1"_s, u"--device"_s,
                             u"Outpost@127.0.37.2"_s, u"--device"_s, u"Booster@127.0.37.3"_s,
                             u"--device"_s, u"Expander@127.0.37.4"_s},
                            4),
             qPrintable(rig.simulator.output));
    QVERIFY(rig.searchAnotherNetwork(u"127.0.37.0"_s, u"1-4"_s));
    DeviceTableModel &table = rig.window->deviceTable();
    QCOMPARE(table.rowCount(), 4);
    QTableView *view = rig.window->devicesPage().table();
    EditorsController &editors = rig.window->editorsController();
    const auto row = [&table](int host) {
        return table.findRowByAddress(u"127.0.37.%1"_s.arg(host));
    };
    const QString amplifier = table.textOf(row(3), NameColumn);
    const QString outpostMac = table.textOf(row(2), MacColumn);

    // The Evac, by a double click on its Settings cell: a file on input 1 and as its common
    // message.
    doubleClick(view, row(1), SettingsColumn);
    EvacDlg *editor = editors.openEditorDialog();
    QVERIFY(editor);
    QVERIFY(editor->windowTitle().startsWith(u"Evacuation block setup - "_s));
    rig.files.nextOpenNames = {alarm.fileName(), alarm.fileName()};
    editor->findChild<QPushButton *>(u"m_browseBut"_s)->click();
    QVERIFY(tickAmplifier(editor, amplifier));
    editor->findChild<QListWidget *>(u"m_inputsList"_s)->setCurrentRow(9);
    editor->findChild<QPushButton *>(u"m_browseBut"_s)->click();
    QVERIFY(tickAmplifier(editor, amplifier));
    editor->findChild<QPushButton *>(u"m_ok"_s)->click();
    QVERIFY2(rig.messages.shown.isEmpty(), qPrintable(rig.messages.texts().join(u'\n')));
    QCOMPARE(table.textOf(row(1), SettingsColumn), u"+"_s);

    // The Outpost, by Enter on its Settings cell: a text on input 1 for 30 seconds, a common
    // message file.
    view->setCurrentIndex(table.index(row(2), SettingsColumn));
    QTest::keyClick(view, Qt::Key_Return);
    editor = editors.openEditorDialog();
    QVERIFY(editor);
    editor->findChild<QCheckBox *>(u"m_fileOrTextCheckBox"_s)->setChecked(true);
    editor->findChild<QLineEdit *>(u"m_fileEdit"_s)->setText(u"Leave by the east stairs"_s);
    editor->findChild<QLineEdit *>(u"m_durationEdit"_s)->setText(u"30"_s);
    QVERIFY(tickAmplifier(editor, amplifier));
    editor->findChild<QListWidget *>(u"m_inputsList"_s)->setCurrentRow(9);
    rig.files.nextOpenNames = {alarm.fileName()};
    editor->findChild<QPushButton *>(u"m_browseBut"_s)->click();
    QVERIFY(tickAmplifier(editor, amplifier));
    editor->findChild<QPushButton *>(u"m_ok"_s)->click();
    QVERIFY2(rig.messages.shown.isEmpty(), qPrintable(rig.messages.texts().join(u'\n')));

    // The Expander extends that Outpost; its input 2 plays the alarm file for 10 seconds.
    doubleClick(view, row(4), SettingsColumn);
    editor = editors.openEditorDialog();
    QVERIFY(editor);
    QCOMPARE(editor->findChild<QComboBox *>(u"m_targetComboBox"_s)->currentData().toString(),
             outpostMac);
    editor->findChild<QListWidget *>(u"m_inputsList"_s)->setCurrentRow(1);
    rig.files.nextOpenNames = {alarm.fileName()};
    editor->findChild<QPushButton *>(u"m_browseBut"_s)->click();
    editor->findChild<QLineEdit *>(u"m_durationEdit"_s)->setText(u"10"_s);
    QVERIFY(tickAmplifier(editor, amplifier));
    editor->findChild<QPushButton *>(u"m_ok"_s)->click();
    QVERIFY2(rig.messages.shown.isEmpty(), qPrintable(rig.messages.texts().join(u'\n')));
    QCOMPARE(table.expanderTarget(row(4)), outpostMac);

    // The amplifier's editor comes later: its cells as that editor would leave them.
    table.setData(table.index(row(3), PriorityColumn), u"5"_s);
    table.setData(table.index(row(3), SettingsColumn), u"+"_s);

    QCOMPARE(rig.copyWithOneUser(), QStringList{u"Copying completed"_s});

    // Every device holds the document with what the editors set, and the files travelled with it.
    const QByteArray document = rig.documentOnEvery(u"127.0.37."_s, 4);
    QVERIFY(!document.isEmpty());
    const QString text = QString::fromUtf8(document);
    const QString amplifierMac = table.textOf(row(3), MacColumn);
    QVERIFY2(
            text.contains(
                    u"<Input Number=\"0\" Boosters=\"%1\" PlayingDuration=\"30\" Text=\"Leave by the east stairs\"/>"_s
                            .arg(amplifierMac)),
            qPrintable(text));
    QVERIFY2(text.contains(u"Target=\"%1\""_s.arg(outpostMac)), qPrintable(text));
    const QString fileBytes = QString::fromLatin1(QByteArray("ID3 fire alarm").toBase64());
    const QJsonObject evacFiles
            = attachmentOf(rig.deviceFile(u"127.0.37.1"_s, u"attachment.bin"_s));
    QCOMPARE(evacFiles.value(u"filesOutpost"_s).toArray().at(0).toString(), fileBytes);
    QCOMPARE(evacFiles.value(u"filesOutpost"_s).toArray().at(9).toString(), fileBytes);
    const QJsonObject outpostFiles
            = attachmentOf(rig.deviceFile(u"127.0.37.2"_s, u"attachment.bin"_s));
    QCOMPARE(outpostFiles.value(u"filesOutpost"_s).toArray().at(0),
             QJsonValue(false)); // a text travels in the document
    QCOMPARE(outpostFiles.value(u"filesOutpost"_s).toArray().at(9).toString(), fileBytes);
    // The Expander's files go to the Outpost it extends.
    const QJsonArray expanders = outpostFiles.value(u"filesExpander"_s).toArray();
    QCOMPARE(expanders.size(), 1);
    const QJsonArray expanderFiles
            = expanders.at(0).toObject().value(table.textOf(row(4), MacColumn)).toArray();
    QCOMPARE(expanderFiles.at(1).toString(), fileBytes);
}

// A console, a civil-emergency interface, both call points, a line watch unit and one amplifier
// of every class, each filled in through the editor its Settings cell opens, and copied to the
// simulator (block 127.0.38.0/24).
void TestMainWindow::everyKindFlowAgainstTheSimulator()
{
    WindowRig rig;
    QFile alarm(rig.folder.filePath(u"siren.wav"_s));
    QVERIFY(alarm.open(QIODevice::WriteOnly));
    alarm.write("RIFF siren");
    alarm.close();
    const QStringList kinds{u"Desk"_s,     u"Civdef"_s,  u"Callpoint"_s, u"Assist"_s,
                            u"Sentinel"_s, u"Booster"_s, u"BoosterM"_s,  u"BoosterL"_s,
                            u"BoosterS"_s, u"BoosterX"_s};
    QStringList fleet;
    for (int i = 0; i < kinds.size(); ++i)
        fleet << u"--device"_s << u"%1@127.0.38.%2"_s.arg(kinds.at(i)).arg(i + 1);
    QVERIFY2(rig.startFleet(fleet, int(kinds.size())), qPrintable(rig.simulator.output));
    QVERIFY(rig.searchAnotherNetwork(u"127.0.38.0"_s, u"1-10"_s));
    DeviceTableModel &table = rig.window->deviceTable();
    QCOMPARE(table.rowCount(), kinds.size());
    rig.messages.shown.clear();
    QTableView *view = rig.window->devicesPage().table();
    EditorsController &editors = rig.window->editorsController();
    const auto row = [&table](int host) {
        return table.findRowByAddress(u"127.0.38.%1"_s.arg(host));
    };
    const auto mac = [&table, &row](int host) -> QString {
        return table.textOf(row(host), MacColumn);
    };
    const auto open = [&](int host) -> QDialog * {
        doubleClick(view, row(host), SettingsColumn);
        return editors.openDialog();
    };
    const auto accept = [&rig](QDialog *editor) {
        if (auto *buttons = editor->findChild<QDialogButtonBox *>();
            buttons && buttons->button(QDialogButtonBox::Ok))
            buttons->button(QDialogButtonBox::Ok)->click();
        else
            editor->findChild<QPushButton *>(u"m_ok"_s)->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return rig.messages.shown.isEmpty();
    };

    // The console as its editor opens.
    QDialog *editor = open(1);
    QVERIFY(editor);
    QVERIFY(accept(editor));

    // The interface launches the extra-large amplifier, alerts the small one and plays its file.
    auto *civdef = qobject_cast<CivdefDlg *>(open(2));
    QVERIFY(civdef);
    QCOMPARE(civdef->table(0)->rowCount(), 5);
    const auto tick = [&civdef](int tab, const QString &amplifier) {
        QTableWidget *list = civdef->table(tab);
        for (int line = 0; line < list->rowCount(); ++line) {
            if (list->item(line, 0)->data(Qt::UserRole).toString() == amplifier)
                list->cellWidget(line, 1)->findChild<QCheckBox *>()->setChecked(true);
        }
    };
    tick(0, mac(10));
    tick(2, mac(9));
    rig.files.nextOpenNames = {alarm.fileName()};
    civdef->findChild<QPushButton *>(u"selectFileBut"_s)->click();
    QVERIFY2(accept(civdef), qPrintable(rig.messages.texts().join(u'\n')));

    // The call panel calls the console, opens on the interface's signal; the Assist speaks.
    auto *callpoint = qobject_cast<CallpointDlg *>(open(3));
    QVERIFY(callpoint);
    QCOMPARE(callpoint->findChild<QComboBox *>(u"evacComboBox"_s)->currentData().toString(),
             mac(2));
    callpoint->findChild<QCheckBox *>(u"openOnCivdefBox"_s)->setChecked(true);
    callpoint->findChild<QSpinBox *>(u"m_numOfCyclesSpinBox"_s)->setValue(2);
    QVERIFY(accept(callpoint));
    auto *assist = qobject_cast<AssistPanelDlg *>(open(4));
    QVERIFY(assist);
    assist->findChild<QRadioButton *>(u"voiceCallBut"_s)->setChecked(true);
    QVERIFY(accept(assist));

    // The line watch unit checks its first line at 20 %.
    auto *sentinel = qobject_cast<SentinelDlg *>(open(5));
    QVERIFY(sentinel);
    sentinel->findChild<QCheckBox *>(u"channel1EnableBox"_s)->setChecked(true);
    sentinel->findChild<QSpinBox *>(u"channel1Spin"_s)->setValue(20);
    QVERIFY(accept(sentinel));

    // Amplifiers: priorities 6 to 10, link tests at 11 % to 13 %, line loads 300 W and 8 W.
    for (int host = 6; host <= 10; ++host) {
        auto *booster = qobject_cast<BoosterDlg *>(open(host));
        QVERIFY(booster);
        booster->findChild<QSpinBox *>(u"minPrioritySpin"_s)->setValue(host);
        if (auto *link = booster->findChild<QCheckBox *>(u"linkTestBox"_s)) {
            link->setChecked(true);
            booster->findChild<QSpinBox *>(u"deflectionSpin"_s)->setValue(host + 4);
        }
        if (auto *line = booster->findChild<QCheckBox *>(u"lineControlBox"_s)) {
            line->setChecked(true);
            booster->findChild<QSpinBox *>(u"overallLoadSpin"_s)->setValue(300);
            booster->findChild<QSpinBox *>(u"leastSpeakerSpin"_s)->setValue(8);
        }
        QVERIFY(accept(booster));
    }
    for (int host = 1; host <= 10; ++host)
        QVERIFY2(!table.textOf(row(host), SettingsColumn).isEmpty(),
                 qPrintable(kinds.at(host - 1)));

    QCOMPARE(rig.copyWithOneUser(), QStringList{u"Copying completed"_s});

    // Every device holds the same document, with what the editors set.
    const QByteArray document = rig.documentOnEvery(u"127.0.38."_s, 10);
    QVERIFY(!document.isEmpty());
    const QString text = QString::fromUtf8(document);
    const QStringList expected{
            u"DeskQueue=\"%1\""_s.arg(mac(1)),
            u"ControlDevice=\"%1\""_s.arg(mac(2)),
            u"OpenOnCivdef=\"1\""_s,
            u"QueueCallCycles=\"2\""_s,
            u"ExtButMode=\"Voice\""_s,
            u"Link1Deflection=\"20\""_s,
            u"MinPriority=\"6\""_s,
            u"LinkDeflection=\"13\""_s,
            u"OverallLineLoad=\"300\""_s,
            u"LeastSpeakerLoad=\"8\""_s,
            u"LaunchDevices=\"%1\""_s.arg(mac(10)),
            u"AlertDevices=\"%1\""_s.arg(mac(9)),
    };
    for (const QString &part : expected)
        QVERIFY2(text.contains(part), qPrintable(part + u'\n' + text));
    // The interface received its alarm file with the document.
    QCOMPARE(rig.deviceFile(u"127.0.38.2"_s, u"attachment.bin"_s), QByteArray("RIFF siren"));
}

void TestMainWindow::contextMenuByVersion()
{
    WindowRig rig;
    DeviceTableModel &table = rig.window->deviceTable();
    const int old = addRow(table, DeviceType::Booster, u"10.0.0.1"_s, 73, 3);
    const int download = addRow(table, DeviceType::Booster, u"10.0.0.2"_s, 73, 4, u"abc"_s);
    const int current = addRow(table, DeviceType::Booster, u"10.0.0.3"_s, 80, 0);
    QTableView *view = rig.window->devicesPage().table();

    QVERIFY(!rig.window->contextMenuAt(cellCentre(view, old, NameColumn)));
    const auto at734 = rig.window->contextMenuAt(cellCentre(view, download, NameColumn));
    QCOMPARE(actionTexts(at734.get()), (QStringList{u"&Get device config"_s, u"Set &network"_s}));
    QCOMPARE(actionTexts(at734.get(), true),
             (QStringList{u"&Get device config"_s, u"Set &network"_s}));
    QCOMPARE(rig.window->workList().rowNumbers(), QList<int>{download}); // the clicked row alone
    const auto at80 = rig.window->contextMenuAt(cellCentre(view, current, NameColumn));
    QCOMPARE(actionTexts(at80.get()),
             (QStringList{u"&Get device config"_s, u"Set &network"_s, u"&Reboot"_s,
                          u"R&emove current config"_s}));
    // Without a configuration there is nothing to download or remove.
    QCOMPARE(actionTexts(at80.get(), true), (QStringList{u"Set &network"_s, u"&Reboot"_s}));

    const auto outside = rig.window->contextMenuAt(QPoint(5, view->viewport()->height() - 3));
    QCOMPARE(actionTexts(outside.get()), QStringList{u"&Clear"_s});
    outside->actions().first()->trigger();
    QCOMPARE(table.rowCount(), 0);
    QCOMPARE(table.summary()->rowCount(), 0);
    QVERIFY(rig.window->workList().isEmpty());
}

void TestMainWindow::deleteFilterAndSharedPassword()
{
    WindowRig rig;
    DeviceTableModel &table = rig.window->deviceTable();
    addRow(table, DeviceType::Booster, u"10.0.0.1"_s, 85, 0, u"same"_s);
    addRow(table, DeviceType::Evac, u"10.0.0.2"_s, 85, 0, u"other"_s);
    addRow(table, DeviceType::Hub, u"10.0.0.3"_s, 85, 0, u"same"_s);
    QTableView *view = rig.window->devicesPage().table();

    // Delete does nothing without selection enabled.
    view->setCurrentIndex(table.index(1, NameColumn));
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(table.rowCount(), 3);
    // With it, the current row goes and the current cell stays in its column.
    rig.pageWidget<QCheckBox>(u"canSelectCheckBox"_s)->setChecked(true);
    const int hub = table.findRowByAddress(u"10.0.0.3"_s); // rows are sorted, by kind
    view->setCurrentIndex(table.index(hub, NameColumn));
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(table.rowCount(), 2);
    QCOMPARE(table.findRowByAddress(u"10.0.0.3"_s), -1);
    const int expected = std::min(hub, table.rowCount() - 1);
    QCOMPARE(view->currentIndex(), table.index(expected, NameColumn));
    // The work list is rebuilt: the selection, which now holds the new current row.
    QCOMPARE(rig.window->workList().rowNumbers(), QList<int>{expected});

    // The filter ignores case.
    const int evac = table.findRowByAddress(u"10.0.0.2"_s);
    const int booster = table.findRowByAddress(u"10.0.0.1"_s);
    rig.pageWidget<QLineEdit>(u"filterEdit"_s)->setText(u"EVAC"_s);
    QVERIFY(view->isRowHidden(booster));
    QVERIFY(!view->isRowHidden(evac));
    rig.pageWidget<QLineEdit>(u"filterEdit"_s)->clear();
    QVERIFY(!view->isRowHidden(booster));

    // A password typed into one Config pass cell goes to every row holding the same configuration.
    addRow(table, DeviceType::Hub, u"10.0.0.4"_s, 85, 0, u"same"_s);
    const int typedInto = table.findRowByAddress(u"10.0.0.1"_s); // rows re-sort after each report
    const QModelIndex pass = table.index(typedInto, ConfigPassColumn);
    view->setCurrentIndex(pass);
    view->edit(pass);
    auto *editor = view->findChild<QLineEdit *>();
    QVERIFY(editor);
    QCOMPARE(editor->echoMode(), QLineEdit::Password);
    editor->setText(u"shared"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(table.textOf(typedInto, ConfigPassColumn),
                 u"shared"_s); // committed from the event loop
    QCOMPARE(table.textOf(table.findRowByAddress(u"10.0.0.4"_s), ConfigPassColumn), u"shared"_s);
    QCOMPARE(table.textOf(table.findRowByAddress(u"10.0.0.2"_s), ConfigPassColumn), QString());
}

void TestMainWindow::usersPageTyping()
{
    WindowRig rig;
    UsersModel &users = rig.window->users();
    UsersPage &page = rig.window->usersPage();
    QTableView *view = page.table();
    QCOMPARE(users.rowCount(), 1);
    QVERIFY(!view->indexWidget(users.index(0, UsersModel::AccessLevelColumn)));

    // Typing into the empty last row makes it a user with its choice box and delete button.
    users.setData(users.index(0, UsersModel::NameColumn), u"op"_s);
    QCOMPARE(users.rowCount(), 2);
    auto *box = qobject_cast<QComboBox *>(
            view->indexWidget(users.index(0, UsersModel::AccessLevelColumn)));
    QVERIFY(box);
    QCOMPARE(box->count(), 2);
    QVERIFY(qobject_cast<QPushButton *>(
            view->indexWidget(users.index(0, UsersModel::DeleteColumn))));
    QVERIFY(!view->indexWidget(users.index(1, UsersModel::AccessLevelColumn)));
    box->setCurrentIndex(1);
    QCOMPARE(users.accessLevel(0), 1);

    // A stored form read from a document stays while the page shows the users; a retyped
    // password drops it.
    users.item(0, UsersModel::PasswordColumn)
            ->setData(QByteArray("stored"), UsersModel::StoredPasswordRole);
    QCOMPARE(users.item(0, UsersModel::PasswordColumn)
                     ->data(UsersModel::StoredPasswordRole)
                     .toByteArray(),
             QByteArray("stored"));
    users.setData(users.index(0, UsersModel::PasswordColumn), u"new"_s);
    QVERIFY(users.item(0, UsersModel::PasswordColumn)
                    ->data(UsersModel::StoredPasswordRole)
                    .toByteArray()
                    .isEmpty());
    users.readUsers({{u"chief"_s, {}, QByteArray("salt$0123456789abcdefghij"), u"3"_s, 1}});
    QCOMPARE(users.item(0, UsersModel::PasswordColumn)
                     ->data(UsersModel::StoredPasswordRole)
                     .toByteArray(),
             QByteArray("salt$0123456789abcdefghij"));
    QVERIFY(users.checkUsers().passed);
    // The choice box shows the level read, not the one a new row starts with.
    QCOMPARE(users.accessLevel(0), 1);
    auto *level = qobject_cast<QComboBox *>(
            view->indexWidget(users.index(0, UsersModel::AccessLevelColumn)));
    QVERIFY(level);
    QCOMPARE(level->currentIndex(), 1);
    QCOMPARE(view->itemDelegateForColumn(UsersModel::PasswordColumn)->metaObject()->className(),
             QByteArray("PasswordDelegate"));

    // The Delete key asks; No keeps the user, Yes removes it. On the new-user row it asks nothing.
    view->setCurrentIndex(users.index(0, UsersModel::NameColumn));
    rig.messages.setNextAnswer(MessageService::Button::No);
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(rig.messages.texts(), QStringList{u"Do you want to delete selected user?"_s});
    QCOMPARE(users.rowCount(), 2);
    rig.messages.setNextAnswer(MessageService::Button::Yes);
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(users.rowCount(), 1);
    rig.messages.shown.clear();
    view->setCurrentIndex(users.index(0, UsersModel::NameColumn));
    QTest::keyClick(view, Qt::Key_Delete);
    QVERIFY(rig.messages.shown.isEmpty());

    // "Delete row" removes without asking.
    users.appendUser(u"a"_s, u"p"_s, u"1"_s, 0);
    users.appendUser(u"b"_s, u"p"_s, u"1"_s, 0);
    auto *remove = qobject_cast<QPushButton *>(
            view->indexWidget(users.index(0, UsersModel::DeleteColumn)));
    QVERIFY(remove);
    remove->click();
    QCOMPARE(users.rowCount(), 2);
    QCOMPARE(users.item(0, UsersModel::NameColumn)->text(), u"b"_s);
}

// A user without a password stops "Copy config" and "Save config" with a message that names the
// user, and the cursor is in that user's Password cell, ready to type; users read back from a
// device show that they keep their stored password.
void TestMainWindow::usersCheckPointsAtTheCell()
{
    WindowRig rig;
    addRow(rig.window->deviceTable(), DeviceType::Hub, u"10.0.0.9"_s, 85, 0);
    UsersModel &users = rig.window->users();
    users.appendUser(u"user"_s, u"pw"_s, u"1"_s, 0);
    users.appendUser(u"admin"_s, QString(), u"2"_s, 1);
    rig.button(u"m_ok"_s)->click();
    QCOMPARE(rig.window->currentPage(), 1);
    QTableView *view = rig.window->usersPage().table();
    const QString expected = u"Password can't be empty\nThe user \"admin\" has no password: "
                             "type one into the Password cell of its row."_s;
    for (const QString &button : {u"m_ok"_s, u"m_saveConfigBut"_s}) {
        rig.messages.shown.clear();
        view->setCurrentIndex(users.index(0, UsersModel::NameColumn));
        rig.button(button)->click();
        QCOMPARE(rig.messages.texts(), QStringList{expected});
        QCOMPARE(view->currentIndex(), users.index(1, UsersModel::PasswordColumn));
        // The cell's editor is open on it, hiding what is typed.
        auto *editor = view->viewport()->findChild<QLineEdit *>();
        QVERIFY2(editor && editor->isVisible() && editor->echoMode() == QLineEdit::Password,
                 qPrintable(button));
        QCOMPARE(editor->geometry(), view->visualRect(view->currentIndex()));
        QVERIFY(!rig.window->isBusy());
        QVERIFY(rig.files.asked.isEmpty()); // no save dialog either
        QTest::keyClick(editor, Qt::Key_Escape); // the edit is left as it was
        QTRY_VERIFY(!view->viewport()->findChild<QLineEdit *>());
    }

    // Read back from a device: no typed text, but the stored password is kept and shown as such.
    users.readUsers({{u"chief"_s, {}, QByteArray("salt$0123456789abcdefghij"), u"3"_s, 1}});
    auto *delegate = qobject_cast<PasswordDelegate *>(
            view->itemDelegateForColumn(UsersModel::PasswordColumn));
    QVERIFY(delegate);
    const QModelIndex kept = users.index(0, UsersModel::PasswordColumn);
    QCOMPARE(delegate->shownText(kept), u"(stored password)"_s);
    QVERIFY(!kept.data(Qt::ToolTipRole).toString().isEmpty());
    // A typed password is masked as ever, and the stored one is gone with its mark.
    users.setData(kept, u"new"_s);
    QCOMPARE(delegate->shownText(kept), PasswordDelegate::maskedText());
    QVERIFY(kept.data(Qt::ToolTipRole).toString().isEmpty());
    users.setData(kept, QString());
    QCOMPARE(delegate->shownText(kept), QString());
}

void TestMainWindow::saveFlow()
{
    WindowRig rig;
    addRow(rig.window->deviceTable(), DeviceType::Hub, u"10.0.0.9"_s, 85, 0);
    UsersModel &users = rig.window->users();
    users.appendUser(u"admin"_s, u"pw"_s, u"1"_s, 1);
    rig.button(u"m_ok"_s)->setEnabled(true);
    rig.button(u"m_ok"_s)->click();
    QCOMPARE(rig.window->currentPage(), 1);
    QPushButton *save = rig.button(u"m_saveConfigBut"_s);

    // Cancelled in the file dialog: nothing written, nothing said.
    save->click();
    QCOMPARE(rig.files.asked, QStringList{u"Save configuration | Configuration files (*.xml)"_s});
    QVERIFY(rig.messages.shown.isEmpty());

    // Written, with the folders it needs.
    rig.files.nextName = rig.folder.filePath(u"saved/installation.xml"_s);
    save->click();
    QFile saved(rig.files.nextName);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    QVERIFY(text.contains("10.0.0.9"));
    QVERIFY(text.contains("admin"));
    QVERIFY(rig.messages.shown.isEmpty());
    QCOMPARE(rig.window->statusBar().currentMessage(),
             u"Configuration saved to "_s + QDir::toNativeSeparators(rig.files.nextName));

    // A name without the suffix gets it; an existing file under that name is asked about.
    rig.files.nextName = rig.folder.filePath(u"saved/plain"_s);
    save->click();
    const QString withSuffix = rig.folder.filePath(u"saved/plain.xml"_s);
    QVERIFY(QFile::exists(withSuffix));
    QVERIFY(!QFile::exists(rig.files.nextName));
    QCOMPARE(rig.window->statusBar().currentMessage(),
             u"Configuration saved to "_s + QDir::toNativeSeparators(withSuffix));
    QVERIFY(rig.messages.shown.isEmpty());
    QFile::resize(withSuffix, 0);
    rig.messages.setNextAnswer(MessageService::Button::No);
    save->click();
    QCOMPARE(rig.messages.shown.size(), 1);
    QCOMPARE(rig.messages.shown.first().title, u"Confirmation"_s);
    QCOMPARE(QFileInfo(withSuffix).size(), 0);
    rig.messages.shown.clear();

    // A name that cannot be written (a folder): an error box naming it.
    QVERIFY(QDir(rig.folder.path()).mkdir(u"taken.xml"_s));
    rig.files.nextName = rig.folder.filePath(u"taken.xml"_s);
    save->click();
    QCOMPARE(rig.messages.shown.size(), 1);
    QCOMPARE(rig.messages.shown.first().title, u"Error"_s);
    QVERIFY(rig.messages.shown.first().text.startsWith(
            u"The configuration could not be saved to "_s));

    // The users check stops everything before the file dialog.
    rig.messages.shown.clear();
    rig.files.asked.clear();
    users.removeRows(0, users.rowCount());
    save->setEnabled(true);
    save->click();
    QCOMPARE(rig.messages.texts(), QStringList{u"Users list can't be empty"_s});
    QVERIFY(rig.files.asked.isEmpty());
}

// Escape never closes the window; closing it with edits not yet saved or copied asks first.
void TestMainWindow::escapeAndUnsavedWork()
{
    WindowRig rig;
    // A dialog normally closes on Escape, so the key is sent to the window itself first and to the
    // focused table further below.
    QTest::keyClick(rig.window.get(), Qt::Key_Escape);
    QVERIFY(rig.window->isVisible());

    // Reports are not the user's work: nothing to lose, no question.
    const int row = addRow(rig.window->deviceTable(), DeviceType::Hub, u"10.0.0.5"_s, 85, 0);
    QVERIFY(!rig.window->hasUnsavedWork());
    // close() returns true when the window let itself be closed. The object lives on in the rig,
    // so it can be shown again and used for the next case.
    QVERIFY(rig.window->close());
    QVERIFY(rig.messages.shown.isEmpty());
    rig.window->show();

    // A typed name is; Escape from the table keeps the window, closing asks, "No" keeps it.
    rig.window->deviceTable().setData(rig.window->deviceTable().index(row, NameColumn), u"Hall"_s);
    // The same table filled by a report held nothing unsaved; an edit through setData is what
    // counts as the user's work.
    QVERIFY(rig.window->hasUnsavedWork());
    rig.window->devicesPage().table()->setFocus();
    QTest::keyClick(rig.window->devicesPage().table(), Qt::Key_Escape);
    QVERIFY(rig.window->isVisible());
    QVERIFY(rig.messages.shown.isEmpty());
    rig.messages.setNextAnswer(MessageService::Button::No);
    // With the answer No the close event is refused, close() returns false and the window stays.
    QVERIFY(!rig.window->close());
    QVERIFY(rig.window->isVisible());
    QCOMPARE(rig.messages.shown.size(), 1);
    QCOMPARE(rig.messages.shown.first().title, u"Confirmation"_s);

    // Saving clears it; a new user sets it again; "Yes" closes.
    rig.window->users().appendUser(u"admin"_s, u"pw"_s, u"1"_s, 1);
    rig.button(u"m_ok"_s)->setEnabled(true);
    rig.button(u"m_ok"_s)->click();
    QCOMPARE(rig.window->currentPage(), 1);
    rig.files.nextName = rig.folder.filePath(u"job.xml"_s);
    rig.button(u"m_saveConfigBut"_s)->click();
    // The file now holds both the typed name and the user added above, so closing right after must
    // not ask.
    QVERIFY(!rig.window->hasUnsavedWork());
    rig.messages.shown.clear();
    QVERIFY(rig.window->close());
    QVERIFY(rig.messages.shown.isEmpty());
    rig.window->show();
    // Adding a user counts as unsaved work just as an edited cell does.
    rig.window->users().appendUser(u"guard"_s, u"pw2"_s, u"2"_s, 0);
    QVERIFY(rig.window->hasUnsavedWork());
    rig.messages.setNextAnswer(MessageService::Button::Yes);
    QVERIFY(rig.window->close());
    QVERIFY(!rig.window->isVisible());
    QCOMPARE(rig.messages.shown.size(), 1);
}

// The table starts in ascending order of kind; addresses and versions sort by value.
void TestMainWindow::sortingByValue()
{
    WindowRig rig;
    DeviceTableModel &table = rig.window->deviceTable();
    addRow(table, DeviceType::Hub, u"10.0.0.2"_s, 85, 0);
    addRow(table, DeviceType::Evac, u"10.0.0.10"_s, 9, 0);
    addRow(table, DeviceType::Sentinel, u"10.0.0.11"_s, 85, 1);
    addRow(table, DeviceType::Desk, u"10.0.0.1"_s, 80, 0);
    addRow(table, DeviceType::Evac, u"10.0.1.3"_s, 73, 4);
    const auto column = [&table](Column which) {
        QStringList texts;
        for (int row = 0; row < table.rowCount(); ++row)
            texts.append(table.textOf(row, which));
        return texts;
    };
    QCOMPARE(column(TypeColumn),
             (QStringList{u"Desk"_s, u"Evac"_s, u"Evac"_s, u"Hub"_s, u"Sentinel"_s}));

    // A click on the Address header: ascending by value.
    QTableView *view = rig.window->devicesPage().table();
    QHeaderView *header = view->horizontalHeader();
    const QPoint addressHeader(header->sectionViewportPosition(AddressColumn) + 5,
                               header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, addressHeader);
    QCOMPARE(header->sortIndicatorSection(), int(AddressColumn));
    const QStringList ascending{u"10.0.0.1"_s, u"10.0.0.2"_s, u"10.0.0.10"_s, u"10.0.0.11"_s,
                                u"10.0.1.3"_s};
    const QStringList descending(ascending.crbegin(), ascending.crend());
    QCOMPARE(column(AddressColumn),
             header->sortIndicatorOrder() == Qt::AscendingOrder ? ascending : descending);
    view->sortByColumn(AddressColumn, Qt::DescendingOrder);
    QCOMPARE(column(AddressColumn), descending);
    view->sortByColumn(AddressColumn, Qt::AscendingOrder);
    QCOMPARE(column(AddressColumn), ascending);

    view->sortByColumn(VersionColumn, Qt::AscendingOrder);
    QCOMPARE(column(VersionColumn), (QStringList{u"9"_s, u"73.4"_s, u"80"_s, u"85"_s, u"85.1"_s}));
    // A report keeps the order.
    addRow(table, DeviceType::Hub, u"10.0.0.3"_s, 10, 0);
    QCOMPARE(column(VersionColumn),
             (QStringList{u"9"_s, u"10"_s, u"73.4"_s, u"80"_s, u"85"_s, u"85.1"_s}));
    // The row lookups follow the sorted rows.
    QCOMPARE(table.textOf(table.findRowByAddress(u"10.0.0.11"_s), VersionColumn), u"85.1"_s);
}

void TestMainWindow::tabLeavesTheDeviceTable()
{
    WindowRig rig;
    addRow(rig.window->deviceTable(), DeviceType::Hub, u"10.0.0.2"_s, 85, 0);
    addRow(rig.window->deviceTable(), DeviceType::Hub, u"10.0.0.3"_s, 85, 0);
    rig.window->activateWindow();
    // Without an active window hasFocus() is false for each widget, and the checks below would say
    // nothing about the Tab key.
    QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
    QTableView *view = rig.window->devicesPage().table();
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 0));
    QVERIFY(view->hasFocus());
    QTest::keyClick(view, Qt::Key_Tab);
    // In a table that uses Tab for its cells the focus would stay in the view and the current cell
    // would move on. Here the key must lead to the next widget.
    QVERIFY(!view->hasFocus());
    // Arrows still move between cells.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(view->currentIndex().row(), 1);
}

// A reboot names its device; an operation over rows the filter hides says how many. Every
// answer here is "No", so nothing is sent.
void TestMainWindow::confirmationsNameDevicesAndHiddenRows()
{
    WindowRig rig;
    DeviceTableModel &table = rig.window->deviceTable();
    addRow(table, DeviceType::Evac, u"10.0.0.5"_s, 85, 0);
    addRow(table, DeviceType::Hub, u"10.0.0.6"_s, 85, 0);
    QTableView *view = rig.window->devicesPage().table();
    const int evac = table.findRowByAddress(u"10.0.0.5"_s);

    std::unique_ptr<QMenu> menu = rig.window->contextMenuAt(cellCentre(view, evac, 0));
    QAction *reboot = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->text() == u"&Reboot"_s)
            reboot = action;
    }
    QVERIFY(reboot);
    rig.messages.setNextAnswer(MessageService::Button::No);
    reboot->trigger();
    QCOMPARE(rig.messages.shown.size(), 1);
    QCOMPARE(rig.messages.shown.first().title, u"Confirmation"_s);
    QCOMPARE(rig.messages.shown.first().text,
             u"Reboot this device?\nEvac dev 10.0.0.5 (10.0.0.5)"_s);
    QVERIFY(!rig.window->isBusy());

    // Without a filter the network button asks nothing more; with one hiding a row it says so.
    QTimer guard;
    connect(&guard, &QTimer::timeout, [] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    guard.start(50);
    rig.pageWidget<QLineEdit>(u"filterEdit"_s)->setText(u"evac"_s);
    QVERIFY(view->isRowHidden(table.findRowByAddress(u"10.0.0.6"_s)));
    rig.messages.shown.clear();
    rig.messages.setNextAnswer(MessageService::Button::No);
    rig.button(u"m_networkBut"_s)->setEnabled(true);
    rig.button(u"m_networkBut"_s)->click();
    QCOMPARE(rig.messages.shown.size(), 1);
    QCOMPARE(rig.messages.shown.first().text,
             u"This acts on 1 device(s) hidden by the filter as well.\nContinue?"_s);
}

// An operation that fails on some devices: while it runs its dialog names the devices it waits
// for (after "Cancel" too), its summary names each failed device by kind, name and address with
// the reason, and their rows stay marked until the next operation (block 127.0.57.0/24).
void TestMainWindow::operationFailuresAreNamedAndMarked()
{
    WindowRig rig;
    QVERIFY2(rig.startFleet({u"--device"_s, u"Hub@127.0.57.1"_s, u"--device"_s, u"Hub@127.0.57.2"_s,
                             u"--fault"_s, u"127.0.57.2:refuse=Config/Disk full"_s, u"--device"_s,
                             u"Hub@127.0.57.3"_s, u"--fault"_s, u"127.0.57.3:silent"_s},
                            3),
             qPrintable(rig.simulator.output));
    QVERIFY(rig.searchAnotherNetwork(u"127.0.57.0"_s, u"1-3"_s));
    DeviceTableModel &table = rig.window->deviceTable();
    QCOMPARE(table.rowCount(), 3);
    const int good = table.findRowByAddress(u"127.0.57.1"_s);
    const int refusing = table.findRowByAddress(u"127.0.57.2"_s);
    const int silent = table.findRowByAddress(u"127.0.57.3"_s);
    // The search's key exchange already failed on the silent one: it is marked.
    QVERIFY(!table.record(silent).operationFailure.isEmpty());
    rig.messages.shown.clear();

    // While the upload runs, the dialog names the device it waits for; "Cancel" says it waits
    // for that one before it stops.
    QStringList labels;
    QTimer watch;
    bool cancelled = false;
    connect(&watch, &QTimer::timeout, [&] {
        auto *dialog = rig.window->findChild<QProgressDialog *>(u"operationProgressDialog"_s);
        if (!dialog)
            return;
        if (labels.isEmpty() || labels.last() != dialog->labelText())
            labels.append(dialog->labelText());
        // Once the two others answered, only the silent one is left.
        if (!cancelled
            && rig.window->operationsController().engine().devicesInFlight().size() == 1) {
            cancelled = true;
            dialog->findChild<QPushButton *>(u"cancelButton"_s)->click();
        }
    });
    watch.start(10);
    const QStringList told = rig.copyWithOneUser();
    watch.stop();
    const QString silentDevice = table.deviceText(silent);
    QVERIFY2(labels.contains(u"Operation in progress...\nWaiting for the answer of:\n  "_s
                             + silentDevice),
             qPrintable(labels.join(u"\n--\n")));
    QVERIFY2(labels.contains(u"Stopping: no further device is contacted. Waiting for the answer "
                             "of:\n  "_s
                             + silentDevice),
             qPrintable(labels.join(u"\n--\n")));

    // The summary: kind, name and address of each, with its reason, in work-list order.
    QCOMPARE(told.size(), 1);
    const QStringList lines = told.first().split(u'\n');
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), u"Not all devices config copied:"_s);
    QStringList failed{lines.at(1), lines.at(2)};
    failed.sort();
    const QString refusingLine = table.deviceText(refusing) + u": Disk full"_s;
    QVERIFY2(failed.contains(refusingLine), qPrintable(told.first()));
    QVERIFY2(std::any_of(failed.cbegin(), failed.cend(),
                         [&](const QString &line) {
                             return line.startsWith(silentDevice + u": "_s)
                                     && line.size() > silentDevice.size() + 2;
                         }),
             qPrintable(told.first()));
    QVERIFY(silentDevice.startsWith(u"Hub "_s) && silentDevice.endsWith(u"(127.0.57.3)"_s));

    // Their rows are marked, with the reason on every cell; the good one is not.
    const auto marked = [&table](int row) {
        return table.index(row, AddressColumn).data(Qt::BackgroundRole).isValid();
    };
    QVERIFY(marked(refusing) && marked(silent));
    QVERIFY(!marked(good));
    QCOMPARE(table.index(refusing, NameColumn).data(Qt::ToolTipRole).toString(),
             u"The last operation failed on this device: Disk full"_s);
    QVERIFY(!table.index(good, NameColumn).data(Qt::ToolTipRole).isValid());

    // The next operation starts with no marks.
    bool clearedAtStart = false;
    OperationEngine &engine = rig.window->operationsController().engine();
    const QMetaObject::Connection started
            = connect(&engine, &OperationEngine::operationStarted,
                      [&] { clearedAtStart = !marked(refusing) && !marked(silent); });
    rig.messages.shown.clear();
    rig.button(u"m_ok"_s)->click();
    QVERIFY(rig.waitIdle());
    disconnect(started);
    QVERIFY(clearedAtStart);
}

// Removing a device's configuration, and a quick setup over users that have passwords, are asked
// first; "No" leaves everything as it was.
void TestMainWindow::destructiveCommandsAsk()
{
    WindowRig rig;
    DeviceTableModel &table = rig.window->deviceTable();
    addRow(table, DeviceType::Evac, u"10.0.0.5"_s, 85, 0, u"held"_s);
    addRow(table, DeviceType::Booster, u"10.0.0.6"_s, 85, 0);
    const int evac = table.findRowByAddress(u"10.0.0.5"_s);
    const int booster = table.findRowByAddress(u"10.0.0.6"_s);
    QTableView *view = rig.window->devicesPage().table();
    std::unique_ptr<QMenu> menu = rig.window->contextMenuAt(cellCentre(view, evac, 0));
    QAction *remove = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->text() == u"R&emove current config"_s)
            remove = action;
    }
    QVERIFY(remove && remove->isEnabled());
    rig.messages.setNextAnswer(MessageService::Button::No);
    remove->trigger();
    QCOMPARE(rig.messages.shown.size(), 1);
    QCOMPARE(rig.messages.shown.first().title, u"Confirmation"_s);
    QCOMPARE(rig.messages.shown.first().text,
             u"Remove the configuration of this device?\nEvac dev 10.0.0.5 (10.0.0.5)"_s);
    QCOMPARE(rig.messages.shown.first().buttons,
             (QList<MessageService::Button>{MessageService::Button::Yes,
                                            MessageService::Button::No}));
    QVERIFY(!rig.window->isBusy());
    QCOMPARE(table.textOf(evac, ConfigHashColumn), u"held"_s);

    // The quick setup replaces the users: asked only when some have passwords.
    UsersModel &users = rig.window->users();
    users.appendUser(u"operator"_s, u"pw"_s, u"3"_s, 1);
    QPushButton *quickSetup = rig.pageWidget<QPushButton>(u"m_quickSetupButton"_s);
    rig.messages.shown.clear();
    rig.messages.setNextAnswer(MessageService::Button::No);
    quickSetup->click();
    QCOMPARE(rig.messages.texts(),
             QStringList{u"The users table holds users with passwords. The quick setup replaces "
                         "them with its default users.\nContinue?"_s});
    QCOMPARE(users.userCount(), 1);
    QCOMPARE(users.item(0, UsersModel::NameColumn)->text(), u"operator"_s);
    QCOMPARE(table.textOf(booster, PriorityColumn), QString());
    rig.messages.shown.clear();
    rig.messages.setNextAnswer(MessageService::Button::Yes);
    quickSetup->click();
    // The question, then what it set.
    QCOMPARE(rig.messages.shown.size(), 2);
    QCOMPARE(rig.messages.shown.last().title, u"Quick setup"_s);
    QCOMPARE(users.userCount(), 2);
    QCOMPARE(users.item(0, UsersModel::NameColumn)->text(), u"user"_s);
    QCOMPARE(table.textOf(booster, PriorityColumn), u"1"_s);
    // The default users have no passwords: the next quick setup asks nothing.
    rig.messages.shown.clear();
    quickSetup->click();
    QCOMPARE(rig.messages.shown.size(), 1);
    QCOMPARE(rig.messages.shown.first().title, u"Quick setup"_s);
}

// The summary counts the devices of the table: a range searched twice counts each device once.
void TestMainWindow::summaryCountsTheTable()
{
    WindowRig rig;
    QVERIFY2(rig.startFleet({u"--device"_s, u"Evac@127.0.40.1"_s, u"--device"_s,
                             u"Evac@127.0.40.2"_s, u"--device"_s, u"Hub@127.0.40.3"_s},
                            3),
             qPrintable(rig.simulator.output));
    QVERIFY(rig.searchAnotherNetwork(u"127.0.40.0"_s, u"1-3"_s));
    QVERIFY(rig.searchAnotherNetwork(u"127.0.40.0"_s, u"1-3"_s));
    QStandardItemModel *summary = rig.window->deviceTable().summary();
    QCOMPARE(rig.window->deviceTable().rowCount(), 3);
    QMap<QString, QString> counts;
    for (int row = 0; row < summary->rowCount(); ++row)
        counts.insert(summary->item(row, 0)->text(), summary->item(row, 1)->text());
    QCOMPARE(counts, (QMap<QString, QString>{{u"Evac"_s, u"2"_s}, {u"Hub"_s, u"1"_s}}));
    QCOMPARE(rig.pageWidget<QLabel>(u"totalDevicesLabel"_s)->text(), u"3"_s);
    // The searching dialog counted the addresses it tried.
    QCOMPARE(rig.window->searchingDialog().findChild<QLabel *>(u"progressLabel"_s)->text(),
             u"Addresses tried: 3 of 3"_s);
}

void TestMainWindow::kindNamesFollowTheWindowsLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("kindName");
    QTest::newRow("English") << u"en"_s << u"Evac"_s;
    // Whatever the system's locale: a Russian window chosen on an English system as well.
    QTest::newRow("Russian") << u"ru"_s << u"Модуль оповещения"_s;
}

void TestMainWindow::kindNamesFollowTheWindowsLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, kindName);
    ScriptedMessages messages;
    RunKeys keys{testKeys(0), QByteArray(32, 'k')};
    MainWindowOptions options;
    options.configurationPort = 0;
    options.bindAddress = QHostAddress(QHostAddress::LocalHost);
    options.messages = &messages;
    options.keys = &keys;
    options.language = language;
    MainDlg window(options);
    DeviceIdentity identity;
    identity.kind = DeviceType::Evac;
    identity.address = u"127.0.40.1"_s;
    identity.mac = u"02:00:00:00:40:01"_s;
    identity.versionMajor = 85;
    const int row = window.deviceTable().applyReport(identity);
    QCOMPARE(window.deviceTable().textOf(row, TypeColumn), kindName);
    QCOMPARE(window.deviceTable().summary()->item(0, 0)->text(), kindName);
}

void TestMainWindow::listenFailure()
{
    QTcpServer occupant;
    // Takes a free port on all IPv4 addresses and keeps it, so the window cannot listen on the
    // same port of 127.0.0.1.
    QVERIFY(occupant.listen(QHostAddress::AnyIPv4, 0));
    // The rig always asks for port 0 and could not run into this case, so the window is built by
    // hand. It is declared last and so destroyed before the objects it was given.
    ScriptedMessages messages;
    RunKeys keys{testKeys(0), QByteArray(32, 'k')};
    MainWindowOptions options;
    options.configurationPort = occupant.serverPort();
    options.bindAddress = QHostAddress(QHostAddress::LocalHost);
    options.messages = &messages;
    options.keys = &keys;
    // The failure is reported from within the constructor, so the message is there as soon as the
    // window exists.
    MainDlg window(options);
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.first().title, u"Error"_s);
    QVERIFY(messages.shown.first().text.startsWith(u"Can't listen configuration port\n"_s));
    // Something must follow the fixed first line, namely the reason for the failure.
    QVERIFY(messages.shown.first().text.size() > u"Can't listen configuration port\n"_s.size());
    // The port is named.
    QVERIFY2(messages.shown.first().text.contains(u"Port %1: "_s.arg(occupant.serverPort())),
             qPrintable(messages.shown.first().text));
    // Without the port no device can report, so the devices page and Next are switched off. The
    // DHCP button stays usable.
    QVERIFY(!window.devicesPage().isEnabled());
    QVERIFY(!window.findChild<QPushButton *>(u"m_ok"_s)->isEnabled());
    QVERIFY(window.findChild<QPushButton *>(u"m_DHCPBut"_s)->isEnabled());
}

// Not a check: with HALVION_SCREENSHOT_PATH set, the README's picture of the window with the
// demonstration installation is taken.
void TestMainWindow::archiverAndCarriedSoftware()
{
    {
        // "Archiver" opens the archiver, modal; this test carries the made-up device software.
        WindowRig rig;
        QVERIFY(rig.button(u"m_updateDevicesSoftBut"_s)->toolTip().isEmpty());
        QString opened;
        QTimer::singleShot(0, rig.window.get(), [&opened] {
            auto *archiver
                    = qobject_cast<ExtractSoftwareWindow *>(QApplication::activeModalWidget());
            if (!archiver)
                return;
            opened = archiver->windowTitle();
            archiver->reject();
        });
        rig.button(u"m_archiverButton"_s)->click();
        QCOMPARE(opened, u"Archiver"_s);
        QVERIFY(rig.messages.shown.isEmpty());

        // The update sends the carried archive (the simulator refuses an update without one).
        QVERIFY2(rig.startFleet({u"--device"_s, u"BoosterM@127.0.27.61:84"_s}, 1),
                 qPrintable(rig.simulator.output));
        QVERIFY(rig.searchAnotherNetwork(u"127.0.27.0"_s, u"61-61"_s));
        QVERIFY(rig.button(u"m_updateDevicesSoftBut"_s)->isEnabled());
        rig.messages.shown.clear();
        // Refused in its confirmation, which names the device: nothing is sent.
        rig.messages.setNextAnswer(MessageService::Button::No);
        rig.button(u"m_updateDevicesSoftBut"_s)->click();
        QCOMPARE(rig.messages.shown.size(), 1);
        QCOMPARE(rig.messages.shown.first().title, u"Confirmation"_s);
        QVERIFY2(rig.messages.shown.first().text.contains(u"(127.0.27.61)"_s),
                 qPrintable(rig.messages.texts().join(u'|')));
        QVERIFY(!rig.window->isBusy());
        rig.messages.shown.clear();
        rig.button(u"m_updateDevicesSoftBut"_s)->click();
        QVERIFY(rig.waitIdle());
        QCOMPARE(rig.messages.texts().size(), 2);
        QCOMPARE(rig.messages.texts().last(),
                 u"Updating on devices started. Wait some time and refresh devices list."_s);
    }

    // A build without the device software archive never offers the update, and says why.
    {
        WithoutCarriedSoftware none;
        WindowRig rig;
        QVERIFY2(rig.startFleet({u"--device"_s, u"BoosterM@127.0.27.60:84"_s}, 1),
                 qPrintable(rig.simulator.output));
        QVERIFY(rig.searchAnotherNetwork(u"127.0.27.0"_s, u"60-60"_s));
        QCOMPARE(rig.window->deviceTable().rowCount(), 1);
        QVERIFY(rig.button(u"m_networkBut"_s)->isEnabled());
        QVERIFY(!rig.button(u"m_updateDevicesSoftBut"_s)->isEnabled());
        QCOMPARE(rig.button(u"m_updateDevicesSoftBut"_s)->toolTip(),
                 u"This build carries no device software to install."_s);
    }
}

void TestMainWindow::scannerFromTheDevicesPage()
{
    WindowRig rig;
    ScannerWindow &scanner = rig.window->scannerController().window();
    QCOMPARE(scanner.parentWidget(), rig.window.get());
    QVERIFY(!scanner.isVisible());
    rig.pageWidget<QPushButton>(u"m_scannerButton"_s)->click();
    QVERIFY(scanner.isVisible());
    QVERIFY(rig.messages.shown.isEmpty());

    // Every report that reaches the configuration port reaches the scanner's sweep too, also
    // outside a search (block 127.0.48.0/24).
    FakeSweeps sweeps;
    scanner.finder().setSweeper(sweeps.sweeper());
    scanner.finder().setPreferredInterfaceName(u"lo"_s);
    QSignalSpy started(&scanner.finder(), &Finder::sweepStarted);
    QSignalSpy published(&scanner.finder(), &Finder::devicesChanged);
    scanner.finder().startScan();
    QVERIFY(started.wait(5000));
    QVERIFY2(rig.startFleet({u"--device"_s, u"Evac@127.0.48.1"_s}, 1),
             qPrintable(rig.simulator.output));
    QSignalSpy replies(rig.window.get(), &MainDlg::deviceReplyReceived);
    rig.simulator.probe(u"127.0.48.1"_s);
    QVERIFY(replies.wait(10000));
    sweeps.finish({});
    QVERIFY(published.wait(5000));
    const auto devices = published.last().first().value<QList<Finder::DeviceInfo>>();
    QCOMPARE(devices.size(), 1);
    QCOMPARE(devices.first().address, u"127.0.48.1"_s);
    QCOMPARE(devices.first().deviceType, u"Evac"_s);
    QCOMPARE(devices.first().macAddress, u"02:00:7F:00:30:01"_s);
    // No search was running: the device table did not take it.
    QCOMPARE(rig.window->deviceTable().rowCount(), 0);
    scanner.finder().stopScan();
}

void TestMainWindow::demoInstallationScreenshot()
{
    const QString path = qEnvironmentVariable("HALVION_SCREENSHOT_PATH");
    if (path.isEmpty())
        QSKIP("HALVION_SCREENSHOT_PATH is not set");
    qApp->setStyleSheet(
            readStyleSheet(styleSheetResourceFor(QApplication::palette().color(QPalette::Window))));
    WindowRig rig;
    QVERIFY2(rig.startFleet({u"--fleet"_s,
                             QStringLiteral(HALVION_SOURCE_DIR
                                            "/tools/devsim/fleets/demo_installation.json")},
                            15),
             qPrintable(rig.simulator.output));
    QVERIFY(rig.searchAnotherNetwork(u"127.0.20.0"_s, u"1-15"_s));
    QCOMPARE(rig.window->deviceTable().rowCount(), 15);
    QVERIFY(rig.window->grab().save(path));
}

// Supplies main() with a QApplication, which widgets need. The generated file included after it is
// required because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
