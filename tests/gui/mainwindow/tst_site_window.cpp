#include "support/form_widget.h"
#include "support/scripted_files.h"
#include "support/scripted_messages.h"
#include "support/simulator_process.h"
#include "support/test_keys.h"

#include "core/devices/device_table_model.h"
#include "core/devices/quick_setup.h"
#include "core/model/secret_hash.h"
#include "core/model/users_model.h"
#include "core/site/site_file.h"
#include "core/wire/run_keys.h"
#include "gui/app/style_sheet.h"
#include "gui/editors/editors_controller.h"
#include "gui/editors/evac_dlg.h"
#include "gui/mainwindow/devices_page.h"
#include "gui/mainwindow/main_window.h"
#include "gui/mainwindow/site_controller.h"
#include "gui/mainwindow/site_match_dialog.h"
#include "gui/mainwindow/users_page.h"
#include "gui/network/network_dialogs.h"
#include "gui/operations/operations_controller.h"

#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;
using namespace DeviceTable;
using Enums::DeviceType;

// The site in the window, offscreen: "Open configuration…" makes the file's devices planned rows,
// names the file in the title with the mark of unsaved work, remembers it, and saves it again
// unchanged; after a search the window shows what the site did not expect, and a device found
// outside the site is added or takes a planned device's place (devices on block 127.0.42.0/24).
class TestSiteWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openEditSaveWithoutDevices();
    void matchAfterASearch();
    void readBackInTheWindowLosesNothing();
    void plannedSiteScreenshot();
};

