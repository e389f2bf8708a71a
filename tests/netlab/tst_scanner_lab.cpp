// Runs only inside the lab run_in_sweep_lab.sh makes: the scanner window sweeps 10.81.0.0/24 on
// br0, where a Desk on side A and a Hub on side B both claim 10.81.0.30 (different MACs), and a
// web host answers at .10. Which of the two gets this side's packets for .30 is steered through
// the neighbour table, as the race between two such hosts decides it on a real network.
#include "support/scripted_messages.h"
#include "support/stall_watch.h"
#include "support/sweep_lab.h"
#include "support/test_keys.h"

#include "core/discovery/finder.h"
#include "core/discovery/scanner_models.h"
#include "core/link/device_link.h"
#include "core/wire/announcement.h"
#include "core/wire/run_keys.h"
#include "gui/scanner/scanner_controller.h"
#include "gui/scanner/scanner_window.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace Qt::StringLiterals;
using Side = SweepLab::Side;
using Scanner::DeviceTableModel;

namespace {

const QString conflicted = u"10.81.0.30"_s;
const QString deskMac = u"02:00:00:00:30:0A"_s;
const QString hubMac = u"02:00:00:00:30:0B"_s;

QStringList describe(const QList<Finder::DeviceInfo> &devices)
{
    QStringList lines;
    for (const Finder::DeviceInfo &device : devices)
        lines.append(u"%1 %2 %3"_s.arg(device.address, device.deviceType, device.macAddress));
    return lines;
}

} // namespace

class TestScannerLab : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void conflictHistoryResetAndResolve();

private:
    // Steers .30 to one side, then waits for a whole sweep that began after that; its list.
    QList<Finder::DeviceInfo> sweepWith(const QString &mac);
    QList<Finder::DeviceInfo> nextWholeSweep();
    template<typename Widget> Widget *child(const QWidget &parent, const QString &name) const
    {
        return parent.findChild<Widget *>(name);
    }

    QTemporaryDir m_folder;
    std::unique_ptr<QProcess> m_sideA;
    std::unique_ptr<QProcess> m_sideB;
    QString m_macA;
    QString m_macB;
    std::unique_ptr<DeviceLink> m_link;
    ScriptedMessages m_messages;
    RunKeys m_keys{testKeys(0), QByteArray(32, 'k')};
    std::unique_ptr<ScannerController> m_scanner;
};

