// What the window tells at the end of a search it could not trust in full, against the simulator
// on loopback (block 127.0.39.0/24): answers it could not read, in the status line; two hosts
// announcing one MAC, marked, warned of, and refused before anything is sent.
#include "support/form_widget.h"
#include "support/scripted_files.h"
#include "support/scripted_messages.h"
#include "support/simulator_process.h"
#include "support/test_keys.h"

#include "core/devices/device_table_model.h"
#include "core/wire/run_keys.h"
#include "gui/mainwindow/devices_page.h"
#include "gui/mainwindow/main_window.h"
#include "gui/network/network_dialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace DeviceTable;

// Runs a real main window and a simulator process together on loopback and checks what the user is
// told after a search. The window comes first, since the simulator has to be given its
// configuration port; the search is then driven through the window's own buttons and dialog.
// Messages go into a scripted recorder shared by the fixture, so the test can compare their texts
// and empties it between stages.
class TestMainWindowSearch : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    ScriptedMessages m_messages;
    ScriptedFiles m_files;
    // The window gets plain pointers to these members, so they have to outlive it; each window is
    // local to its test function and is gone before the fixture.
    RunKeys m_keys{testKeys(0), QByteArray(32, 'k')};

    std::unique_ptr<MainDlg> makeWindow()
    {
        MainWindowOptions options;
        // With port 0 the system picks a free one, so the test has to read the real number back
        // through configurationPort().
        options.configurationPort = 0;
        options.timing = {1500, 20, 100, 1500, 30, 10};
        options.bindAddress = QHostAddress(QHostAddress::LocalHost);
        options.messages = &m_messages;
        options.files = &m_files;
        options.keys = &m_keys;
        auto window = std::make_unique<MainDlg>(options);
        window->show();
        return window;
    }

    // "&Another network" over 127.0.39.1-3, then the search and its key exchange to their end.
    static bool searchRange(MainDlg &window)
    {
        // Queued before the click below, because a modal dialog holds the click until it closes;
        // the timer fires in the dialog's event loop and fills it in from there.
        QTimer::singleShot(0, &window, [] {
            auto *dialog = qobject_cast<NetworkScanDlg *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialog->findChild<QLineEdit *>(u"m_netEdit"_s)->setText(u"127.0.39.0"_s);
            dialog->findChild<QLineEdit *>(u"m_rangeEdit"_s)->setText(u"1-3"_s);
            dialog->findChild<QPushButton *>(u"m_ok"_s)->click();
        });
        formWidget<QPushButton>(window.devicesPage(), u"anotherNetworkBut"_s)->click();
        // Both conditions are needed to see the end, as the busy state and the searching dialog
        // are separate signs. The result is false if 30 seconds pass first.
        return QTest::qWaitFor(
                [&window] { return !window.isBusy() && !window.searchingDialog().isVisible(); },
                30000);
    }

private Q_SLOTS:
    void init()
    {
        chooseDeviceTypeNames(u"en_US"_s);
        m_messages.shown.clear();
    }

    void searchEndTellsWhatItCouldNotTrust()
    {
        const std::unique_ptr<MainDlg> window = makeWindow();
        SimulatorProcess simulator;
        simulator.setConfiguratorPort(window->configurationPort());
        QVERIFY2(simulator.start({u"--fast"_s, u"--device"_s, u"Hub@127.0.39.1"_s, u"--device"_s,
                                  u"Hub@127.0.39.2"_s, u"--device"_s, u"Evac@127.0.39.3"_s,
                                  u"--fault"_s, u"127.0.39.2:sharedMac=127.0.39.1"_s, u"--fault"_s,
                                  u"127.0.39.3:announcement=cborLength"_s},
                                 3),
                 qPrintable(simulator.output));
        QVERIFY(searchRange(*window));

        const DeviceTableModel &table = window->deviceTable();
        // Three devices run but two rows are expected: .1 and .2 stay separate although they share
        // a MAC, and the unreadable .3 gets no row.
        QCOMPARE(table.rowCount(), 2);
        QCOMPARE(window->statusBar().currentMessage(),
                 u"The search did not list every device that answered: announcements that could "
                 "not be read came from 1 address(es): 127.0.39.3."_s);
        const QString mac = u"02:00:7f:00:27:01"_s;
        QCOMPARE(m_messages.texts(),
                 QStringList{u"More than one device announces the same MAC address. Nothing is "
                             "sent by MAC address to these devices until only one announces it:\n"
                             "%1 is announced from 127.0.39.1, 127.0.39.2"_s.arg(mac)});
        QTableView *view = window->devicesPage().table();
        // Both rows must carry the mark, not just the second host to announce the MAC.
        for (int row = 0; row < 2; ++row) {
            QCOMPARE(view->model()->index(row, MacColumn).data(Qt::ToolTipRole).toString(),
                     u"The MAC address %1 is announced from 127.0.39.1, 127.0.39.2"_s.arg(mac));
        }

        // Nothing of a configuration goes out while the MAC names two hosts.
        m_messages.shown.clear();
        formWidget<QPushButton>(*window, u"m_ok"_s)->click();
        QCOMPARE(window->currentPage(), 0);
        // Exactly one, because the search's own warning was cleared before the click.
        QCOMPARE(m_messages.shown.size(), 1);
        QVERIFY2(m_messages.shown.first().text.startsWith(
                         u"Two devices have the MAC address %1: "_s.arg(mac)),
                 qPrintable(m_messages.shown.first().text));
    }
};

QTEST_MAIN(TestMainWindowSearch)
#include "tst_main_window_search.moc"
