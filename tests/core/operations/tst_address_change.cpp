/*
 * Drives one AddressChanger against simulated devices on loopback, and checks both what it reports
 * and what the devices stored. initTestCase starts the devices once, most of them with a fault of
 * their own, and the later tests pick them by address. A change begins with start() and ends with
 * the finished signal, which carries the result for refusals, failures and successes alike. The
 * changer, its keys and the flag for a running operation are shared by the tests, so a test that
 * alters the keys or the flag has to restore them.
 */
#include "support/simulator_process.h"
#include "support/stall_watch.h"
#include "support/test_keys.h"

#include "core/operations/address_change.h"
#include "core/wire/run_keys.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

using namespace Qt::StringLiterals;

// The scanner window's address change against simulated devices (blocks 127.0.29.0/24 and
// 127.0.34.0/24).
class TestAddressChange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void refusedBeforeConnecting_data();
    void refusedBeforeConnecting();
    void refusedWhileKeysAreMade();
    void againstDevices_data();
    void againstDevices();
    void prefixAboveThirtyTwoIsSentAs24();

private:
    // Reads what the simulated device saved under the folder given as --state-dir, in a subfolder
    // named by its address without the port. A file that can't be opened or parsed gives an empty
    // object, so the comparisons fail on empty strings.
    QJsonObject networkOf(const QString &address) const
    {
        QFile file(m_folder.filePath(u"%1/state.json"_s.arg(address)));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object().value(u"network"_s).toObject();
    }

    // Declared before the simulator because members are destroyed in reverse order: the simulator
    // goes first, and then the folder it writes to.
    QTemporaryDir m_folder;
    SimulatorProcess m_simulator;
    // Has to stand before m_changer, which is constructed with it. A test swaps the content in
    // place and expects the changer to notice.
    RunKeys m_keys{testKeys(0), QByteArray(32, 'k')};
    bool m_operationRunning = false;
    // The function reads the flag whenever the changer asks, so a test can set it long after
    // construction.
    AddressChanger m_changer{m_keys, [this] {
                                 return m_operationRunning;
                             }};

    // Runs a change to its end while measuring how long the event loop ever stood still.
    AddressChanger::Result change(const QString &from, const QString &to, quint32 prefix,
                                  qint64 *longestBlockedMs = nullptr,
                                  qint64 *longestBusyMs = nullptr)
    {
        // The spy must exist before start(), and wait() looks for a signal that comes after it is
        // called. This works because the result is told from the event loop and not from within
        // start().
        QSignalSpy finished(&m_changer, &AddressChanger::finished);
        const StallWatch stalls;
        // When nothing arrives within 30 s, the caller gets a failure with a text of its own, and
        // the two measured values stay as they were.
        if (!m_changer.start(from, to, prefix) || !finished.wait(30000))
            return {false, u"did not finish"_s, from, to};
        if (longestBlockedMs)
            *longestBlockedMs = stalls.longestBlockedMs();
        if (longestBusyMs)
            *longestBusyMs = stalls.longestBusyMs();
        return finished.first().first().value<AddressChanger::Result>();
    }
};

void TestAddressChange::initTestCase()
{
    // A trickled reply must not be taken for silence on a loaded machine; the silent device
    // shows the slice all the same.
    AddressChanger::Timing timing;
    timing.replySliceMs = 1000;
    m_changer.setTiming(timing);
    const QStringList devices{
            u"Booster@127.0.29.1"_s, u"Booster@127.0.29.2"_s, u"Booster@127.0.29.3"_s,
            u"Booster@127.0.29.4"_s, u"Booster@127.0.29.5"_s, u"Booster@127.0.29.6"_s,
            u"Booster@127.0.29.7"_s, u"Helm@127.0.29.8:85"_s, u"Booster@127.0.34.1"_s,
            u"Booster@127.0.34.2"_s, u"Booster@127.0.34.3"_s, u"Booster@127.0.34.4"_s,
            u"Booster@127.0.34.5"_s};
    QStringList arguments{u"--fast"_s,
                          u"--state-dir"_s,
                          m_folder.path(),
                          u"--fault"_s,
                          u"127.0.29.2:silent"_s,
                          u"--fault"_s,
                          u"127.0.29.3:refuse=SetupNetwork/Wrong parameters"_s,
                          u"--fault"_s,
                          u"127.0.29.4:setupReports=7"_s,
                          u"--fault"_s,
                          u"127.0.29.5:setupReports=8"_s,
                          u"--fault"_s,
                          u"127.0.29.6:garbage"_s,
                          u"--fault"_s,
                          u"127.0.29.7:wrongIdentifiers"_s,
                          u"--fault"_s,
                          u"127.0.34.1:trickle=1"_s,
                          u"--fault"_s,
                          u"127.0.34.2:closeAfterReply"_s,
                          u"--fault"_s,
                          u"127.0.34.3:handshakeKey=empty"_s,
                          u"--fault"_s,
                          u"127.0.34.4:takeAndClose"_s,
                          u"--fault"_s,
                          u"127.0.34.5:answerTwice"_s};
    for (const QString &device : devices)
        arguments << u"--device"_s << device;
    // If the devices don't start, Qt Test runs none of the tests below, and the simulator's output
    // is the only clue to the reason.
    QVERIFY2(m_simulator.start(arguments, int(devices.size())), qPrintable(m_simulator.output));
}