void TestScannerLab::initTestCase()
{
    if (!SweepLab::available())
        QSKIP("not inside the sweep lab (run through run_in_sweep_lab.sh)");
    QVERIFY(SweepLab::addAddress(Side::A, conflicted));
    QVERIFY(SweepLab::addAddress(Side::A, u"10.81.0.10"_s));
    QVERIFY(SweepLab::addAddress(Side::B, conflicted));
    m_macA = SweepLab::macOf(Side::A);
    m_macB = SweepLab::macOf(Side::B);
    QVERIFY(!m_macA.isEmpty() && !m_macB.isEmpty());

    const auto fleet = [this](const QString &name, const QString &kind, const QString &mac) {
        QFile file(m_folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(u"[{\"kind\": \"%1\", \"address\": \"%2\", \"mac\": \"%3\"}]"_s
                           .arg(kind, conflicted, mac.toLower())
                           .toUtf8());
        return file.fileName();
    };
    QString error;
    m_sideA = SweepLab::startSimulator(Side::A,
                                       {u"--fleet"_s, fleet(u"a.json"_s, u"Desk"_s, deskMac),
                                        u"--web-host"_s, u"10.81.0.10"_s},
                                       1, &error);
    QVERIFY2(m_sideA, qPrintable(error));
    m_sideB = SweepLab::startSimulator(
            Side::B, {u"--fleet"_s, fleet(u"b.json"_s, u"Hub"_s, hubMac)}, 1, &error);
    QVERIFY2(m_sideB, qPrintable(error));

    m_link = std::make_unique<DeviceLink>(Announcement::configuratorPort);
    QVERIFY2(m_link->listenForAnnouncements(&error), qPrintable(error));
    m_scanner = std::make_unique<ScannerController>(
            m_keys, &m_messages, [] { return false; }, nullptr);
    connect(m_link.get(), &DeviceLink::arrival, m_scanner.get(),
            &ScannerController::handleDeviceReply);
}

void TestScannerLab::cleanupTestCase()
{
    m_scanner.reset();
    for (QProcess *process : {m_sideA.get(), m_sideB.get()}) {
        if (process)
            SweepLab::stop(*process);
    }
}

QList<Finder::DeviceInfo> TestScannerLab::nextWholeSweep()
{
    Finder &finder = m_scanner->window().finder();
    QSignalSpy started(&finder, &Finder::sweepStarted);
    if (!started.wait(10000))
        return {};
    QSignalSpy published(&finder, &Finder::devicesChanged);
    if (!published.wait(20000))
        return {};
    return published.first().first().value<QList<Finder::DeviceInfo>>();
}

QList<Finder::DeviceInfo> TestScannerLab::sweepWith(const QString &mac)
{
    if (!SweepLab::pin(conflicted, mac))
        return {};
    return nextWholeSweep();
}

void TestScannerLab::conflictHistoryResetAndResolve()
{
    ScannerWindow &window = m_scanner->window();
    const DeviceTableModel &model = window.model();
    window.show();

    // The lab's interface is offered by its name and address; the sweep runs on it.
    auto *interfaces = child<QComboBox>(window, u"m_interfaceCombo"_s);
    window.reloadInterfacesClicked();
    const int bridge = interfaces->findData(u"br0"_s);
    QVERIFY(bridge >= 0);
    QCOMPARE(interfaces->itemText(bridge), u"br0 (10.81.0.1)"_s);
    interfaces->setCurrentIndex(bridge);
    child<QSpinBox>(window, u"m_searchTimeSpin"_s)->setValue(1);

    // The window's event loop goes on while the sweeps run on their thread.
    QElapsedTimer sinceBeat;
    qint64 longestGap = 0;
    QTimer heartbeat;
    heartbeat.setInterval(10);
    connect(&heartbeat, &QTimer::timeout, this,
            [&] { longestGap = std::max(longestGap, sinceBeat.restart()); });
    sinceBeat.start();
    heartbeat.start();

    QVERIFY(SweepLab::pin(conflicted, m_macA));
    child<QPushButton>(window, u"m_startButton"_s)->click();
    QList<Finder::DeviceInfo> devices = nextWholeSweep();
    QVERIFY(describe(devices).contains(u"10.81.0.30 Desk "_s + deskMac));
    QVERIFY(describe(devices).contains(u"10.81.0.10 UNKNOWN 10.81.0.10"_s));
    QVERIFY(!model.isInConflict(conflicted));

    // The other one gets the address: a conflict, listed with both devices.
    QSignalSpy conflicts(&window.finder(), &Finder::conflictsChanged);
    devices = sweepWith(m_macB);
    QVERIFY(describe(devices).contains(u"10.81.0.30 Hub "_s + hubMac));
    QVERIFY(model.isInConflict(conflicted));
    QCOMPARE(describe(conflicts.last().first().value<QList<Finder::DeviceInfo>>()),
             (QStringList{u"10.81.0.30 Desk "_s + deskMac, u"10.81.0.30 Hub "_s + hubMac}));

    // Only one answers again: the conflict stays listed.
    devices = sweepWith(m_macA);
    QVERIFY(describe(devices).contains(u"10.81.0.30 Desk "_s + deskMac));
    QVERIFY(model.isInConflict(conflicted));
    // "Reset conflicts" forgets it, and a sweep that sees one of them again shows none.
    child<QPushButton>(window, u"m_resetConflictsButton"_s)->click();
    QVERIFY(!model.isInConflict(conflicted));
    devices = sweepWith(m_macA);
    QVERIFY(!model.isInConflict(conflicted));
    devices = sweepWith(m_macB);
    QVERIFY(model.isInConflict(conflicted));

    // Resolve: the Hub (which gets the packets now) moves to an address nobody answered on.
    auto *table = child<QTableView>(window, u"m_table"_s);
    int row = -1;
    for (int i = 0; i < table->model()->rowCount(); ++i) {
        if (table->model()->index(i, DeviceTableModel::AddressColumn).data().toString()
            == conflicted)
            row = i;
    }
    QVERIFY(row >= 0);
    table->selectRow(row);
    window.contextMenuClicked(table->visualRect(table->model()->index(row, 0)).center());
    QVERIFY(window.resolveAction().isEnabled());
    window.resolveAction().trigger();
    window.contextMenu().close();
    auto *candidates = window.resolveDialog().findChild<QComboBox *>(u"m_candidateCombo"_s);
    QVERIFY(candidates->findText(u"10.81.0.99"_s) >= 0);
    QCOMPARE(candidates->findText(conflicted), -1);
    QCOMPARE(candidates->findText(u"10.81.0.10"_s), -1);
    candidates->setCurrentIndex(candidates->findText(u"10.81.0.99"_s));
    m_messages.shown.clear();
    m_messages.setNextAnswer(MessageService::Button::Yes);
    std::optional<StallWatch> stalls(std::in_place);
    window.resolveDialog().findChild<QPushButton *>(u"m_saveButton"_s)->click();
    QVERIFY(window.isChangingAddress());
    QTRY_VERIFY_WITH_TIMEOUT(!window.resolveDialog().isVisible(), 30000);
    // The change runs from the window thread's events: no step of it waits there in place.
    QVERIFY2(stalls->longestBlockedMs() < StallWatch::blockedLimitMs,
             qPrintable(u"the window thread waited %1 ms"_s.arg(stalls->longestBlockedMs())));
    stalls.reset();
    QCOMPARE(m_messages.texts().size(), 1); // the question only: no failure
    QVERIFY(!model.isInConflict(conflicted));

    // The Hub took the new address once the configurator hung up; .30 is the Desk's alone.
    QString moved;
    QElapsedTimer clock;
    clock.start();
    while (moved.isEmpty() && clock.elapsed() < 10000) {
        QTest::qWait(50);
        while (m_sideB->canReadLine()) {
            const QString line = QString::fromUtf8(m_sideB->readLine()).trimmed();
            if (line.startsWith(u"moved"_s))
                moved = line;
        }
    }
    QCOMPARE(moved, u"moved 10.81.0.30 10.81.0.99"_s);
    QVERIFY(SweepLab::unpin(conflicted));
    devices = nextWholeSweep();
    if (!describe(devices).contains(u"10.81.0.99 Hub "_s + hubMac))
        devices = nextWholeSweep(); // the Hub's report may have missed the sweep it moved in
    QVERIFY2(describe(devices).contains(u"10.81.0.30 Desk "_s + deskMac),
             qPrintable(describe(devices).join(u", ")));
    QVERIFY2(describe(devices).contains(u"10.81.0.99 Hub "_s + hubMac),
             qPrintable(describe(devices).join(u", ")));
    QVERIFY(!model.isInConflict(conflicted));
    QVERIFY(!model.isInConflict(u"10.81.0.99"_s));

    child<QPushButton>(window, u"m_startButton"_s)->click();
    heartbeat.stop();
    // A sweep lasts half a second at least; a window that waited for one would have stood still
    // that long.
    QVERIFY2(longestGap < 400, qPrintable(QString::number(longestGap)));
}

QTEST_MAIN(TestScannerLab)
#include "tst_scanner_lab.moc"
