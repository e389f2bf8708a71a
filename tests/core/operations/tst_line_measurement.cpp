#include "support/engine_rig.h"

#include "core/operations/line_measurement.h"

using namespace Qt::StringLiterals;
using namespace DeviceTable;

// Line measurement against simulated devices found by a search (block 127.0.30.0/24).
class TestLineMeasurement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { chooseDeviceTypeNames(u"en_US"_s); }
    void allDevicesMeasureAndComplete();
    void failuresShowTheirOwnBoxes();
};

namespace {

bool waitUntilIdle(const LineMeasurement &measurement, int timeoutMs = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (measurement.isRunning() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    return !measurement.isRunning();
}

} // namespace

void TestLineMeasurement::allDevicesMeasureAndComplete()
{
    EngineRig rig;
    QVERIFY2(rig.startFleet({u"--device"_s, u"Sentinel@127.0.30.1"_s, u"--device"_s, u"Sentinel@127.0.30.2"_s}, 2),
             qPrintable(rig.simulator.output));
    QVERIFY(rig.find(u"127.0.30.0"_s, 1, 2));
    rig.messages.shown.clear();

    LineMeasurement measurement(rig.table, rig.keys, rig.messages);
    QSignalSpy busy(&measurement, &LineMeasurement::busyChanged);
    QSignalSpy progress(&measurement, &LineMeasurement::progressTextChanged);
    QSignalSpy finished(&measurement, &LineMeasurement::finished);
    measurement.start(false, {{rig.row(u"127.0.30.1"_s), 2}, {rig.row(u"127.0.30.2"_s), 2}});
    QCOMPARE(progress.first().first().toString(), u"Measuring ligth lines 0/2. Elapsed time 0"_s);
    QVERIFY(waitUntilIdle(measurement));

    QCOMPARE(finished.count(), 1);
    QCOMPARE(busy.count(), 2);
    QCOMPARE(busy.first().first().toBool(), true);
    QCOMPARE(busy.last().first().toBool(), false);
    QCOMPARE(progress.last().first().toString(), QString()); // the status bar is cleared
    QCOMPARE(rig.messages.texts(), QStringList{u"Measuring completed"_s});
    for (const QString &address : {u"127.0.30.1"_s, u"127.0.30.2"_s})
        QCOMPARE(rig.deviceState(address).value(u"measuredChannels"_s).toInt(), 2);
}

void TestLineMeasurement::failuresShowTheirOwnBoxes()
{
    EngineRig rig;
    QVERIFY2(rig.startFleet({u"--device"_s, u"BoosterM@127.0.30.11"_s, u"--device"_s, u"BoosterM@127.0.30.12"_s,
                             u"--device"_s, u"BoosterL@127.0.30.13"_s, u"--device"_s, u"BoosterS@127.0.30.14"_s,
                             u"--device"_s, u"BoosterS@127.0.30.15"_s,
                             u"--fault"_s, u"127.0.30.11:refuse=MeasureLinks/Wrong parameters"_s,
                             u"--fault"_s, u"127.0.30.12:refuse=MeasureLinks/"_s,
                             u"--fault"_s, u"127.0.30.14:silent"_s},
                            5),
             qPrintable(rig.simulator.output));
    QVERIFY(rig.find(u"127.0.30.0"_s, 11, 15));
    rig.messages.shown.clear();
    // A key the device does not hold: it cannot open the request.
    rig.table.setSlot(rig.row(u"127.0.30.13"_s), ExchangedKeyRole, testKeys(1).publicKeyDer);
    // No device at all at the address of this row.
    rig.table.item(rig.row(u"127.0.30.15"_s), AddressColumn)->setText(u"127.0.30.99"_s);

    LineMeasurement measurement(rig.table, rig.keys, rig.messages);
    measurement.setSilenceLimitMs(1500);
    measurement.setTickMs(100);
    measurement.start(true, {{rig.row(u"127.0.30.11"_s), 1}, {rig.row(u"127.0.30.12"_s), 3},
                             {rig.row(u"127.0.30.13"_s), 15}, {rig.row(u"127.0.30.14"_s), 1},
                             {rig.row(u"127.0.30.99"_s), 1}});
    QCOMPARE(measurement.total(), 5);
    QVERIFY(waitUntilIdle(measurement));

    QStringList texts = rig.messages.texts();
    QCOMPARE(texts.size(), 6);
    QCOMPARE(texts.takeLast(), u"Measuring completed"_s);
    QCOMPARE(rig.messages.shown.first().title, u"Error"_s);
    QVERIFY(texts.contains(u"Wrong parameters"_s));
    QVERIFY(texts.contains(u"Amplifier can't start measuring link"_s));
    QVERIFY(texts.contains(u"No RSA PubKey. Refresh devices"_s));
    QVERIFY(texts.contains(u"Failed to connect to 127.0.30.99: Connection refused"_s));
    QVERIFY(texts.contains(u"Device 127.0.30.14 did not answer for 1 seconds; its measurement is given up"_s));
}

QTEST_GUILESS_MAIN(TestLineMeasurement)
#include "tst_line_measurement.moc"
