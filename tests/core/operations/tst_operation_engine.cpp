#include "support/engine_rig.h"

#include "core/operations/device_error_list.h"
#include "core/document/document_writer.h"

#include <QCryptographicHash>
#include <QTranslator>

using namespace Qt::StringLiterals;
using namespace DeviceTable;

// Operations end to end against simulator fleets on loopback (block 127.0.28.0/22), one test
// per operation and one for the failure paths.
class TestOperationEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { chooseDeviceTypeNames(u"en_US"_s); }
    void nextHostAddress_data();
    void nextHostAddress();
    void errorListLines();
    void keyExchangeContactsOnlyChangedKeys();
    void uploadDownloadAndRemoval();
    void networkSetupMovesTheAddressOn();
    void workListSurvivesSorting();
    void updateWithReportsOldFormAndCancel();
    void firstRowOnlyOperations();
    void failurePaths();
    void emptyWorkListStartsNothing();
};

void TestOperationEngine::nextHostAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("prefix");
    QTest::addColumn<QString>("next");
    QTest::newRow("plain") << u"10.0.0.10"_s << 24 << u"10.0.0.11"_s;
    QTest::newRow("host part wraps, network stays") << u"10.0.0.255"_s << 24 << u"10.0.0.0"_s;
    QTest::newRow("carry inside a /16") << u"172.16.0.255"_s << 16 << u"172.16.1.0"_s;
    QTest::newRow("/32 has no host part") << u"10.0.0.10"_s << 32 << u"10.0.0.10"_s;
    QTest::newRow("/0 is all host") << u"10.0.0.10"_s << 0 << u"10.0.0.11"_s;
}

void TestOperationEngine::nextHostAddress()
{
    QFETCH(QString, address);
    QFETCH(int, prefix);
    QFETCH(QString, next);
    const quint32 result = OperationEngine::nextHostAddress(QHostAddress(address).toIPv4Address(), quint32(prefix));
    QCOMPARE(QHostAddress(result).toString(), next);
}

void TestOperationEngine::errorListLines()
{
    DeviceErrorList errors;
    errors.startDevice();
    errors.recordFailure(u"10.0.0.1"_s, 0, 1);
    errors.recordFailure(u"10.0.0.1"_s, 0, 1); // once per device
    errors.recordError(u"10.0.0.1"_s, u"Removing failed"_s);
    errors.startDevice();
    errors.recordFailure(u"10.0.0.2"_s, 1, 2);
    QCOMPARE(errors.text(), u"10.0.0.1\n10.0.0.1: Removing failed\n10.0.0.2, invalid configuration password"_s);

    // Reasons are shown in the user's language when the devices' translation is loaded.
    QTranslator russian;
    if (!russian.load(QStringLiteral(HALVION_QM_DIR "/Wavecore_ru.qm")))
        QSKIP("the compiled Russian translation of the device texts is not built");
    QCoreApplication::installTranslator(&russian);
    errors.clear();
    errors.recordError(u"10.0.0.3"_s, u"Removing failed"_s);
    QCoreApplication::removeTranslator(&russian);
    QVERIFY(errors.text().startsWith(u"10.0.0.3: "_s));
    QVERIFY(!errors.text().contains(u"Removing failed"_s));
}