void TestAddressChange::refusedBeforeConnecting_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("operationRunning");
    QTest::addColumn<QString>("error");
    // Just one thing is wrong in each row, so the error text shows which rule refused the change.
    QTest::newRow("old empty") << QString() << u"10.0.0.2"_s << false << u"Address is empty"_s;
    QTest::newRow("new empty") << u"127.0.29.1"_s << QString() << false << u"Address is empty"_s;
    QTest::newRow("IPv6") << u"127.0.29.1"_s << u"fe80::1"_s << false
                          << u"Only IPv4 addresses are supported"_s;
    // A host name is refused like IPv6: the old address has to be written as an IPv4 address.
    QTest::newRow("not an address") << u"device.local"_s << u"10.0.0.2"_s << false
                                    << u"Only IPv4 addresses are supported"_s;
    QTest::newRow("same") << u"127.0.29.1"_s << u"127.0.29.1"_s << false
                          << u"Old and new addresses are the same"_s;
    QTest::newRow("operation running") << u"127.0.29.1"_s << u"10.0.0.2"_s << true
                                       << u"Another network operation is in progress"_s;
}

void TestAddressChange::refusedBeforeConnecting()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, operationRunning);
    QFETCH(QString, error);
    m_operationRunning = operationRunning;
    QSignalSpy finished(&m_changer, &AddressChanger::finished);
    // start() returns true for a change that will be refused too; the refusal comes as a result
    // with success false.
    QVERIFY(m_changer.start(from, to, 24));
    // Told from the event loop even when refused at once.
    QCOMPARE(finished.count(), 0);
    QVERIFY(finished.wait(1000));
    // The changer is shared, so a flag left set would refuse the changes of the later tests.
    m_operationRunning = false;
    const auto result = finished.first().first().value<AddressChanger::Result>();
    QVERIFY(!result.success);
    QCOMPARE(result.error, error);
}

void TestAddressChange::refusedWhileKeysAreMade()
{
    // Nothing is sent to a device before this run's keys exist: no handshake with an empty key.
    RunKeys ready = std::exchange(m_keys, RunKeys::pending());
    QSignalSpy finished(&m_changer, &AddressChanger::finished);
    QVERIFY(m_changer.start(u"127.0.29.1"_s, u"127.0.29.50"_s, 24));
    QVERIFY(finished.wait(1000));
    // Restored before the result is judged, since a failing check leaves the test at once and
    // later tests need the real keys.
    m_keys = std::move(ready);
    const auto result = finished.first().first().value<AddressChanger::Result>();
    QVERIFY(!result.success);
    // The expected text comes from a new pending object, because m_keys holds the finished keys
    // again by now.
    QCOMPARE(result.error, RunKeys::pending().refusalText());
}