namespace {

struct WindowRig
{
    WindowRig()
    {
        MainWindowOptions options;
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

    bool searchAnotherNetwork(const QString &network, const QString &range)
    {
        QTimer::singleShot(0, window.get(), [network, range] {
            auto *dialog = qobject_cast<NetworkScanDlg *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialog->findChild<QLineEdit *>(u"m_netEdit"_s)->setText(network);
            dialog->findChild<QLineEdit *>(u"m_rangeEdit"_s)->setText(range);
            dialog->findChild<QPushButton *>(u"m_ok"_s)->click();
        });
        formWidget<QPushButton>(window->devicesPage(), u"anotherNetworkBut"_s)->click();
        QElapsedTimer clock;
        clock.start();
        do {
            QTest::qWait(20);
        } while ((window->isBusy() || window->searchingDialog().isVisible())
                 && clock.elapsed() < 30000);
        return !window->isBusy();
    }

    // "Open configuration…" with the file chosen in its dialog.
    void open(const QString &path)
    {
        files.nextOpenNames = {path};
        formWidget<QToolButton>(*window, u"m_openConfigBut"_s)->click();
    }

    SiteController &site() const { return *window->findChild<SiteController *>(); }
    DeviceTableModel &table() const { return window->deviceTable(); }
    // The table keeps the order the view sorts it in.
    int row(const QString &mac) const { return table().findRowByMac(mac); }

    QTemporaryDir folder;
    ScriptedMessages messages;
    ScriptedFiles files;
    RunKeys keys{testKeys(0), QByteArray(32, 'k')};
    std::unique_ptr<MainDlg> window;
    SimulatorProcess simulator;
};

const QString title = u"Halvion Ip Configurator 85"_s;

// The hash of the fixture's configuration password, "site-pass", with a fixed salt.
QString protection()
{
    const QByteArray salt = "qwertyuiQWERTYUI";
    return QString::fromLatin1(
            salt + '$'
            + QCryptographicHash::hash(QByteArray(salt + "site-pass"), QCryptographicHash::Sha1)
                      .toHex());
}

QString siteText(const QString &folder)
{
    return u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<HalvionData CreationTime=\"14.03.2026 09:15:02\">\n"
           "   <Device Type=\"Desk\" Serial=\"S1\" Ip=\"127.0.42.1\" Mac=\"02:00:7f:00:2a:01\" "
           "Name=\"Desk\" ResponseWaitTime=\"30\">\n"
           "      <Input Number=\"0\" Boosters=\"02:00:7f:00:2a:02\" AutoOff=\"0\"/>\n"
           "   </Device>\n"
           "   <Device Type=\"Booster\" Serial=\"S2\" Ip=\"127.0.42.2\" Mac=\"02:00:7f:00:2a:02\" "
           "Name=\"Amp\" MinPriority=\"3\"/>\n"
           "   <Device Type=\"Evac\" Serial=\"S3\" Ip=\"127.0.42.3\" Mac=\"02:00:7f:00:2a:03\" "
           "Name=\"Hall\" Mode=\"Normal\" InvertFaultRelayFlag=\"False\" "
           "InvertFireRelayFlag=\"False\">\n"
           "      <Input Number=\"0\" Boosters=\"02:00:7f:00:2a:02\"/>\n"
           "   </Device>\n"
           "   <Device Type=\"Helm\" Serial=\"S4\" Ip=\"127.0.42.4\" Mac=\"02:00:7f:00:2a:04\" "
           "Name=\"PC\" ResponseWaitTime=\"48\">\n"
           "   </Device>\n"
           "   <GlobalAlarm Text=\"Leave the building by the nearest exit\"/>\n"
           "   <User Name=\"admin\" "
           "Password=\"abcdefghABCDEFGH$00112233445566778899aabbccddeeff00112233\" "
           "Priority=\"2\" AccessLevel=\"1\" />\n"
           "   <ConfigurationPassword Value=\"%2\"/>\n"
           "   <SiteFiles Folder=\"%1\">\n"
           "      <AlarmFile Device=\"02:00:7f:00:2a:03\" Input=\"0\" Path=\"%1/fire.mp3\"/>\n"
           "      <AlarmFile Device=\"02:00:7f:00:2a:03\" Input=\"1\" "
           "Path=\"/nowhere/gone.mp3\"/>\n"
           "   </SiteFiles>\n"
           "</HalvionData>\n"_s.arg(folder, protection());
}

QString writeSite(const QString &folder)
{
    QFile alarm(QDir(folder).filePath(u"fire.mp3"_s));
    alarm.open(QIODevice::WriteOnly);
    alarm.write("ID3 fire");
    const QString path = QDir(folder).filePath(u"site.xml"_s);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(siteText(folder).toUtf8());
    return path;
}

QByteArray withoutCreationTime(QByteArray document)
{
    const qsizetype at = document.indexOf("CreationTime=\"");
    if (at >= 0)
        document.replace(at, 34, "CreationTime=\"…\"");
    return document;
}

} // namespace

void TestSiteWindow::openEditSaveWithoutDevices()
{
    WindowRig rig;
    QCOMPARE(rig.window->windowTitle(), title);
    const QString sitePath = writeSite(rig.folder.path());
    rig.open(sitePath);
    QCOMPARE(rig.files.asked.last(), u"Open configuration | Configuration files (*.xml)"_s);

    // The file's devices, every one planned: greyed and told as such.
    DeviceTableModel &table = rig.table();
    QCOMPARE(table.rowCount(), 4);
    for (int row = 0; row < 4; ++row)
        QVERIFY(table.isPlanned(row));
    const QModelIndex desk = table.index(rig.row(u"02:00:7f:00:2a:01"_s), NameColumn);
    QCOMPARE(desk.data().toString(), u"Desk"_s);
    QCOMPARE(desk.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::gray));
    QVERIFY(desk.data(Qt::ToolTipRole).toString().startsWith(u"Planned"_s));
    QCOMPARE(formWidget<QLabel>(rig.window->devicesPage(), u"totalDevicesLabel"_s)->text(), u"0"_s);
    // The title names the file; nothing is unsaved yet. The protection is told, once.
    QCOMPARE(rig.window->windowTitle(), u"site.xml[*] - "_s + title);
    QVERIFY(!rig.window->isWindowModified());
    QCOMPARE(rig.messages.shown.size(), 1);
    QVERIFY(rig.messages.shown.first().text.contains(u"protected by a configuration password"_s));
    QVERIFY(rig.messages.shown.first().text.contains(u"not on this computer"_s));
    QVERIFY(rig.messages.shown.first().text.contains(u"/nowhere/gone.mp3"_s));
    QCOMPARE(rig.window->commonMessage().message.string,
             u"Leave the building by the nearest exit"_s);
    QCOMPARE(rig.window->users().userCount(), 1);
    QCOMPARE(rig.site().recentFiles(), QStringList{sitePath});