void TestOperationEngine::keyExchangeContactsOnlyChangedKeys()
{
    EngineRig rig;
    QVERIFY(rig.listening);
    QVERIFY2(rig.startFleet({u"--device"_s, u"Evac@127.0.28.1"_s, u"--device"_s, u"Booster@127.0.28.2"_s,
                             u"--device"_s, u"Hub@127.0.28.3:70"_s},
                            3),
             qPrintable(rig.simulator.output));
    QSignalSpy contactedBySearch(rig.link.commandSocket(), &QTcpSocket::connected);
    QVERIFY(rig.find(u"127.0.28.0"_s, 1, 3));

    // The search's key exchange reached the two current devices, not the old one.
    QCOMPARE(contactedBySearch.count(), 2);
    for (const QString &address : {u"127.0.28.1"_s, u"127.0.28.2"_s}) {
        const int row = rig.row(address);
        QVERIFY(!rig.table.slot(row, ExchangedKeyRole).toByteArray().isEmpty());
        QCOMPARE(rig.table.slot(row, ExchangedKeyRole), rig.table.slot(row, AnnouncedKeyRole));
    }
    QVERIFY(rig.table.slot(rig.row(u"127.0.28.3"_s), ExchangedKeyRole).toByteArray().isEmpty());

    // All keys match: nobody is contacted and nothing is said.
    QVERIFY(rig.run(Operation::KeyExchange));
    QVERIFY(rig.contacted.isEmpty());
    QVERIFY(rig.messages.shown.isEmpty());

    // One key that differs: only that device.
    rig.table.setSlot(rig.row(u"127.0.28.2"_s), ExchangedKeyRole, QByteArray("stale"));
    QVERIFY(rig.run(Operation::KeyExchange));
    QCOMPARE(rig.contacted, QStringList{u"127.0.28.2"_s});
    QCOMPARE(rig.table.slot(rig.row(u"127.0.28.2"_s), ExchangedKeyRole),
             rig.table.slot(rig.row(u"127.0.28.2"_s), AnnouncedKeyRole));
    QVERIFY(rig.messages.shown.isEmpty());
}

void TestOperationEngine::uploadDownloadAndRemoval()
{
    EngineRig rig;
    QVERIFY2(rig.startFleet({u"--device"_s, u"Evac@127.0.28.11"_s, u"--device"_s, u"Booster@127.0.28.12"_s,
                             u"--device"_s, u"Civdef@127.0.28.13"_s},
                            3),
             qPrintable(rig.simulator.output));
    QVERIFY(rig.find(u"127.0.28.0"_s, 11, 13));
    const int evac = rig.row(u"127.0.28.11"_s);
    const int booster = rig.row(u"127.0.28.12"_s);

    DocumentSources sources;
    sources.table = &rig.table;
    sources.workList = buildWorkList(rig.table, false, {});
    sources.hashSecret = [](const QString &plain) { return plain; };
    const QByteArray document = writeDocument(sources);
    rig.engine.setConfigDocument(document);
    // The extra array of a row: an attachment for the Evac, an alarm file for the Civdef, none else.
    rig.engine.setConfigExtraSource([&rig](int row) {
        const auto kind = rig.table.kindOf(row);
        if (kind == Enums::DeviceType::Evac)
            return QByteArray("attachment of the evac");
        if (kind == Enums::DeviceType::Civdef)
            return QByteArray("civdef alarm file");
        return QByteArray();
    });
    QVERIFY(rig.run(Operation::ConfigUpload));
    QCOMPARE(rig.contacted.size(), 3);
    QCOMPARE(rig.lastMessage(), u"Copying completed"_s);

    const QString hash = QString::fromLatin1(QCryptographicHash::hash(document, QCryptographicHash::Md5).toHex());
    for (const QString &address : {u"127.0.28.11"_s, u"127.0.28.12"_s, u"127.0.28.13"_s}) {
        QCOMPARE(rig.deviceFile(address, u"configuration.xml"_s), document);
        QCOMPARE(rig.table.textOf(rig.row(address), ConfigHashColumn), hash);
        QVERIFY(rig.table.item(rig.row(address), ConfigPassColumn)->isEditable());
    }
    QCOMPARE(rig.deviceFile(u"127.0.28.11"_s, u"attachment.bin"_s), QByteArray("attachment of the evac"));
    QCOMPARE(rig.deviceFile(u"127.0.28.12"_s, u"attachment.bin"_s), QByteArray());
    QCOMPARE(rig.deviceFile(u"127.0.28.13"_s, u"attachment.bin"_s), QByteArray("civdef alarm file"));
    QVERIFY(rig.engine.isBusy() == false);

    // Download from the first row; OK on the success box hands the file on for merging.
    QSignalSpy accepted(&rig.engine, &OperationEngine::downloadedConfigurationAccepted);
    QVERIFY(rig.run(Operation::ConfigDownload, {booster, evac}));
    QCOMPARE(rig.contacted, QStringList{u"127.0.28.12"_s});
    QCOMPARE(rig.lastMessage(), u"Config has been downloaded"_s);
    QCOMPARE(accepted.count(), 1);
    QFile downloaded(accepted.first().first().toString());
    QVERIFY(downloaded.open(QIODevice::ReadOnly));
    QCOMPARE(downloaded.readAll(), document);

    // Cancel on the box: nothing is merged.
    rig.messages.setNextAnswer(MessageService::Button::Cancel);
    QVERIFY(rig.run(Operation::ConfigDownload, {booster}));
    QCOMPARE(accepted.count(), 1);

    // Removal empties hash and password of the first row only.
    rig.table.setConfigPassword(booster, u"secret"_s);
    QVERIFY(rig.run(Operation::ConfigRemoval, {booster, evac}));
    QCOMPARE(rig.lastMessage(), u"Sucessfully removed"_s);
    QCOMPARE(rig.table.textOf(booster, ConfigHashColumn), QString());
    QCOMPARE(rig.table.textOf(booster, ConfigPassColumn), QString());
    QVERIFY(!rig.table.item(booster, ConfigPassColumn)->isEditable());
    QCOMPARE(rig.table.textOf(evac, ConfigHashColumn), hash);
    QCOMPARE(rig.deviceState(u"127.0.28.12"_s).value(u"configHash"_s).toString(), QString());

    // A download from a device holding nothing is listed with the device's reason.
    QVERIFY(rig.run(Operation::ConfigDownload, {booster}));
    QCOMPARE(rig.lastMessage(), u"Error downloading config or config doesn't exist:\n127.0.28.12: No configuration stored"_s);
}

