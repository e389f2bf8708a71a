#include "support/scripted_files.h"
#include "support/scripted_messages.h"
#include "support/test_keys.h"
#include "support/text_fit.h"

#include "core/common/device_kinds.h"
#include "core/devices/device_table_model.h"
#include "core/devices/work_list.h"
#include "core/model/alarm_input.h"
#include "core/model/users_model.h"
#include "core/operations/operation.h"
#include "core/platform/translation_manager.h"
#include "core/wire/run_keys.h"
#include "gui/app/my_proxy_style.h"
#include "gui/app/style_sheet.h"
#include "gui/archiver/extract_software_window.h"
#include "gui/dhcp/dhcp_dialog.h"
#include "gui/editors/settings_wizard_window.h"
#include "gui/mainwindow/main_window.h"
#include "gui/network/network_dialogs.h"
#include "gui/operations/measure_link_dlg.h"
#include "gui/operations/multi_progress_dialog.h"
#include "gui/scanner/scanner_window.h"
#include "gui/widgets/desk_select_dialog.h"
#include "gui/widgets/file_or_text_dlg.h"

#include <QApplication>
#include <QNetworkAddressEntry>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using Enums::DeviceType;

// Every window and dialog of the program, in English and in Russian, with the program's style
// sheet: no button, label, header or cell text is cut off at the size the window opens with.
class TestTextsFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void windows_data();
    void windows();

private:
    // Shows the window as it opens and lists what does not fit.
    static QStringList check(QWidget *window);

    TranslationManager m_translations;
};

namespace {

// A device of every kind, with names and versions as long as they come.
void fillTable(DeviceTableModel &table)
{
    int host = 1;
    for (int kind = 1; kind < int(DeviceType::MaxValue); ++kind) {
        for (int copy = 0; copy < 2; ++copy, ++host) {
            DeviceIdentity identity;
            identity.kind = DeviceType(kind);
            identity.address = u"192.168.100.%1"_s.arg(100 + host);
            identity.mac = u"02:00:00:00:01:%1"_s.arg(host, 2, 16, QChar(u'0'));
            identity.serial = u"SN%1"_s.arg(100000 + host);
            identity.name = u"Zone %1 device"_s.arg(host);
            identity.versionMajor = 85;
            identity.versionMinor = 10;
            identity.configHash = u"ffffffffffffffffffffffffffffffff"_s;
            table.applyReport(identity);
        }
    }
}

} // namespace

void TestTextsFit::initTestCase()
{
    QApplication::setStyle(new MyProxyStyle);
    qApp->setStyleSheet(
            readStyleSheet(styleSheetResourceFor(QApplication::palette().color(QPalette::Window))));
    m_translations.scanDirectory(u":/i18n"_s);
    QVERIFY(m_translations.locales().contains(u"ru"_s));
}

void TestTextsFit::cleanupTestCase()
{
    m_translations.setLocale(u"en"_s);
}

QStringList TestTextsFit::check(QWidget *window)
{
    window->show();
    QCoreApplication::processEvents();
    QStringList found = TextFit::textsThatDoNotFit(window);
    window->hide();
    return found;
}

void TestTextsFit::windows_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << u"en"_s;
    QTest::newRow("Russian") << u"ru"_s;
}