    // Checked with no device (the checks that need none), on to the users page, saved again:
    // the same file, but for its creation time.
    formWidget<QPushButton>(*rig.window, u"m_ok"_s)->click();
    QCOMPARE(rig.window->currentPage(), 1);
    QVERIFY(rig.window->usersPage().protectionNote().contains(u"hash"_s));
    const QString savedPath = rig.folder.filePath(u"saved.xml"_s);
    rig.files.nextName = savedPath;
    formWidget<QPushButton>(*rig.window, u"m_saveConfigBut"_s)->click();
    QFile saved(savedPath);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(withoutCreationTime(saved.readAll())),
             QString::fromUtf8(withoutCreationTime(siteText(rig.folder.path()).toUtf8())));
    QCOMPARE(rig.window->windowTitle(), u"saved.xml[*] - "_s + title);
    QCOMPARE(rig.site().recentFiles(), (QStringList{savedPath, sitePath}));

    // With no device at hand the editors work on the planned rows as on any other.
    formWidget<QPushButton>(*rig.window, u"m_backBut"_s)->click();
    QVERIFY(!rig.window->isWindowModified());
    const QString hall = u"02:00:7f:00:2a:03"_s;
    QTableView *view = formWidget<QTableView>(rig.window->devicesPage(), u"table"_s);
    const QPoint settings = view->visualRect(table.index(rig.row(hall), SettingsColumn)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, settings);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, settings);
    EvacDlg *editor = rig.window->editorsController().openEditorDialog();
    QVERIFY(editor);
    editor->findChild<QCheckBox *>(u"m_useLineInputaudio"_s)->setChecked(true);
    // The file that is not here is named, and told as the one the device keeps.
    auto *fileEdit = editor->findChild<QLineEdit *>(u"m_fileEdit"_s);
    QVERIFY(fileEdit->toolTip().isEmpty());
    editor->findChild<QListWidget *>(u"m_inputsList"_s)->setCurrentRow(1);
    QCOMPARE(fileEdit->text(), u"/nowhere/gone.mp3"_s);
    QVERIFY2(fileEdit->toolTip().contains(u"keeps the file it holds"_s),
             qPrintable(fileEdit->toolTip()));
    editor->findChild<QPushButton *>(u"m_ok"_s)->click();
    const DeviceRecord edited = table.record(rig.row(hall));
    QVERIFY(edited.isPlanned());
    QVERIFY(edited.settingsOr<ModuleSettings>().inputs.at(0).settings.useLineInputAudio);
    QCOMPARE(edited.settingsOr<ModuleSettings>().inputs.at(0).message.string,
             rig.folder.filePath(u"fire.mp3"_s));
    QVERIFY(rig.window->isWindowModified());

    // An edit marks the work unsaved; opening a file then asks first, and No keeps the edit.
    const QString amp = u"02:00:7f:00:2a:02"_s;
    table.setData(table.index(rig.row(amp), NameColumn), u"Amp 2"_s);
    QVERIFY(rig.window->isWindowModified());
    const qsizetype told = rig.messages.shown.size();
    rig.messages.setNextAnswer(MessageService::Button::No);
    rig.open(sitePath);
    QCOMPARE(rig.messages.shown.size(), told + 1);
    QVERIFY(rig.messages.shown.last().text.contains(u"lose the changes"_s));
    QCOMPARE(table.record(rig.row(amp)).name, u"Amp 2"_s);

    // The recent files are in the button's menu; one opens the file again (Yes to losing the
    // edit), and the mark is gone.
    QMenu *menu = rig.site().menu();
    Q_EMIT menu->aboutToShow();
    QAction *recent = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->data().toString() == sitePath)
            recent = action;
    }
    QVERIFY(recent);
    rig.messages.setNextAnswer(MessageService::Button::Yes);
    recent->trigger();
    QCOMPARE(table.record(rig.row(amp)).name, u"Amp"_s);
    QVERIFY(!rig.window->isWindowModified());
    QCOMPARE(rig.window->windowTitle(), u"site.xml[*] - "_s + title);

    // A file that is no configuration opens nothing and says why.
    const QString broken = rig.folder.filePath(u"broken.xml"_s);
    {
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<HalvionData><Device");
    }
    rig.open(broken);
    QCOMPARE(rig.messages.shown.last().title, u"Error"_s);
    QCOMPARE(table.rowCount(), 4);
    QCOMPARE(rig.window->windowTitle(), u"site.xml[*] - "_s + title);
}