void TestOperationEngine::networkSetupMovesTheAddressOn()
{
    EngineRig rig;
    QVERIFY2(rig.startFleet({u"--device"_s, u"Booster@127.0.28.21"_s, u"--device"_s, u"Booster@127.0.28.22"_s,
                             u"--device"_s, u"Evac@127.0.28.23"_s},
                            3),
             qPrintable(rig.simulator.output));
    QVERIFY(rig.find(u"127.0.28.0"_s, 21, 23));

    Command::NetworkSetup setup;
    setup.address = QHostAddress(u"10.0.0.10"_s).toIPv4Address();
    setup.prefixLength = 24;
    setup.gateway = QHostAddress(u"10.0.0.1"_s).toIPv4Address();
    rig.engine.setNetworkSetup(setup);
    QVERIFY(rig.run(Operation::NetworkSetup));
    QCOMPARE(rig.lastMessage(), u"Network settings on devices has been changed"_s);
    const QStringList expected{u"10.0.0.10"_s, u"10.0.0.11"_s, u"10.0.0.12"_s};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject network = rig.deviceState(u"127.0.28.2%1"_s.arg(i + 1)).value(u"network"_s).toObject();
        QCOMPARE(QHostAddress(network.value(u"staticAddr"_s).toString().toUInt()).toString(), expected.at(i));
        QCOMPARE(network.value(u"netMask"_s).toString(), u"24"_s);
        QCOMPARE(network.value(u"gateway"_s).toString(), QString::number(setup.gateway));
        QCOMPARE(network.value(u"dns1"_s).toString(), u"0"_s);
    }

    // DHCP: all five zero, for every device.
    rig.engine.setNetworkSetup(Command::NetworkSetup::dhcp());
    QVERIFY(rig.run(Operation::NetworkSetup));
    for (int i = 1; i <= 3; ++i) {
        const QJsonObject network = rig.deviceState(u"127.0.28.2%1"_s.arg(i)).value(u"network"_s).toObject();
        for (const QString &key : {u"staticAddr"_s, u"netMask"_s, u"gateway"_s, u"dns1"_s, u"dns2"_s})
            QCOMPARE(network.value(key).toString(), u"0"_s);
    }
}