void TestTextsFit::windows()
{
    QFETCH(QString, language);
    QVERIFY(m_translations.setLocale(language));
    chooseDeviceTypeNames(language == u"ru"_s ? u"ru_RU"_s : u"en_US"_s);

    ScriptedMessages messages;
    ScriptedFiles files;
    RunKeys keys{testKeys(0), QByteArray(32, 'k')};
    MainWindowOptions options;
    options.configurationPort = 0;
    options.bindAddress = QHostAddress(QHostAddress::LocalHost);
    options.messages = &messages;
    options.files = &files;
    options.keys = &keys;
    options.language = language;
    MainDlg window(options);
    // The window's own device-name choice follows the system; the test's choice holds.
    chooseDeviceTypeNames(language == u"ru"_s ? u"ru_RU"_s : u"en_US"_s);
    fillTable(window.deviceTable());
    window.users().appendUser(u"operator"_s, u"pw"_s, u"1"_s, 1);

    QStringList findings;
    const auto add = [&findings](const QString &where, const QStringList &found) {
        for (const QString &line : found)
            findings.append(where + u": "_s + line);
    };
    // Every button of the row shown, as on the users page (the save button shows there).
    window.show();
    for (QPushButton *button : window.findChildren<QPushButton *>())
        button->setEnabled(true);
    add(u"devices page"_s, check(&window));
    // The users page, past the row checks with a device that needs no settings.
    WorkList everyRow = buildWorkList(window.deviceTable(), false, {});
    DeviceTableModel otherTable;
    fillTable(otherTable);
    window.deviceTable().clearDevices();
    DeviceIdentity hub;
    hub.kind = DeviceType::Hub;
    hub.address = u"192.168.100.1"_s;
    hub.versionMajor = 85;
    hub.mac = u"02:00:00:00:02:01"_s;
    hub.serial = u"SN1"_s;
    hub.name = u"Hub"_s;
    window.deviceTable().applyReport(hub);
    window.findChild<QPushButton *>(u"m_ok"_s)->setEnabled(true);
    window.findChild<QPushButton *>(u"m_ok"_s)->click();
    QVERIFY2(window.currentPage() == 1, qPrintable(messages.texts().join(u'|')));
    add(u"users page"_s, check(&window));

    window.searchingDialog().setModal(false);
    add(u"searching"_s, check(&window.searchingDialog()));

    everyRow = buildWorkList(otherTable, false, {});
    {
        MeasureLinkDlg sound(otherTable, everyRow, true, messages);
        add(u"measure sound"_s, check(&sound));
        MeasureLinkDlg light(otherTable, everyRow, false, messages);
        add(u"measure light"_s, check(&light));
    }
    {
        DHCPDlg dhcp(
                window.dhcpServerSlot(), [] { return std::optional<QNetworkAddressEntry>(); },
                messages);
        add(u"DHCP"_s, check(&dhcp));
    }
    {
        NetworkDlg network(2, true, messages);
        add(u"network"_s, check(&network));
        QString lastNetwork;
        QString lastRange;
        NetworkScanDlg scan(lastNetwork, lastRange, messages);
        add(u"another network"_s, check(&scan));
    }
    {
        ScannerWindow scanner(&messages);
        add(u"scanner"_s, check(&scanner));
    }
    {
        ExtractSoftwareWindow archiver(std::nullopt, &messages, &files);
        add(u"archiver"_s, check(&archiver));
    }
    {
        MultiProgressDialog progress(OperationTexts::updateDialogTitle(), 3);
        add(u"progress"_s, check(&progress));
    }
    {
        DeskSelectDialog desks(otherTable, everyRow, [](DeviceType) { return true; });
        add(u"desk choice"_s, check(&desks));
    }
    {
        FileOrTextDlg message(AlarmMessage{}, true, messages, files);
        add(u"alarm message"_s, check(&message));
    }
    {
        // The settings wizard on the largest editor (an Outpost's) and on a kind it cannot edit,
        // the last page of its list.
        window.deviceTable().clearDevices();
        fillTable(window.deviceTable());
        const DeviceTableModel &table = window.deviceTable();
        int outpost = -1;
        int helm = -1;
        for (int row = 0; row < table.rowCount(); ++row) {
            if (outpost < 0 && table.kindOf(row) == DeviceType::Outpost)
                outpost = row;
            if (helm < 0 && table.kindOf(row) == DeviceType::Helm)
                helm = row;
        }
        auto *editing = new SettingsWizardWindow(window.editorsController(), nullptr,
                                                 {outpost, helm}, &window);
        add(u"settings wizard"_s, check(editing));
        delete editing;
        auto *unsupported
                = new SettingsWizardWindow(window.editorsController(), nullptr, {helm}, &window);
        add(u"settings wizard, unsupported kind"_s, check(unsupported));
        delete unsupported;
    }
    QVERIFY2(findings.isEmpty(), qPrintable(u"\n"_s + findings.join(u'\n')));
}

QTEST_MAIN(TestTextsFit)
#include "tst_texts_fit.moc"