void TestSiteWindow::matchAfterASearch()
{
    WindowRig rig;
    // The Desk answers where the site says; a new Booster answers at the planned one's address;
    // the Evac and the Helm are not there; a Sentinel the site does not hold is.
    const QString fleet = rig.folder.filePath(u"fleet.json"_s);
    {
        QFile file(fleet);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonArray{QJsonObject{{u"kind"_s, u"Desk"_s},
                                                        {u"address"_s, u"127.0.42.1"_s}},
                                            QJsonObject{{u"kind"_s, u"Booster"_s},
                                                        {u"address"_s, u"127.0.42.2"_s},
                                                        {u"mac"_s, u"02:00:7f:00:2a:99"_s}},
                                            QJsonObject{{u"kind"_s, u"Sentinel"_s},
                                                        {u"address"_s, u"127.0.42.5"_s}}})
                           .toJson());
    }
    QVERIFY2(rig.startFleet({u"--fleet"_s, fleet}, 3), qPrintable(rig.simulator.output));
    rig.open(writeSite(rig.folder.path()));
    QVERIFY(rig.searchAnotherNetwork(u"127.0.42.0"_s, u"1-5"_s));
    DeviceTableModel &table = rig.table();
    QCOMPARE(table.rowCount(), 6);
    const QString desk = u"02:00:7f:00:2a:01"_s;
    QVERIFY(!table.isPlanned(rig.row(desk)));

    // The window shows the match by itself.
    SiteMatchDialog *dialog = rig.site().matchDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->match().unanswered.size(), 3);
    QCOMPARE(dialog->match().outside.size(), 2);
    QCOMPARE(dialog->match().replacements.size(), 1);
    auto *tree = formWidget<QTreeWidget>(*dialog, u"m_matchTree"_s);
    QCOMPARE(tree->topLevelItemCount(), 2); // planned, found outside the site

    // The new Booster takes the planned one's place, in one step: the Desk's input plays on it.
    QTreeWidgetItem *planned = tree->topLevelItem(0);
    QTreeWidgetItem *candidate = nullptr;
    for (int i = 0; i < planned->childCount(); ++i) {
        if (planned->child(i)->childCount() == 1)
            candidate = planned->child(i)->child(0);
    }
    QVERIFY(candidate);
    tree->setCurrentItem(candidate);
    auto *replace = formWidget<QPushButton>(*dialog, u"m_replaceButton"_s);
    QVERIFY(replace->isEnabled());
    replace->click();
    QCOMPARE(table.rowCount(), 5);
    QCOMPARE(
            table.record(rig.row(desk)).settingsOr<ModuleSettings>().inputs.at(0).settings.boosters,
            QStringList{u"02:00:7f:00:2a:99"_s});
    QVERIFY(rig.window->isWindowModified());

    // The Sentinel is added to the site.
    QTreeWidgetItem *outside = tree->topLevelItem(tree->topLevelItemCount() - 1);
    QCOMPARE(outside->childCount(), 1);
    tree->clearSelection();
    outside->child(0)->setSelected(true);
    formWidget<QPushButton>(*dialog, u"m_addToSiteButton"_s)->click();
    QVERIFY(dialog->match().outside.isEmpty());
    QCOMPARE(buildWorkList(table, false, {}).rows.size(), 5);
}