void TestOperationEngine::workListSurvivesSorting()
{
    EngineRig rig;
    QVERIFY2(rig.startFleet({u"--device"_s, u"Booster@127.0.28.71"_s, u"--device"_s, u"Booster@127.0.28.72"_s,
                             u"--device"_s, u"Booster@127.0.28.73"_s, u"--fault"_s, u"127.0.28.71:delay=300"_s},
                            3),
             qPrintable(rig.simulator.output));
    QVERIFY(rig.find(u"127.0.28.0"_s, 71, 73));
    Command::NetworkSetup setup;
    setup.address = QHostAddress(u"10.0.0.10"_s).toIPv4Address();
    setup.prefixLength = 24;
    rig.engine.setNetworkSetup(setup);
    rig.engine.setWorkList(buildWorkList(rig.table, false, {}));
    rig.contacted.clear();
    QVERIFY(rig.engine.startOperation(Operation::NetworkSetup));
    // The user sorts the table while the first device is still answering.
    rig.table.sort(AddressColumn, Qt::DescendingOrder);
    QCOMPARE(rig.table.textOf(0, AddressColumn), u"127.0.28.73"_s);
    QVERIFY(rig.waitIdle());
    QCOMPARE(rig.contacted, (QStringList{u"127.0.28.71"_s, u"127.0.28.72"_s, u"127.0.28.73"_s}));
    for (int i = 0; i < 3; ++i) {
        const QJsonObject network = rig.deviceState(u"127.0.28.7%1"_s.arg(i + 1)).value(u"network"_s).toObject();
        QCOMPARE(QHostAddress(network.value(u"staticAddr"_s).toString().toUInt()).toString(), u"10.0.0.1%1"_s.arg(i));
    }
}

void TestOperationEngine::updateWithReportsOldFormAndCancel()
{
    EngineRig rig;
    QVERIFY2(rig.startFleet({u"--device"_s, u"Helm@127.0.28.31:85"_s, u"--device"_s, u"Booster@127.0.28.32:84"_s,
                             u"--device"_s, u"Booster@127.0.28.33:85"_s, u"--device"_s, u"Evac@127.0.28.34:79.3"_s,
                             u"--device"_s, u"Evac@127.0.28.35:79.3"_s,
                             u"--fault"_s, u"127.0.28.35:refuse=UpdateDevice/no room"_s},
                            5),
             qPrintable(rig.simulator.output));
    QVERIFY(rig.find(u"127.0.28.0"_s, 31, 35));
    QList<int> rows;
    for (int host = 31; host <= 34; ++host)
        rows.append(rig.row(u"127.0.28.%1"_s.arg(host)));

    const QByteArray archive(200 * 1024, 'a');
    rig.engine.setUpdateArchive(archive);
    QSignalSpy started(&rig.engine, &OperationEngine::operationStarted);
    QSignalSpy uploads(&rig.engine, &OperationEngine::uploadStarted);
    QSignalSpy reports(&rig.engine, &OperationEngine::updateReported);
    QSignalSpy devices(&rig.engine, &OperationEngine::updateDeviceChanged);
    qint64 sent = 0;
    connect(&rig.engine, &OperationEngine::bytesSent, this, [&sent](qint64 bytes) { sent += bytes; });
    QVERIFY(rig.run(Operation::SoftwareUpdate, rows));

    // Only the 84 and the 79.3 need it; the old one gets the unframed form.
    QCOMPARE(rig.contacted, (QStringList{u"127.0.28.32"_s, u"127.0.28.34"_s}));
    QCOMPARE(rig.lastMessage(), u"Updating on devices started. Wait some time and refresh devices list."_s);
    QCOMPARE(started.count(), 1);
    QCOMPARE(uploads.count(), 2);
    QVERIFY(uploads.at(0).first().toLongLong() > archive.size()); // framed and sealed
    QCOMPARE(uploads.at(1).first().toLongLong(), Command::legacyUpdateHeaderLength + archive.size());
    QCOMPARE(sent, uploads.at(0).first().toLongLong() + uploads.at(1).first().toLongLong());
    QCOMPARE(devices.last().first().toInt(), 3);
    QCOMPARE(reports.count(), 4); // the current-protocol device reports its four stages
    QCOMPARE(reports.first().at(0).toInt(), 1);
    QCOMPARE(reports.first().at(1).toString(), u"Decrypting..."_s);
    QCOMPARE(reports.first().at(2).toInt(), 1);
    QCOMPARE(reports.last().at(0).toInt(), 4);

    // An old device that refuses answers with its 8-byte status: only its address is listed.
    QVERIFY(rig.run(Operation::SoftwareUpdate, {rig.row(u"127.0.28.35"_s)}));
    QCOMPARE(rig.lastMessage(), u"Not all devices updated:\n127.0.28.35"_s);

    // Cancel during the first device: the next one is named and not contacted.
    connect(&rig.engine, &OperationEngine::uploadStarted, &rig.engine, &OperationEngine::cancelUpdate);
    QVERIFY(rig.run(Operation::SoftwareUpdate, rows));
    QCOMPARE(rig.contacted, QStringList{u"127.0.28.32"_s});
    QCOMPARE(rig.lastMessage(), u"Not all devices updated:\n127.0.28.33: Cancelled"_s);
}

