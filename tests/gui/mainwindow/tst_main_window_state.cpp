// The main window's rules of when each command is on, without the window: a table, the users and
// the controllers' answers played by the test.
#include "core/devices/device_table_model.h"
#include "core/model/users_model.h"
#include "gui/mainwindow/main_window_state.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using Enums::DeviceType;

namespace {

struct Rig
{
    explicit Rig(bool updateCarried = true)
        : state(table, users,
                {[this] { return operating; }, [this] { return contacting; },
                 [this] { return measuring; }, updateCarried})
    { }

    void add(DeviceType kind, quint16 major, quint16 minor = 0)
    {
        DeviceIdentity identity;
        identity.kind = kind;
        identity.address = u"10.0.0.%1"_s.arg(table.rowCount() + 1);
        identity.mac = u"02:00:00:00:00:%1"_s.arg(table.rowCount() + 1, 2, 16, QChar(u'0'));
        identity.versionMajor = major;
        identity.versionMinor = minor;
        table.applyReport(identity);
    }

    DeviceTableModel table;
    UsersModel users;
    bool operating = false;
    bool contacting = false;
    bool measuring = false;
    MainWindowState state;
};

// The device commands as a word per command that is on, for the table's rows.
QStringList deviceCommands(const MainWindowState::Commands &on)
{
    QStringList names;
    if (on.network)
        names.append(u"network"_s);
    if (on.update)
        names.append(u"update"_s);
    if (on.measure)
        names.append(u"measure"_s);
    if (on.measureSound)
        names.append(u"sound"_s);
    if (on.measureLight)
        names.append(u"light"_s);
    return names;
}

} // namespace

class TestMainWindowState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deviceCommandsFollowTheTable_data();
    void deviceCommandsFollowTheTable();
    void rowsAloneLeaveTheDeviceCommands();
    void nextAndBackThroughTheUsersPage();
    void busyStateEndsWhenEveryPartHasEnded();
    void listenFailureStopsTheDeviceWork();
};

void TestMainWindowState::deviceCommandsFollowTheTable_data()
{
    QTest::addColumn<QList<int>>("kinds"); // DeviceType values
    QTest::addColumn<QList<int>>("versions"); // major * 10 + minor, one per row
    QTest::addColumn<bool>("carried");
    QTest::addColumn<bool>("measuring");
    QTest::addColumn<QStringList>("expected");
    const int helm = int(DeviceType::Helm);
    const int hub = int(DeviceType::Hub);
    QTest::newRow("empty table") << QList<int>{} << QList<int>{} << true << false << QStringList{};
    // A Helm is never judged: it neither needs the update nor has lines.
    QTest::newRow("Helm only") << QList<int>{helm} << QList<int>{790} << true << false
                               << QStringList{u"network"_s};
    QTest::newRow("current Hub") << QList<int>{hub} << QList<int>{850} << true << false
                                 << QStringList{u"network"_s};
    QTest::newRow("85.1 asks for the update") << QList<int>{hub} << QList<int>{851} << true << false
                                              << QStringList{u"network"_s, u"update"_s};
    QTest::newRow("a build without the software offers none")
            << QList<int>{hub} << QList<int>{840} << false << false << QStringList{u"network"_s};
    QTest::newRow("speaker lines")
            << QList<int>{int(DeviceType::BoosterM)} << QList<int>{850} << true << false
            << QStringList{u"network"_s, u"measure"_s, u"sound"_s};
    QTest::newRow("light lines") << QList<int>{int(DeviceType::Sentinel), hub}
                                 << QList<int>{850, 800} << true << false
                                 << QStringList{u"network"_s, u"update"_s, u"measure"_s,
                                                u"light"_s};
    // A measurement in progress: nothing else over the devices.
    QTest::newRow("measuring") << QList<int>{int(DeviceType::BoosterL)} << QList<int>{840} << true
                               << true << QStringList{};
}

void TestMainWindowState::deviceCommandsFollowTheTable()
{
    QFETCH(QList<int>, kinds);
    QFETCH(QList<int>, versions);
    QFETCH(bool, carried);
    QFETCH(bool, measuring);
    Rig rig(carried);
    for (int i = 0; i < kinds.size(); ++i)
        rig.add(DeviceType(kinds.at(i)), quint16(versions.at(i) / 10),
                quint16(versions.at(i) % 10));
    rig.measuring = measuring;
    QSignalSpy changed(&rig.state, &MainWindowState::commandsChanged);
    rig.state.operationsChanged();
    QVERIFY(!changed.isEmpty());
    QTEST(deviceCommands(rig.state.commands()), "expected");
    // The settings wizard and the quick setup follow the rows, the measurement aside.
    QCOMPARE(rig.state.commands().settingsWizard, !kinds.isEmpty());
    QCOMPARE(rig.state.commands().quickSetup, !kinds.isEmpty());
}