void TestSiteWindow::readBackInTheWindowLosesNothing()
{
    // The site sent from the window to the devices that answer, read back into a window that
    // knows them from a search only, and sent again: the common message, the Helm's settings, the
    // users' hashes and the configuration password's hash all come back.
    WindowRig rig;
    QVERIFY2(rig.startFleet({u"--device"_s, u"Desk@127.0.42.1"_s, u"--device"_s,
                             u"Helm@127.0.42.4:85.0"_s},
                            2),
             qPrintable(rig.simulator.output));
    rig.open(writeSite(rig.folder.path()));
    QVERIFY(rig.searchAnotherNetwork(u"127.0.42.0"_s, u"1-4"_s));
    if (SiteMatchDialog *dialog = rig.site().matchDialog())
        dialog->close();
    const auto copy = [&rig] {
        formWidget<QPushButton>(*rig.window, u"m_ok"_s)->click(); // on to the users page
        formWidget<QPushButton>(*rig.window, u"m_ok"_s)->click(); // "Copy config"
        QElapsedTimer clock;
        clock.start();
        while (rig.window->isBusy() && clock.elapsed() < 30000)
            QTest::qWait(20);
        formWidget<QPushButton>(*rig.window, u"m_backBut"_s)->click();
    };
    const auto held = [&rig](const QString &address) {
        QFile file(rig.folder.filePath(u"devices/%1/configuration.xml"_s.arg(address)));
        return file.open(QIODevice::ReadOnly) ? withoutCreationTime(file.readAll()) : QByteArray();
    };
    rig.messages.shown.clear();
    copy();
    // The two planned devices are told, never contacted; the two found took the site.
    const QString summary = rig.messages.shown.last().text;
    QVERIFY2(summary.contains(u"127.0.42.2"_s) && summary.contains(u"127.0.42.3"_s)
                     && !summary.contains(u"127.0.42.1"_s),
             qPrintable(summary));
    const QByteArray sent = held(u"127.0.42.1"_s);
    QVERIFY(sent.contains("<GlobalAlarm Text=\"Leave the building by the nearest exit\"/>"));
    QVERIFY(sent.contains("Name=\"PC\" ResponseWaitTime=\"48\""));
    QVERIFY(sent.contains(protection().toUtf8()));
    QCOMPARE(held(u"127.0.42.4"_s), sent);

    // A window that knows nothing of the site: closed, cleared, searched again.
    rig.site().closeSite();
    formWidget<QPushButton>(rig.window->devicesPage(), u"clearTableBut"_s)->click();
    QVERIFY(rig.window->commonMessage().message.string.isEmpty());
    QVERIFY(rig.searchAnotherNetwork(u"127.0.42.0"_s, u"1-4"_s));
    DeviceTableModel &table = rig.table();
    QCOMPARE(table.rowCount(), 2);
    const int desk = rig.row(u"02:00:7f:00:2a:01"_s);
    table.setConfigPassword(desk, u"site-pass"_s); // the devices now want the site's password
    QTableView *view = formWidget<QTableView>(rig.window->devicesPage(), u"table"_s);
    const std::unique_ptr<QMenu> menu
            = rig.window->contextMenuAt(view->visualRect(table.index(desk, 0)).center());
    QVERIFY(menu);
    QAction *download = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->text() == u"&Get device config"_s)
            download = action;
    }
    QVERIFY(download && download->isEnabled());
    QSignalSpy merged(&rig.window->operationsController(),
                      &OperationsController::downloadedConfigurationMerged);
    download->trigger();
    QVERIFY2(merged.wait(30000), qPrintable(rig.messages.texts().join(u" | "_s)));
    QCOMPARE(rig.window->commonMessage().message.string,
             u"Leave the building by the nearest exit"_s);
    QCOMPARE(table.record(rig.row(u"02:00:7f:00:2a:04"_s))
                     .settingsOr<ModuleSettings>()
                     .responseWaitTime,
             48);
    QCOMPARE(rig.site().heldConfigPassword(), textToStored(protection()));
    QVERIFY(!rig.site().protectionNote().isEmpty());

    // Sent again, nothing typed: what the devices hold is what they held.
    table.setConfigPassword(rig.row(u"02:00:7f:00:2a:04"_s), u"site-pass"_s);
    rig.messages.shown.clear();
    copy();
    QCOMPARE(rig.messages.shown.last().text, u"Copying completed"_s);
    // The same document, less the two devices that window never saw (the merge named them).
    QString expected = QString::fromUtf8(sent);
    static const QRegularExpression unseen(
            u"   <Device Type=\"(Booster|Evac)\"[^\\n]*(/>\\n|>\\n(      [^\\n]*\\n)*   </Device>\\n)"_s);
    expected.remove(unseen);
    QCOMPARE(QString::fromUtf8(held(u"127.0.42.1"_s)), expected);
    QCOMPARE(held(u"127.0.42.4"_s), held(u"127.0.42.1"_s));
    QVERIFY(held(u"127.0.42.1"_s).contains(protection().toUtf8()));
    QVERIFY(held(u"127.0.42.1"_s).contains("ResponseWaitTime=\"48\""));
    QVERIFY(held(u"127.0.42.1"_s)
                    .contains("<GlobalAlarm Text=\"Leave the building by the nearest exit\"/>"));
}