void TestOperationEngine::firstRowOnlyOperations()
{
    EngineRig rig;
    QVERIFY2(rig.startFleet({u"--device"_s, u"Booster@127.0.28.41"_s, u"--device"_s, u"Booster@127.0.28.42"_s,
                             u"--device"_s, u"Booster@127.0.28.43"_s},
                            3),
             qPrintable(rig.simulator.output));
    QVERIFY(rig.find(u"127.0.28.0"_s, 41, 43));
    QSignalSpy progress(&rig.engine, &OperationEngine::loadProgressChanged);
    QVERIFY(rig.run(Operation::Reboot, {rig.row(u"127.0.28.42"_s), rig.row(u"127.0.28.41"_s),
                                        rig.row(u"127.0.28.43"_s)}));
    QCOMPARE(rig.contacted, QStringList{u"127.0.28.42"_s});
    QCOMPARE(rig.lastMessage(), u"Sucessfully rebooted"_s);
    QCOMPARE(progress.last().first().toInt(), 100);

    // The reboot made the device forget our key: the next request is answered after one new
    // handshake on the same connection.
    QVERIFY(rig.run(Operation::Reboot, {rig.row(u"127.0.28.42"_s)}));
    QCOMPARE(rig.contacted, QStringList{u"127.0.28.42"_s});
    QCOMPARE(rig.lastMessage(), u"Sucessfully rebooted"_s);
}

