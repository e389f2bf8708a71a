#include "fleet_file.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestFleetFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fleetFileWithFaults();
    void fleetFileErrors_data();
    void fleetFileErrors();
    void defaults();
};

void TestFleetFile::fleetFileWithFaults()
{
    const QByteArray json = R"([
        {"kind": "Helm", "address": "127.0.0.9", "version": 70, "serial": "H1", "name": "Desk PC",
         "faults": {"silent": true, "delay": 250, "password": "pw",
                    "refuse": {"Reboot": "Removing failed", "Config": "Unable to save file"}}},
        {"kind": "Assist", "address": "127.0.0.10", "version": "56.3",
         "faults": {"wrongIdentifiers": true, "forgetKey": false, "trickle": "50-300"}}
    ])";
    QString error;
    const auto fleet = FleetFile::parseFleet(json, &error);
    QVERIFY2(fleet, qPrintable(error));
    QCOMPARE(fleet->size(), 2);
    const DeviceDescription &helm = fleet->at(0);
    QCOMPARE(helm.kind, Enums::DeviceType::Helm);
    QCOMPARE(helm.commandPort(), 6009);
    QCOMPARE(helm.serial, u"H1"_s);
    QVERIFY(helm.faults.silent);
    QCOMPARE(helm.faults.delayMs, 250);
    QCOMPARE(helm.faults.configPassword, u"pw"_s);
    QCOMPARE(helm.faults.refuse.value(u"Config"_s), u"Unable to save file"_s);
    const DeviceDescription &assist = fleet->at(1);
    QCOMPARE(assist.kind, Enums::DeviceType::AssistPanel);
    QCOMPARE(assist.versionText(), u"56.3"_s);
    QVERIFY(assist.faults.wrongIdentifiers);
    QVERIFY(!assist.faults.forgetKey);
    QCOMPARE(assist.faults.trickleMs, 50);
    QCOMPARE(assist.faults.trickleMaxMs, 300);
}

void TestFleetFile::fleetFileErrors_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");
    QTest::newRow("not JSON") << QByteArray("[{") << u"not valid JSON"_s;
    QTest::newRow("not a list") << QByteArray("{}") << u"JSON list"_s;
    QTest::newRow("unknown kind") << QByteArray(R"([{"kind": "Lamp", "address": "127.0.0.1"}])")
                                  << u"Fleet entry 1: Unknown device kind"_s;
    QTest::newRow("bad fault") << QByteArray(
            R"([{"kind": "Hub", "address": "127.0.0.1", "faults": {"delay": -5}}])")
                               << u"Delay"_s;
    QTest::newRow("trickle range backwards") << QByteArray(
            R"([{"kind": "Hub", "address": "127.0.0.1", "faults": {"trickle": "300-50"}}])")
                                             << u"Trickle"_s;
}

void TestFleetFile::fleetFileErrors()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    QString error;
    QVERIFY(!FleetFile::parseFleet(json, &error));
    QVERIFY2(error.contains(message), qPrintable(error));
}

void TestFleetFile::defaults()
{
    QString error;
    QList<DeviceDescription> devices{*FleetFile::parseDevice(u"Evac@10.1.2.3"_s, &error)};
    QCOMPARE(devices.first().versionText(), u"85"_s);
    QVERIFY(FleetFile::complete(devices, &error));
    QCOMPARE(devices.first().mac, u"02:00:0a:01:02:03"_s); // locally administered
    QCOMPARE(devices.first().serial, u"SIM203"_s);
    QCOMPARE(devices.first().name, u"Evac 10.1.2.3"_s);
    QVERIFY(FleetFile::applyFault(devices, u"10.1.2.3:refuse=Reboot/No"_s, &error));
    QVERIFY(!FleetFile::applyFault(devices, u"10.1.2.4:silent"_s, &error));
    QVERIFY(error.contains(u"names no device"_s));
}

QTEST_GUILESS_MAIN(TestFleetFile)
#include "tst_fleet_file.moc"