void TestAddressChange::againstDevices_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("error"); // empty: success
    QTest::newRow("success") << u"127.0.29.1"_s << QString();
    // The simulator runs this one on port 85, but the changer is given the address alone and has
    // to find the port itself.
    QTest::newRow("Helm on its own port") << u"127.0.29.8"_s << QString();
    QTest::newRow("identifiers are not judged here") << u"127.0.29.7"_s << QString();
    // This row and the next hold the limit from both sides: 7 intermediate reports still succeed
    // and 8 fail.
    QTest::newRow("seven reports are accepted") << u"127.0.29.4"_s << QString();
    QTest::newRow("eight are too many")
            << u"127.0.29.5"_s << u"Unexpected amount of intermediate responses from device"_s;
    QTest::newRow("silent") << u"127.0.29.2"_s << u"No response from device 127.0.29.2"_s;
    QTest::newRow("refused with a reason") << u"127.0.29.3"_s << u"Wrong parameters"_s;
    QTest::newRow("garbage") << u"127.0.29.6"_s << u"Device responded in unknown format"_s;
    QTest::newRow("trickles its replies") << u"127.0.34.1"_s << QString();
    QTest::newRow("answers twice") << u"127.0.34.5"_s << QString();
    // Closed after the handshake reply: the key came, the set-up cannot go.
    QTest::newRow("closes after each reply")
            << u"127.0.34.2"_s
            << u"Failed to send setup request|No response from device 127.0.34.2"_s;
    QTest::newRow("no key in the handshake")
            << u"127.0.34.3"_s << u"Device public key is invalid"_s;
    QTest::newRow("takes the request and closes")
            << u"127.0.34.4"_s << u"No response from device 127.0.34.4"_s;
    // No simulated device has this address, so the connection itself is refused and no reply is
    // waited for.
    QTest::newRow("nobody there") << u"127.0.29.99"_s
                                  << u"Failed to connect to 127.0.29.99: Connection refused"_s;
}

void TestAddressChange::againstDevices()
{
    QFETCH(QString, device);
    QFETCH(QString, error);
    qint64 blocked = 0;
    qint64 busy = 0;
    // A simulated device stores the new settings but still answers at its loopback address, so the
    // same change can be repeated below, and later tests can use the device again.
    AddressChanger::Result result = change(device, u"10.1.2.3"_s, 16, &blocked, &busy);
    // A pause of the whole machine is not repeated; a handler that waits stalls every run.
    if (blocked >= StallWatch::blockedLimitMs || busy >= StallWatch::busyLimitMs)
        result = change(device, u"10.1.2.3"_s, 16, &blocked, &busy);
    // Some failures are told either way, by when the close is seen: "a|b".
    QVERIFY2(error.isEmpty() ? result.error.isEmpty() : error.split(u'|').contains(result.error),
             qPrintable(result.error));
    // Success and error text must agree: a result with an error never counts as a success here,
    // nor one without as a failure.
    QCOMPARE(result.success, error.isEmpty());
    QCOMPARE(result.oldAddress, device);
    // Every step runs from events: no handler waits, none computes for long (generously for
    // the sanitizer build).
    QVERIFY2(blocked < StallWatch::blockedLimitMs,
             qPrintable(u"a handler waited %1 ms"_s.arg(blocked)));
    QVERIFY2(busy < StallWatch::busyLimitMs, qPrintable(u"a handler ran %1 ms"_s.arg(busy)));
    if (result.success) {
        const QJsonObject network = networkOf(device);
        QCOMPARE(network.value(u"staticAddr"_s).toString(),
                 QString::number(QHostAddress(u"10.1.2.3"_s).toIPv4Address()));
        QCOMPARE(network.value(u"netMask"_s).toString(), u"16"_s);
        // start() takes no gateway or name server, and the device ends up with 0 for them.
        QCOMPARE(network.value(u"gateway"_s).toString(), u"0"_s);
        QCOMPARE(network.value(u"dns2"_s).toString(), u"0"_s);
    }
}

void TestAddressChange::prefixAboveThirtyTwoIsSentAs24()
{
    // A prefix can't exceed 32, and 40 is replaced instead of refused. The "success" row left 16
    // on this device, so the 24 read back comes from this change.
    const AddressChanger::Result result = change(u"127.0.29.1"_s, u"10.1.2.4"_s, 40);
    QVERIFY2(result.success, qPrintable(result.error));
    QCOMPARE(networkOf(u"127.0.29.1"_s).value(u"netMask"_s).toString(), u"24"_s);
}

QTEST_GUILESS_MAIN(TestAddressChange)
#include "tst_address_change.moc"