void TestOperationEngine::failurePaths()
{
    EngineRig rig;
    QVERIFY2(rig.startFleet({u"--device"_s, u"Booster@127.0.28.51"_s, u"--device"_s, u"Booster@127.0.28.52"_s,
                             u"--device"_s, u"Booster@127.0.28.53"_s, u"--device"_s, u"Booster@127.0.28.54"_s,
                             u"--device"_s, u"Booster@127.0.28.55"_s, u"--device"_s, u"Booster@127.0.28.56"_s,
                             u"--fault"_s, u"127.0.28.51:silent"_s, u"--fault"_s, u"127.0.28.52:forgetKey"_s,
                             u"--fault"_s, u"127.0.28.53:refuse=Reboot/Can't start update process"_s,
                             u"--fault"_s, u"127.0.28.54:garbage"_s, u"--fault"_s, u"127.0.28.55:closeMidReply"_s},
                            6),
             qPrintable(rig.simulator.output));
    // The search's key exchange already meets the silent, the garbled and the broken-off replies.
    QVERIFY(rig.find(u"127.0.28.0"_s, 51, 56));
    QCOMPARE(rig.lastMessage(), u"Error establishing secure connection:\n127.0.28.51\n"
                                 "127.0.28.54: Device responsed in unknown format\n"
                                 "127.0.28.55: Device responsed in unknown format"_s);

    QElapsedTimer clock;
    clock.start();
    QVERIFY(rig.run(Operation::NetworkSetup, {rig.row(u"127.0.28.51"_s), rig.row(u"127.0.28.52"_s),
                                              rig.row(u"127.0.28.53"_s), rig.row(u"127.0.28.54"_s),
                                              rig.row(u"127.0.28.55"_s)}));
    // The silent device costs the silence limit, then the others are still contacted.
    QVERIFY(clock.elapsed() >= EngineRig::shortTiming().silenceLimitMs);
    QCOMPARE(rig.contacted.size(), 5);
    const QString summary = rig.lastMessage();
    QVERIFY2(summary.startsWith(u"Not all devices changed:\n127.0.28.51\n"_s), qPrintable(summary));
    QVERIFY2(!summary.contains(u"127.0.28.52"_s), qPrintable(summary)); // the lost key was exchanged anew
    QVERIFY2(summary.contains(u"\n127.0.28.54: Device responsed in unknown format"_s), qPrintable(summary));
    QVERIFY2(summary.contains(u"\n127.0.28.55: Device responsed in unknown format"_s), qPrintable(summary));
    QVERIFY2(!summary.contains(u"127.0.28.53"_s), qPrintable(summary));

    // A refusal with a reason; a fake row first is skipped.
    FakeDevice fake{u"Booster"_s, u"F1"_s, u"127.0.28.60"_s, u"02:00:00:00:00:60"_s, u"fake"_s};
    const int fakeRow = rig.table.addFakeDevice(fake, QDateTime::currentMSecsSinceEpoch());
    QVERIFY(rig.run(Operation::Reboot, {fakeRow, rig.row(u"127.0.28.53"_s)}));
    QVERIFY(rig.contacted.isEmpty()); // reboot acts on the first row only, which is fake
    rig.engine.setConfigDocument(QByteArray("<HalvionData/>"));
    rig.engine.setNewConfigPassword({});
    QVERIFY(rig.run(Operation::NetworkSetup, {fakeRow, rig.row(u"127.0.28.56"_s)}));
    QCOMPARE(rig.contacted, QStringList{u"127.0.28.56"_s});
    QVERIFY(rig.run(Operation::Reboot, {rig.row(u"127.0.28.53"_s)}));
    QCOMPARE(rig.lastMessage(), u"Error rebooting:\n127.0.28.53: Can't start update process"_s);

    // Wrong identifiers in a handshake: the row is disabled and its key cleared.
    rig.simulator.stop();
    EngineRig other;
    QVERIFY2(other.startFleet({u"--device"_s, u"Booster@127.0.28.57"_s, u"--fault"_s,
                               u"127.0.28.57:wrongIdentifiers"_s},
                              1),
             qPrintable(other.simulator.output));
    QVERIFY(other.find(u"127.0.28.0"_s, 57, 57));
    const int wrong = other.row(u"127.0.28.57"_s);
    QCOMPARE(other.lastMessage(), u"Error establishing secure connection:\n127.0.28.57: Bad handshake, invalid device"_s);
    QVERIFY(other.table.slot(wrong, ExchangedKeyRole).toByteArray().isEmpty());
    QVERIFY(!(other.table.item(wrong, TypeColumn)->flags() & Qt::ItemIsEnabled));
    QVERIFY(!(other.table.item(wrong, AddressColumn)->flags() & Qt::ItemIsEnabled));
}

void TestOperationEngine::emptyWorkListStartsNothing()
{
    EngineRig rig;
    QSignalSpy busy(&rig.engine, &OperationEngine::busyChanged);
    QVERIFY(!rig.run(Operation::ConfigUpload));
    QCOMPARE(busy.count(), 0);
    QVERIFY(rig.messages.shown.isEmpty());
}

QTEST_GUILESS_MAIN(TestOperationEngine)
#include "tst_operation_engine.moc"