// Reports during a search add rows one by one; the commands over devices wait for the search's
// end (they walk the whole table), while "Next", the wizard and the quick setup follow at once.
void TestMainWindowState::rowsAloneLeaveTheDeviceCommands()
{
    Rig rig;
    QVERIFY(!rig.state.commands().next);
    rig.add(DeviceType::BoosterM, 84);
    const MainWindowState::Commands &on = rig.state.commands();
    QVERIFY(on.next);
    QVERIFY(on.settingsWizard);
    QVERIFY(on.quickSetup);
    QCOMPARE(deviceCommands(on), QStringList());
    rig.state.updateDeviceCommands();
    QCOMPARE(deviceCommands(on),
             (QStringList{u"network"_s, u"update"_s, u"measure"_s, u"sound"_s}));
    rig.table.clearDevices();
    QVERIFY(!on.next);
    QVERIFY(!on.settingsWizard);
    QVERIFY(!on.quickSetup);
}

// "Next" to the users page, "Copy config" held back for a device of the old protocol, and "Back"
// keeping it so until a busy state ends.
void TestMainWindowState::nextAndBackThroughTheUsersPage()
{
    Rig rig;
    rig.add(DeviceType::Evac, 85);
    rig.state.updateDeviceCommands();
    const MainWindowState::Commands &on = rig.state.commands();
    QVERIFY(!on.back);
    QVERIFY(!on.saveShown);

    rig.state.next(true);
    QCOMPARE(rig.state.page(), int(MainWindowState::usersPage));
    QVERIFY(rig.state.onLastPage());
    QVERIFY(!on.next); // the work list holds a device below version 80
    QVERIFY(on.back);
    QVERIFY(on.saveShown);
    QVERIFY(on.save);
    QVERIFY(!on.settingsWizard);
    QCOMPARE(deviceCommands(on), QStringList());

    rig.state.back();
    QCOMPARE(rig.state.page(), int(MainWindowState::devicesPage));
    QVERIFY(!on.saveShown);
    QVERIFY(!on.back);
    QVERIFY(on.settingsWizard);
    QVERIFY(!on.next); // kept
    QCOMPARE(deviceCommands(on), QStringList{u"network"_s});
    rig.state.setSearching(true);
    rig.state.setSearching(false);
    QVERIFY(on.next);

    // On the users page with a current work list; "Next" there starts the upload, the page stays.
    rig.state.next(false);
    QVERIFY(on.next);
    rig.state.next(false);
    QCOMPARE(rig.state.page(), int(MainWindowState::usersPage));
    QVERIFY(on.back);
    QVERIFY(on.saveShown);
}

// Busy while a search, an operation or a measurement runs; leaving it on the users page "Copy
// config" waits for the users and for the last device connection.
void TestMainWindowState::busyStateEndsWhenEveryPartHasEnded()
{
    Rig rig;
    rig.add(DeviceType::Hub, 85);
    rig.users.appendUser(u"admin"_s, u"pw"_s, u"1"_s, 1);
    rig.state.next(false);
    const MainWindowState::Commands &on = rig.state.commands();

    rig.operating = true;
    rig.state.operationsChanged();
    QVERIFY(rig.state.isBusy());
    QVERIFY(!on.devicesPage);
    QVERIFY(!on.usersPage);
    QVERIFY(!on.next);
    QVERIFY(!on.back);
    QVERIFY(on.saveShown);
    QVERIFY(!on.save);
    rig.state.setSearching(true);
    rig.operating = false;
    rig.state.operationsChanged();
    QVERIFY(rig.state.isBusy()); // the search still runs
    rig.contacting = true;
    rig.state.setSearching(false);
    QVERIFY(!rig.state.isBusy());
    QVERIFY(on.usersPage);
    QVERIFY(on.back);
    QVERIFY(on.save);
    QVERIFY(!on.next); // a device connection is still pending

    rig.contacting = false;
    rig.measuring = true;
    rig.state.operationsChanged();
    rig.measuring = false;
    rig.state.operationsChanged();
    QVERIFY(on.next);
}

void TestMainWindowState::listenFailureStopsTheDeviceWork()
{
    Rig rig;
    rig.add(DeviceType::Hub, 85);
    rig.state.listenFailed();
    const MainWindowState::Commands &on = rig.state.commands();
    QVERIFY(!on.devicesPage);
    QVERIFY(!on.next);
    QVERIFY(!on.back);
}

QTEST_GUILESS_MAIN(TestMainWindowState)
#include "tst_main_window_state.moc"