// Not a check: with HALVION_SCREENSHOT_PATH set, the README's picture of a planned site is taken
// beside it (site_planned.png): the demonstration site, ten of its fifteen devices answering.
void TestSiteWindow::plannedSiteScreenshot()
{
    const QString path = qEnvironmentVariable("HALVION_SCREENSHOT_PATH");
    if (path.isEmpty())
        QSKIP("HALVION_SCREENSHOT_PATH is not set");
    qApp->setStyleSheet(
            readStyleSheet(styleSheetResourceFor(QApplication::palette().color(QPalette::Window))));
    const QString fleets = QStringLiteral(HALVION_SOURCE_DIR "/tools/devsim/fleets");
    QFile fleetFile(fleets + u"/demo_installation.json"_s);
    QVERIFY(fleetFile.open(QIODevice::ReadOnly));
    const QJsonArray fleet = QJsonDocument::fromJson(fleetFile.readAll()).array();

    WindowRig rig;
    QString sitePath;
    {
        // The site prepared with every device at hand.
        QVERIFY2(rig.startFleet({u"--fleet"_s, fleets + u"/demo_installation.json"_s}, 15),
                 qPrintable(rig.simulator.output));
        QVERIFY(rig.searchAnotherNetwork(u"127.0.20.0"_s, u"1-15"_s));
        QCOMPARE(rig.table().rowCount(), 15);
        UsersModel users;
        AlarmMessage common;
        bool severalOutposts = false;
        const WorkList all = buildWorkList(rig.table(), false, {});
        QuickSetup::run(rig.table(), users, all.rowNumbers(), all, QuickSetup::Form::Test,
                        fleets + u"/demo_alarms"_s, {common, severalOutposts});
        DocumentSources sources;
        sources.table = &rig.table();
        sources.workList = all;
        sitePath = rig.folder.filePath(u"demo site.xml"_s);
        QFile site(sitePath);
        QVERIFY(site.open(QIODevice::WriteOnly));
        site.write(SiteFile::build(users, sources, sitePath).bytes);
    }
    rig.simulator.stop();
    rig.simulator.readyLines.clear();
    rig.table().clearDevices();
    const QString fewer = rig.folder.filePath(u"ten.json"_s);
    {
        QFile file(fewer);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QJsonArray ten;
        for (qsizetype i = 0; i < 10; ++i)
            ten.append(fleet.at(i));
        file.write(QJsonDocument(ten).toJson());
    }
    QVERIFY2(rig.startFleet({u"--fleet"_s, fewer}, 10), qPrintable(rig.simulator.output));
    rig.open(sitePath);
    QVERIFY(rig.searchAnotherNetwork(u"127.0.20.0"_s, u"1-15"_s));
    QCOMPARE(rig.table().rowCount(), 15);
    if (SiteMatchDialog *dialog = rig.site().matchDialog())
        dialog->close();
    QVERIFY(rig.window->grab().save(QFileInfo(path).dir().filePath(u"site_planned.png"_s)));
}

QTEST_MAIN(TestSiteWindow)
#include "tst_site_window.moc"
