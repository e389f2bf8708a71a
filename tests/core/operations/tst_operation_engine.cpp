#include "support/engine_rig.h"
#include "support/stall_watch.h"

#include "core/document/document_writer.h"
#include "core/operations/address_plan.h"
#include "core/operations/device_error_list.h"

#include <QCryptographicHash>
#include <QTranslator>
#include <memory>

using namespace Qt::StringLiterals;
using namespace DeviceTable;

// Operations end to end against simulator fleets on loopback (block 127.0.28.0/22), one test
// per operation and one for the failure paths; the misbehaving devices of the table use
// 127.0.32.0/24.
class TestOperationEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { chooseDeviceTypeNames(u"en_US"_s); }
    void addressPlan_data();
    void addressPlan();
    void errorListLines();
    void keyExchangeContactsOnlyChangedKeys();
    void uploadDownloadAndRemoval();
    void uploadLeavesTheNewPasswordOnTheRows();
    void networkSetupMovesTheAddressOn();
    void workListSurvivesSorting();
    void updateWithReportsOldFormAndCancel();
    void firstRowOnlyOperations();
    void failurePaths();
    void emptyWorkListStartsNothing();
    void networkSetupRefusedWhenAddressesDoNotFit();
    void misbehavingDevice_data();
    void misbehavingDevice();
    void newHandshakeWithADeviceThatClosesAfterEachReply();
    void repeatedRepliesAreNotTakenForTheNextStep();
    void largeRequestRefusedWhileSent();
    void drippingReplyIsBoundedInTime();

private:
    std::unique_ptr<EngineRig> m_faultRig; // the misbehaving fleet, found once
};

void TestOperationEngine::addressPlan_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("prefix");
    QTest::addColumn<QString>("gateway");
    QTest::addColumn<int>("devices");
    QTest::addColumn<QStringList>("own");
    QTest::addColumn<QStringList>("planned"); // empty: refused
    QTest::newRow("one after another")
            << u"10.0.0.10"_s << 24 << QString() << 3 << QStringList()
            << QStringList{u"10.0.0.10"_s, u"10.0.0.11"_s, u"10.0.0.12"_s};
    QTest::newRow("gateway and own address left out")
            << u"10.0.0.10"_s << 24 << u"10.0.0.11"_s << 3 << QStringList{u"10.0.0.12"_s}
            << QStringList{u"10.0.0.10"_s, u"10.0.0.13"_s, u"10.0.0.14"_s};
    QTest::newRow("network address is not handed out")
            << u"10.0.0.0"_s << 24 << QString() << 2 << QStringList()
            << QStringList{u"10.0.0.1"_s, u"10.0.0.2"_s};
    QTest::newRow("up to the last host") << u"10.0.0.253"_s << 24 << QString() << 2 << QStringList()
                                         << QStringList{u"10.0.0.253"_s, u"10.0.0.254"_s};
    // Five from .253 once gave .253, .254, .255, .0 and .1.
    QTest::newRow("never past the broadcast address")
            << u"10.0.0.253"_s << 24 << QString() << 5 << QStringList() << QStringList();
    QTest::newRow("carry inside a /16")
            << u"172.16.0.254"_s << 16 << QString() << 3 << QStringList()
            << QStringList{u"172.16.0.254"_s, u"172.16.0.255"_s, u"172.16.1.0"_s};
    QTest::newRow("/31 has both addresses")
            << u"10.0.0.4"_s << 31 << QString() << 2 << QStringList()
            << QStringList{u"10.0.0.4"_s, u"10.0.0.5"_s};
    QTest::newRow("/32 has one") << u"10.0.0.4"_s << 32 << QString() << 2 << QStringList()
                                 << QStringList();
}

void TestOperationEngine::addressPlan()
{
    QFETCH(QString, start);
    QFETCH(int, prefix);
    QFETCH(QString, gateway);
    QFETCH(int, devices);
    QFETCH(QStringList, own);
    QFETCH(QStringList, planned);
    Command::NetworkSetup setup;
    setup.address = QHostAddress(start).toIPv4Address();
    setup.prefixLength = quint32(prefix);
    setup.gateway = gateway.isEmpty() ? 0 : QHostAddress(gateway).toIPv4Address();
    QList<quint32> ownAddresses;
    for (const QString &address : own)
        ownAddresses.append(QHostAddress(address).toIPv4Address());
    QString error;
    const std::optional<QList<quint32>> plan
            = AddressPlan::plan(setup, devices, ownAddresses, &error);
    QCOMPARE(plan.has_value(), !planned.isEmpty());
    if (!plan) {
        QVERIFY2(error.contains(u"cannot be given to %1 devices"_s.arg(devices)),
                 qPrintable(error));
        return;
    }
    QStringList addresses;
    for (quint32 address : *plan)
        addresses.append(QHostAddress(address).toString());
    QCOMPARE(addresses, planned);
}

void TestOperationEngine::errorListLines()
{
    DeviceErrorList errors;
    // Lines keep the work-list order, whatever order the devices failed in.
    errors.recordFailure(1, u"10.0.0.2"_s, 2);
    errors.recordFailure(0, u"10.0.0.1"_s, 1);
    errors.recordFailure(0, u"10.0.0.1"_s, 1); // once per device
    errors.recordError(0, u"10.0.0.1"_s, u"Removing failed"_s);
    QVERIFY(errors.hasLine(1) && !errors.hasLine(2));
    QCOMPARE(errors.text(),
             u"10.0.0.1\n10.0.0.1: Removing failed\n10.0.0.2, invalid configuration password"_s);

    // Reasons are shown in the user's language when the devices' translation is loaded.
    QTranslator russian;
    if (!russian.load(QStringLiteral(HALVION_QM_DIR "/Wavecore_ru.qm")))
        QSKIP("the compiled Russian translation of the device texts is not built");
    QCoreApplication::installTranslator(&russian);
    errors.clear();
    errors.recordError(0, u"10.0.0.3"_s, u"Removing failed"_s);
    QCoreApplication::removeTranslator(&russian);
    QVERIFY(errors.text().startsWith(u"10.0.0.3: "_s));
    QVERIFY(!errors.text().contains(u"Removing failed"_s));
}

void TestOperationEngine::keyExchangeContactsOnlyChangedKeys()
{
    EngineRig rig;
    QVERIFY(rig.listening);
    QVERIFY2(rig.startFleet({u"--device"_s, u"Evac@127.0.28.1"_s, u"--device"_s,
                             u"Booster@127.0.28.2"_s, u"--device"_s, u"Hub@127.0.28.3:70"_s},
                            3),
             qPrintable(rig.simulator.output));
    QSignalSpy contactedBySearch(&rig.engine, &OperationEngine::deviceConnected);
    QVERIFY(rig.find(u"127.0.28.0"_s, 1, 3));

    // The search's key exchange reached the two current devices, not the old one.
    QCOMPARE(contactedBySearch.count(), 2);
    for (const QString &address : {u"127.0.28.1"_s, u"127.0.28.2"_s}) {
        const int row = rig.row(address);
        QVERIFY(!rig.table.record(row).exchangedKey.isEmpty());
        QCOMPARE(rig.table.record(row).exchangedKey, rig.table.record(row).announcedKey);
    }
    QVERIFY(rig.table.record(rig.row(u"127.0.28.3"_s)).exchangedKey.isEmpty());

    // All keys match: nobody is contacted and nothing is said.
    QVERIFY(rig.run(Operation::KeyExchange));
    QVERIFY(rig.contacted.isEmpty());
    QCOMPARE(rig.outcomes.size(), 1);
    QVERIFY(rig.lastMessage().isEmpty());

    // One key that differs: only that device.
    rig.table.setExchangedKey(rig.row(u"127.0.28.2"_s), QByteArray("stale"));
    QVERIFY(rig.run(Operation::KeyExchange));
    QCOMPARE(rig.contacted, QStringList{u"127.0.28.2"_s});
    QCOMPARE(rig.table.record(rig.row(u"127.0.28.2"_s)).exchangedKey,
             rig.table.record(rig.row(u"127.0.28.2"_s)).announcedKey);
    QVERIFY(rig.lastMessage().isEmpty());
}

void TestOperationEngine::uploadDownloadAndRemoval()
{
    EngineRig rig;
    QVERIFY2(rig.startFleet({u"--device"_s, u"Evac@127.0.28.11"_s, u"--device"_s,
                             u"Booster@127.0.28.12"_s, u"--device"_s, u"Civdef@127.0.28.13"_s},
                            3),
             qPrintable(rig.simulator.output));
    QVERIFY(rig.find(u"127.0.28.0"_s, 11, 13));
    const int evac = rig.row(u"127.0.28.11"_s);
    const int booster = rig.row(u"127.0.28.12"_s);

    DocumentSources sources;
    sources.table = &rig.table;
    sources.workList = buildWorkList(rig.table, false, {});
    sources.hashSecret = [](const QString &plain) {
        return plain;
    };
    const QByteArray document = writeDocument(sources);
    rig.engine.setConfigDocument(document);
    // The extra array of a row: an attachment for the Evac, an alarm file for the Civdef, none
    // else.
    const auto heldBySource = std::make_shared<int>(); // stands for an upload's file cache
    rig.engine.setConfigExtraSource([&rig, heldBySource](int row) {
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
    QCOMPARE(heldBySource.use_count(), 1); // the engine let go of the source

    const QString hash = QString::fromLatin1(
            QCryptographicHash::hash(document, QCryptographicHash::Md5).toHex());
    for (const QString &address : {u"127.0.28.11"_s, u"127.0.28.12"_s, u"127.0.28.13"_s}) {
        QCOMPARE(rig.deviceFile(address, u"configuration.xml"_s), document);
        QCOMPARE(rig.table.textOf(rig.row(address), ConfigHashColumn), hash);
        QVERIFY(rig.table.flags(rig.table.index(rig.row(address), ConfigPassColumn))
                        .testFlag(Qt::ItemIsEditable));
    }
    QCOMPARE(rig.deviceFile(u"127.0.28.11"_s, u"attachment.bin"_s),
             QByteArray("attachment of the evac"));
    QCOMPARE(rig.deviceFile(u"127.0.28.12"_s, u"attachment.bin"_s), QByteArray());
    QCOMPARE(rig.deviceFile(u"127.0.28.13"_s, u"attachment.bin"_s),
             QByteArray("civdef alarm file"));
    QVERIFY(rig.engine.isBusy() == false);

    // Download from the first row; the outcome offers the file for merging.
    QVERIFY(rig.run(Operation::ConfigDownload, {booster, evac}));
    QCOMPARE(rig.contacted, QStringList{u"127.0.28.12"_s});
    QCOMPARE(rig.lastMessage(), u"Config has been downloaded"_s);
    QVERIFY(rig.outcomes.last().offersDownload());
    QFile downloaded(rig.outcomes.last().downloadedPath);
    QVERIFY(downloaded.open(QIODevice::ReadOnly));
    QCOMPARE(downloaded.readAll(), document);

    // Removal empties hash and password of the first row only.
    rig.table.setConfigPassword(booster, u"secret"_s);
    QVERIFY(rig.run(Operation::ConfigRemoval, {booster, evac}));
    QCOMPARE(rig.lastMessage(), u"Sucessfully removed"_s);
    QCOMPARE(rig.table.textOf(booster, ConfigHashColumn), QString());
    QCOMPARE(rig.table.textOf(booster, ConfigPassColumn), QString());
    QVERIFY(!rig.table.flags(rig.table.index(booster, ConfigPassColumn))
                     .testFlag(Qt::ItemIsEditable));
    QCOMPARE(rig.table.textOf(evac, ConfigHashColumn), hash);
    QCOMPARE(rig.deviceState(u"127.0.28.12"_s).value(u"configHash"_s).toString(), QString());

    // A download from a device holding nothing is listed with the device's reason, and offers
    // no file.
    QVERIFY(rig.run(Operation::ConfigDownload, {booster}));
    QCOMPARE(
            rig.lastMessage(),
            u"Error downloading config or config doesn't exist:\n127.0.28.12: No configuration stored"_s);
    QVERIFY(!rig.outcomes.last().offersDownload());
}

// The devices hold the password of the configuration they took: the rows then carry it, so the
// next command is accepted; an upload without one leaves them without.
void TestOperationEngine::uploadLeavesTheNewPasswordOnTheRows()
{
    EngineRig rig;
    QVERIFY2(rig.startFleet({u"--device"_s, u"Booster@127.0.28.16"_s, u"--device"_s,
                             u"Booster@127.0.28.17"_s, u"--device"_s, u"Booster@127.0.28.18"_s},
                            3),
             qPrintable(rig.simulator.output));
    QVERIFY(rig.find(u"127.0.28.0"_s, 16, 18));
    const QList<int> uploaded{rig.row(u"127.0.28.16"_s), rig.row(u"127.0.28.17"_s)};
    const int other = rig.row(u"127.0.28.18"_s);
    const auto upload = [&rig, &uploaded](const QString &password) {
        DocumentSources sources;
        sources.table = &rig.table;
        for (int row : uploaded)
            sources.workList.rows.append(QPersistentModelIndex(rig.table.index(row, 0)));
        sources.newConfigPassword = password;
        sources.confirmConfigPassword = password;
        rig.engine.setConfigDocument(writeDocument(sources));
        rig.engine.setNewConfigPassword(password);
        return rig.run(Operation::ConfigUpload, uploaded);
    };

    QVERIFY(upload(u"s3cret"_s));
    QCOMPARE(rig.lastMessage(), u"Copying completed"_s);
    for (int row : uploaded)
        QCOMPARE(rig.table.textOf(row, ConfigPassColumn), u"s3cret"_s);
    QCOMPARE(rig.table.textOf(other, ConfigPassColumn), QString());
    // The next command to each is accepted.
    for (int row : uploaded) {
        QVERIFY(rig.run(Operation::ConfigDownload, {row}));
        QCOMPARE(rig.lastMessage(), u"Config has been downloaded"_s);
    }

    // A wrong password is what the devices would have refused without it.
    rig.table.setConfigPassword(uploaded.first(), u"old"_s);
    QVERIFY(rig.run(Operation::ConfigDownload, {uploaded.first()}));
    QCOMPARE(rig.lastMessage(),
             u"Error downloading config or config doesn't exist:\n127.0.28.16: Wrong "
             "configuration password"_s);
    rig.table.setConfigPassword(uploaded.first(), u"s3cret"_s);

    // Uploaded again without one: the devices hold none, and neither do the rows.
    QVERIFY(upload(QString()));
    QCOMPARE(rig.lastMessage(), u"Copying completed"_s);
    for (int row : uploaded) {
        QCOMPARE(rig.table.textOf(row, ConfigPassColumn), QString());
        QVERIFY(rig.run(Operation::Reboot, {row}));
        QCOMPARE(rig.lastMessage(), u"Sucessfully rebooted"_s);
    }
}

void TestOperationEngine::networkSetupMovesTheAddressOn()
{
    EngineRig rig;
    QVERIFY2(rig.startFleet({u"--device"_s, u"Booster@127.0.28.21"_s, u"--device"_s,
                             u"Booster@127.0.28.22"_s, u"--device"_s, u"Evac@127.0.28.23"_s},
                            3),
             qPrintable(rig.simulator.output));
    QVERIFY(rig.find(u"127.0.28.0"_s, 21, 23));

    // New addresses on loopback, where the simulated devices can really take them.
    Command::NetworkSetup setup;
    setup.address = QHostAddress(u"127.0.28.110"_s).toIPv4Address();
    setup.prefixLength = 24;
    setup.gateway = QHostAddress(u"127.0.28.1"_s).toIPv4Address();
    rig.engine.setNetworkSetup(setup);
    QVERIFY(rig.run(Operation::NetworkSetup));
    QCOMPARE(rig.lastMessage(), u"Network settings on devices has been changed"_s);
    const QStringList expected{u"127.0.28.110"_s, u"127.0.28.111"_s, u"127.0.28.112"_s};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject network
                = rig.deviceState(u"127.0.28.2%1"_s.arg(i + 1)).value(u"network"_s).toObject();
        QCOMPARE(QHostAddress(network.value(u"staticAddr"_s).toString().toUInt()).toString(),
                 expected.at(i));
        QCOMPARE(network.value(u"netMask"_s).toString(), u"24"_s);
        QCOMPARE(network.value(u"gateway"_s).toString(), QString::number(setup.gateway));
        QCOMPARE(network.value(u"dns1"_s).toString(), u"0"_s);
    }
    // Each row follows its device to the address it was given (with its keys and settings), so
    // that the next command reaches it there without a new search.
    QStringList shown;
    for (int row = 0; row < rig.table.rowCount(); ++row)
        shown.append(rig.table.textOf(row, AddressColumn));
    shown.sort();
    QCOMPARE(shown, expected);
    for (int i = 0; i < 3; ++i)
        QTRY_VERIFY_WITH_TIMEOUT(rig.simulator.readOutput().contains(
                                         u"moved 127.0.28.2%1 %2"_s.arg(i + 1).arg(expected.at(i))),
                                 10000);

    // DHCP: all five zero, for every device, reached at its new address; nobody knows the next
    // one, so the rows stay where they are.
    rig.engine.setNetworkSetup(Command::NetworkSetup::dhcp());
    QVERIFY(rig.run(Operation::NetworkSetup));
    QCOMPARE(rig.lastMessage(), u"Network settings on devices has been changed"_s);
    for (int i = 1; i <= 3; ++i) {
        const QJsonObject network
                = rig.deviceState(u"127.0.28.2%1"_s.arg(i)).value(u"network"_s).toObject();
        for (const QString &key :
             {u"staticAddr"_s, u"netMask"_s, u"gateway"_s, u"dns1"_s, u"dns2"_s})
            QCOMPARE(network.value(key).toString(), u"0"_s);
    }
    shown.clear();
    for (int row = 0; row < rig.table.rowCount(); ++row)
        shown.append(rig.table.textOf(row, AddressColumn));
    shown.sort();
    QCOMPARE(shown, expected);
}

void TestOperationEngine::workListSurvivesSorting()
{
    EngineRig rig;
    QVERIFY2(rig.startFleet({u"--device"_s, u"Booster@127.0.28.71"_s, u"--device"_s,
                             u"Booster@127.0.28.72"_s, u"--device"_s, u"Booster@127.0.28.73"_s,
                             u"--fault"_s, u"127.0.28.71:delay=300"_s},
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
        const QJsonObject network
                = rig.deviceState(u"127.0.28.7%1"_s.arg(i + 1)).value(u"network"_s).toObject();
        QCOMPARE(QHostAddress(network.value(u"staticAddr"_s).toString().toUInt()).toString(),
                 u"10.0.0.1%1"_s.arg(i));
    }
}

void TestOperationEngine::updateWithReportsOldFormAndCancel()
{
    EngineRig rig;
    QVERIFY2(rig.startFleet({u"--device"_s, u"Helm@127.0.28.31:85"_s, u"--device"_s,
                             u"Booster@127.0.28.32:84"_s, u"--device"_s,
                             u"Booster@127.0.28.33:85"_s, u"--device"_s, u"Evac@127.0.28.34:79.3"_s,
                             u"--device"_s, u"Evac@127.0.28.35:79.3"_s, u"--fault"_s,
                             u"127.0.28.35:refuse=UpdateDevice/no room"_s},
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
    connect(&rig.engine, &OperationEngine::bytesSent, this,
            [&sent](qint64 bytes) { sent += bytes; });
    QVERIFY(rig.run(Operation::SoftwareUpdate, rows));

    // Only the 84 and the 79.3 need it; the old one gets the unframed form.
    QCOMPARE(rig.contacted, (QStringList{u"127.0.28.32"_s, u"127.0.28.34"_s}));
    QCOMPARE(rig.lastMessage(),
             u"Updating on devices started. Wait some time and refresh devices list."_s);
    QCOMPARE(started.count(), 1);
    QCOMPARE(uploads.count(), 2);
    QVERIFY(uploads.at(0).first().toLongLong() > archive.size()); // framed and sealed
    QCOMPARE(uploads.at(1).first().toLongLong(),
             Command::legacyUpdateHeaderLength + archive.size());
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
    connect(&rig.engine, &OperationEngine::uploadStarted, &rig.engine, &OperationEngine::cancel);
    QVERIFY(rig.run(Operation::SoftwareUpdate, rows));
    QCOMPARE(rig.contacted, QStringList{u"127.0.28.32"_s});
    QCOMPARE(rig.lastMessage(), u"Not all devices updated:\n127.0.28.33: Cancelled"_s);
}

void TestOperationEngine::firstRowOnlyOperations()
{
    EngineRig rig;
    QVERIFY2(rig.startFleet({u"--device"_s, u"Booster@127.0.28.41"_s, u"--device"_s,
                             u"Booster@127.0.28.42"_s, u"--device"_s, u"Booster@127.0.28.43"_s},
                            3),
             qPrintable(rig.simulator.output));
    QVERIFY(rig.find(u"127.0.28.0"_s, 41, 43));
    QSignalSpy progress(&rig.engine, &OperationEngine::loadProgressChanged);
    QVERIFY(rig.run(
            Operation::Reboot,
            {rig.row(u"127.0.28.42"_s), rig.row(u"127.0.28.41"_s), rig.row(u"127.0.28.43"_s)}));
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
    QVERIFY2(rig.startFleet(
                     {u"--device"_s, u"Booster@127.0.28.51"_s,
                      u"--device"_s, u"Booster@127.0.28.52"_s,
                      u"--device"_s, u"Booster@127.0.28.53"_s,
                      u"--device"_s, u"Booster@127.0.28.54"_s,
                      u"--device"_s, u"Booster@127.0.28.55"_s,
                      u"--device"_s, u"Booster@127.0.28.56"_s,
                      u"--fault"_s,  u"127.0.28.51:silent"_s,
                      u"--fault"_s,  u"127.0.28.52:forgetKey"_s,
                      u"--fault"_s,  u"127.0.28.53:refuse=Reboot/Can't start update process"_s,
                      u"--fault"_s,  u"127.0.28.54:garbage"_s,
                      u"--fault"_s,  u"127.0.28.55:closeMidReply"_s},
                     6),
             qPrintable(rig.simulator.output));
    // The search's key exchange already meets the silent, the garbled and the broken-off replies.
    QVERIFY(rig.find(u"127.0.28.0"_s, 51, 56));
    QCOMPARE(rig.lastMessage(),
             u"Error establishing secure connection:\n127.0.28.51: No answer within 1.5 s\n"
             "127.0.28.54: Device responsed in unknown format\n"
             "127.0.28.55: The device closed the connection before its reply was complete"_s);

    QElapsedTimer clock;
    clock.start();
    QVERIFY(rig.run(Operation::NetworkSetup,
                    {rig.row(u"127.0.28.51"_s), rig.row(u"127.0.28.52"_s),
                     rig.row(u"127.0.28.53"_s), rig.row(u"127.0.28.54"_s),
                     rig.row(u"127.0.28.55"_s)}));
    // The silent device costs the silence limit, then the others are still contacted.
    QVERIFY(clock.elapsed() >= EngineRig::shortTiming().silenceLimitMs);
    QCOMPARE(rig.contacted.size(), 5);
    const QString summary = rig.lastMessage();
    QVERIFY2(summary.startsWith(
                     u"Not all devices changed:\n127.0.28.51: No answer within 1.5 s\n"_s),
             qPrintable(summary));
    QVERIFY2(!summary.contains(u"127.0.28.52"_s),
             qPrintable(summary)); // the lost key was exchanged anew
    QVERIFY2(summary.contains(u"\n127.0.28.54: Device responsed in unknown format"_s),
             qPrintable(summary));
    QVERIFY2(summary.contains(u"\n127.0.28.55: The device closed the connection before its reply "
                              "was complete"_s),
             qPrintable(summary));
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
    QCOMPARE(
            other.lastMessage(),
            u"Error establishing secure connection:\n127.0.28.57: Bad handshake, invalid device"_s);
    QVERIFY(other.table.record(wrong).exchangedKey.isEmpty());
    QVERIFY(!(other.table.flags(other.table.index(wrong, TypeColumn)) & Qt::ItemIsEnabled));
    QVERIFY(!(other.table.flags(other.table.index(wrong, AddressColumn)) & Qt::ItemIsEnabled));
}

void TestOperationEngine::emptyWorkListStartsNothing()
{
    EngineRig rig;
    QSignalSpy busy(&rig.engine, &OperationEngine::busyChanged);
    QVERIFY(!rig.run(Operation::ConfigUpload));
    QCOMPARE(busy.count(), 0);
    QVERIFY(rig.outcomes.isEmpty());
    QVERIFY(rig.engine.refusal().text.isEmpty());
}

void TestOperationEngine::networkSetupRefusedWhenAddressesDoNotFit()
{
    EngineRig rig;
    for (int host = 1; host <= 5; ++host) {
        FakeDevice device{u"Booster"_s, u"S%1"_s.arg(host), u"127.0.32.%1"_s.arg(200 + host),
                          u"02:00:00:00:01:%1"_s.arg(host, 2, 10, QChar(u'0')), u"b"_s};
        rig.table.addFakeDevice(device, QDateTime::currentMSecsSinceEpoch());
    }
    Command::NetworkSetup setup;
    setup.address = QHostAddress(u"10.0.0.253"_s).toIPv4Address();
    setup.prefixLength = 24;
    rig.engine.setNetworkSetup(setup);
    QSignalSpy busy(&rig.engine, &OperationEngine::busyChanged);
    QVERIFY(!rig.run(Operation::NetworkSetup));
    QCOMPARE(busy.count(), 0);
    QVERIFY(!rig.engine.refusal().critical);
    QVERIFY2(rig.engine.refusal().text.startsWith(
                     u"The network settings cannot be given to 5 devices: from 10.0.0.253 "
                     "to the end of the network 10.0.0.0/24 only 2 addresses are free."_s),
             qPrintable(rig.engine.refusal().text));

    // Three fit; each work-list entry has its own address, fixed before the first is sent.
    WorkList three;
    for (int row = 0; row < 3; ++row)
        three.rows.append(QPersistentModelIndex(rig.table.index(row, 0)));
    setup.address = QHostAddress(u"10.0.0.252"_s).toIPv4Address();
    rig.engine.setNetworkSetup(setup);
    rig.engine.setWorkList(three);
    QVERIFY(rig.engine.startOperation(Operation::NetworkSetup));
    QCOMPARE(QHostAddress(rig.engine.networkSetupFor(2).address).toString(), u"10.0.0.254"_s);
    QVERIFY(rig.waitIdle());
}

void TestOperationEngine::misbehavingDevice_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>(
            "next"); // the next device of the work list; empty for first-row operations
    QTest::addColumn<QString>("summary");
    const QString setupFailed = u"Not all devices changed:\n"_s;
    const QString changed = u"Network settings on devices has been changed"_s;
    const auto row = [](const char *name, Operation operation, int host, int next,
                        const QString &summary) {
        QTest::newRow(name) << int(operation) << u"127.0.32.%1"_s.arg(host)
                            << (next ? u"127.0.32.%1"_s.arg(next) : QString()) << summary;
    };
    // 1: a whole reply followed at once by the close counts.
    row("reply then close: upload", Operation::ConfigUpload, 1, 100, u"Copying completed"_s);
    row("reply then close: reboot", Operation::Reboot, 1, 0, u"Sucessfully rebooted"_s);
    row("reply then close: network set-up", Operation::NetworkSetup, 1, 100, changed);
    row("reply then close: download", Operation::ConfigDownload, 1, 0,
        u"Config has been downloaded"_s);
    row("reply then close: removal", Operation::ConfigRemoval, 1, 0, u"Sucessfully removed"_s);
    row("reply then close: key exchange", Operation::KeyExchange, 1, 100,
        QString()); // says nothing
    row("reply then close: old update", Operation::SoftwareUpdate, 2, 101,
        u"Updating on devices started. Wait some time and refresh devices list."_s);
    // 2: nothing, or not the answer, is no success.
    row("closes without a reply", Operation::NetworkSetup, 3, 100,
        setupFailed + u"127.0.32.3: Device closed the connection without answering"_s);
    row("reports, then close", Operation::NetworkSetup, 4, 100,
        setupFailed + u"127.0.32.4: Device closed the connection without answering"_s);
    row("drops out mid-reply", Operation::NetworkSetup, 5, 100,
        setupFailed
                + u"127.0.32.5: The device closed the connection before its reply was complete"_s);
    row("answers another command", Operation::NetworkSetup, 6, 100,
        setupFailed + u"127.0.32.6: Wrong reply"_s);
    // 3: every device that does not answer in time says how it fell silent.
    row("silent", Operation::NetworkSetup, 12, 100,
        setupFailed + u"127.0.32.12: No answer within 4 s"_s);
    row("first report, then silence", Operation::SoftwareUpdate, 13, 102,
        u"Not all devices updated:\n127.0.32.13: The device stopped answering: nothing more came "
        "for 4 s"_s);
    row("half a reply, then silence", Operation::NetworkSetup, 14, 100,
        setupFailed + u"127.0.32.14: The reply was cut short: the rest did not come within 4 s"_s);
    row("refuses the connection", Operation::NetworkSetup, 15, 100,
        setupFailed + u"127.0.32.15: The device refused the connection"_s);
    // 3: one new handshake, then the device is listed.
    row("No RSA PubKey every time", Operation::NetworkSetup, 7, 100,
        setupFailed
                + u"127.0.32.7: Device does not accept the configurator's key (No RSA PubKey after a new key exchange)"_s);
    // 4: slow bytes and doubled replies neither freeze nor confuse.
    row("trickles its reply", Operation::NetworkSetup, 8, 100, changed);
    // Some 360 bytes a few milliseconds apart take longer than the silence limit, and are taken.
    row("drips its reply for longer than the silence limit", Operation::NetworkSetup, 16, 100,
        changed);
    row("answers twice", Operation::NetworkSetup, 9, 100, changed);
    // 6: a key that is none is not kept.
    row("garbage key in the handshake", Operation::KeyExchange, 10, 100,
        u"Error establishing secure connection:\n127.0.32.10: Device public key is invalid"_s);
    row("empty key in the handshake", Operation::KeyExchange, 11, 100,
        u"Error establishing secure connection:\n127.0.32.11: Device public key is invalid"_s);
    // A device whose key could not be exchanged is asked for it again before a command: its
    // line says why, not what it made of a request nothing could be sealed for.
    row("garbage key, then a command", Operation::NetworkSetup, 10, 100,
        setupFailed + u"127.0.32.10: Device public key is invalid"_s);
}

void TestOperationEngine::misbehavingDevice()
{
    QFETCH(int, operation);
    QFETCH(QString, device);
    QFETCH(QString, next);
    QFETCH(QString, summary);
    if (!m_faultRig) {
        // A silence limit long enough for a reply trickled on a loaded machine.
        LinkTiming timing = EngineRig::shortTiming();
        timing.silenceLimitMs = 4000;
        m_faultRig = std::make_unique<EngineRig>(timing);
        const QStringList fleet{u"Booster@127.0.32.1"_s,     u"Booster@127.0.32.2:70"_s,
                                u"Booster@127.0.32.3"_s,     u"Booster@127.0.32.4"_s,
                                u"Booster@127.0.32.5"_s,     u"Booster@127.0.32.6"_s,
                                u"Booster@127.0.32.7"_s,     u"Booster@127.0.32.8"_s,
                                u"Booster@127.0.32.9"_s,     u"Booster@127.0.32.10"_s,
                                u"Booster@127.0.32.11"_s,    u"Booster@127.0.32.12"_s,
                                u"Booster@127.0.32.13:84"_s, u"Booster@127.0.32.14"_s,
                                u"Booster@127.0.32.15"_s,    u"Booster@127.0.32.16"_s,
                                u"Booster@127.0.32.100"_s,   u"Booster@127.0.32.101:70"_s,
                                u"Booster@127.0.32.102:84"_s};
        const QStringList faults{
                u"1:closeAfterReply"_s,       u"2:closeAfterReply"_s,     u"3:takeAndClose"_s,
                u"4:reportsOnly"_s,           u"5:closeMidReply"_s,       u"6:wrongType"_s,
                u"7:noKeyAlways"_s,           u"8:trickle=1"_s,           u"9:answerTwice"_s,
                u"10:handshakeKey=garbage"_s, u"11:handshakeKey=empty"_s, u"12:silent"_s,
                u"13:acceptOnly"_s,           u"14:stallMidReply"_s,      u"15:refuseConnections"_s,
                u"16:trickle=8-30"_s};
        QStringList arguments;
        for (const QString &entry : fleet)
            arguments << u"--device"_s << entry;
        for (const QString &fault : faults)
            arguments << u"--fault"_s << u"127.0.32."_s + fault;
        QVERIFY2(m_faultRig->startFleet(arguments, int(fleet.size())),
                 qPrintable(m_faultRig->simulator.output));
        QVERIFY(m_faultRig->find(u"127.0.32.0"_s, 1, 102));
        QCOMPARE(m_faultRig->table.rowCount(), fleet.size());
        m_faultRig->engine.setUpdateArchive(QByteArray(20 * 1024, 'u'));
    }
    EngineRig &rig = *m_faultRig;
    QVERIFY(rig.row(device) >= 0);
    QList<int> rows{rig.row(device)};
    if (!next.isEmpty())
        rows.append(rig.row(next));
    rig.engine.setNetworkSetup(Command::NetworkSetup::dhcp());
    rig.engine.setConfigDocument(QByteArray("<HalvionData/>"));

    // A pause of the whole machine (the host may stop this VM for a while) is not repeated; a
    // handler that waits stalls every run. So a run over the limits gets one more try.
    qint64 blocked = 0;
    qint64 busy = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (Operation(operation) == Operation::KeyExchange) {
            // The key exchange contacts only devices whose key is not the announced one.
            for (int each : rows)
                rig.table.setExchangedKey(each, QByteArray("stale"));
        }
        for (int each : rows)
            rig.table.setConfigHeld(each, QString());
        // A download needs a configuration on the device.
        if (Operation(operation) == Operation::ConfigDownload)
            QVERIFY(rig.run(Operation::ConfigUpload, rows) && rig.outcomes.last().succeeded());
        const StallWatch stalls;
        QVERIFY(rig.run(Operation(operation), rows));
        blocked = stalls.longestBlockedMs();
        busy = stalls.longestBusyMs();
        QCOMPARE(rig.outcomes.size(), 1);
        QCOMPARE(rig.lastMessage(), summary);
        if (!next.isEmpty()) {
            QVERIFY2(rig.contacted.contains(next), qPrintable(rig.contacted.join(u", "_s)));
            if (Operation(operation) == Operation::KeyExchange)
                QCOMPARE(rig.table.record(rig.row(next)).exchangedKey,
                         rig.table.record(rig.row(next)).announcedKey);
        }
        if (Operation(operation) == Operation::KeyExchange) {
            // The device's own key when it came, none when it was no key.
            const QByteArray key = rig.table.record(rig.row(device)).exchangedKey;
            QCOMPARE(key,
                     summary.isEmpty() ? rig.table.record(rig.row(device)).announcedKey
                                       : QByteArray());
        }
        if (Operation(operation) == Operation::ConfigDownload) {
            QFile downloaded(rig.outcomes.last().downloadedPath);
            QVERIFY(downloaded.open(QIODevice::ReadOnly));
            QCOMPARE(downloaded.readAll(), QByteArray("<HalvionData/>"));
        }
        if (Operation(operation) == Operation::ConfigUpload) {
            for (int each : rows)
                QVERIFY(!rig.table.textOf(each, ConfigHashColumn).isEmpty());
        }
        if (blocked < StallWatch::blockedLimitMs && busy < StallWatch::busyLimitMs)
            break;
    }
    // The window keeps turning whatever the device does: no handler ever waits, and none
    // computes for long.
    QVERIFY2(blocked < StallWatch::blockedLimitMs,
             qPrintable(u"a handler waited %1 ms"_s.arg(blocked)));
    QVERIFY2(busy < StallWatch::busyLimitMs, qPrintable(u"a handler ran %1 ms"_s.arg(busy)));
}

void TestOperationEngine::newHandshakeWithADeviceThatClosesAfterEachReply()
{
    EngineRig rig;
    QVERIFY2(rig.startFleet({u"--device"_s, u"Booster@127.0.32.150"_s, u"--device"_s,
                             u"Booster@127.0.32.151"_s, u"--fault"_s,
                             u"127.0.32.150:closeAfterReply"_s, u"--fault"_s,
                             u"127.0.32.151:closeAfterReply"_s, u"--fault"_s,
                             u"127.0.32.151:noKeyAlways"_s},
                            2),
             qPrintable(rig.simulator.output));
    QVERIFY(rig.find(u"127.0.32.0"_s, 150, 151));
    const int device = rig.row(u"127.0.32.150"_s);

    // The reboot makes the device forget the configurator's key. The upload then takes three
    // connections, each closed by the device after its reply: the request ("No RSA PubKey"),
    // the handshake, the request again.
    QVERIFY(rig.run(Operation::Reboot, {device}));
    QCOMPARE(rig.lastMessage(), u"Sucessfully rebooted"_s);
    rig.engine.setConfigDocument(QByteArray("<HalvionData/>"));
    QVERIFY(rig.run(Operation::ConfigUpload, {device}));
    QCOMPARE(rig.lastMessage(), u"Copying completed"_s);
    QVERIFY(!rig.table.textOf(device, ConfigHashColumn).isEmpty());
    QCOMPARE(rig.contacted, QStringList{u"127.0.32.150"_s}); // one device, however many connections

    // A device that never takes the key is reached again only a bounded number of times.
    rig.engine.setNetworkSetup(Command::NetworkSetup::dhcp());
    QVERIFY(rig.run(Operation::NetworkSetup, {rig.row(u"127.0.32.151"_s), device}));
    QCOMPARE(rig.lastMessage(),
             u"Not all devices changed:\n127.0.32.151: Device does not accept the configurator's "
             "key (No RSA PubKey after a new key exchange)"_s);
}

// A device that refuses a large request after its first 64 KiB and reads no more, and one that
// resets the connection there (it restarts): the request stops, each device is listed with its
// reason and the next device gets the whole request.
void TestOperationEngine::repeatedRepliesAreNotTakenForTheNextStep()
{
    // Every reply comes twice, and the device forgets the configurator's key after each request:
    // each command then takes a new handshake on its connection, and the repeat of a step's reply
    // comes after the next step went out.
    EngineRig rig;
    QVERIFY2(rig.startFleet({u"--device"_s, u"Booster@127.0.32.160"_s, u"--fault"_s,
                             u"127.0.32.160:answerTwice"_s, u"--fault"_s,
                             u"127.0.32.160:forgetKey"_s},
                            1),
             qPrintable(rig.simulator.output));
    QVERIFY(rig.find(u"127.0.32.0"_s, 160, 160));
    const int device = rig.row(u"127.0.32.160"_s);
    QVERIFY(device >= 0);
    const QString changed = u"Network settings on devices has been changed"_s;
    rig.engine.setNetworkSetup(Command::NetworkSetup::dhcp());
    QVERIFY(rig.run(Operation::NetworkSetup, {device}));
    QCOMPARE(rig.lastMessage(), changed);

    // "No RSA PubKey" twice, then the handshake reply twice, then the answer twice.
    QVERIFY(rig.run(Operation::NetworkSetup, {device}));
    QCOMPARE(rig.lastMessage(), changed);
    // Without an exchanged key the handshake goes first: its reply twice, then the answer.
    rig.table.setExchangedKey(device, QByteArray());
    rig.engine.setConfigDocument(QByteArray("<HalvionData/>"));
    QVERIFY(rig.run(Operation::ConfigUpload, {device}));
    QCOMPARE(rig.lastMessage(), u"Copying completed"_s);
    QVERIFY(!rig.table.textOf(device, ConfigHashColumn).isEmpty());
    QCOMPARE(rig.contacted, QStringList{u"127.0.32.160"_s});
}

void TestOperationEngine::largeRequestRefusedWhileSent()
{
    // Three 20 MiB requests through the sanitized simulator take seconds on a busy machine; the
    // silence limit is not what this test is about.
    LinkTiming timing = EngineRig::shortTiming();
    timing.silenceLimitMs = 20000;
    EngineRig rig(timing);
    QVERIFY2(
            rig.startFleet({u"--device"_s, u"Booster@127.0.28.81:84"_s, u"--device"_s,
                            u"Booster@127.0.28.82:84"_s, u"--device"_s, u"Booster@127.0.28.83:84"_s,
                            u"--device"_s, u"Booster@127.0.28.84:84"_s, u"--fault"_s,
                            u"127.0.28.82:refuseMidRequest"_s, u"--fault"_s,
                            u"127.0.28.84:resetMidRequest"_s},
                           4),
            qPrintable(rig.simulator.output));
    QVERIFY(rig.find(u"127.0.28.0"_s, 81, 84));

    // Larger than the loopback buffers can hold, so the refusing device, which reads no more,
    // cannot have been sent all of it.
    QByteArray archive(20 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < archive.size(); ++i)
        archive[i] = char(i * 7);
    rig.engine.setUpdateArchive(archive);
    QSignalSpy uploads(&rig.engine, &OperationEngine::uploadStarted);
    qint64 sent = 0;
    connect(&rig.engine, &OperationEngine::bytesSent, this,
            [&sent](qint64 bytes) { sent += bytes; });
    QVERIFY(rig.run(Operation::SoftwareUpdate));
    QCOMPARE(rig.contacted,
             (QStringList{u"127.0.28.81"_s, u"127.0.28.82"_s, u"127.0.28.83"_s, u"127.0.28.84"_s}));
    QCOMPARE(
            rig.lastMessage(),
            u"Not all devices updated:\n127.0.28.82: Errorneous message\n127.0.28.84: Device closed the connection without answering"_s);
    QCOMPARE(uploads.count(), 4);
    const qint64 frame = uploads.first().first().toLongLong();
    QVERIFY(frame > archive.size());
    // The two devices that took it had every byte, the refusing and the resetting one together
    // not a whole frame.
    QVERIFY2(sent >= 2 * frame && sent < 3 * frame, qPrintable(QString::number(sent)));

    // The same for a configuration with a large attachment.
    DocumentSources sources;
    sources.table = &rig.table;
    sources.workList = buildWorkList(rig.table, false, {});
    sources.hashSecret = [](const QString &plain) {
        return plain;
    };
    const QByteArray document = writeDocument(sources);
    rig.engine.setConfigDocument(document);
    rig.engine.setConfigExtraSource([&archive](int) { return archive; });
    QVERIFY(rig.run(Operation::ConfigUpload));
    QCOMPARE(
            rig.lastMessage(),
            u"Not all devices config copied:\n127.0.28.82: Errorneous message\n127.0.28.84: Device closed the connection without answering"_s);
    for (const QString &address : {u"127.0.28.81"_s, u"127.0.28.83"_s}) {
        QCOMPARE(rig.deviceFile(address, u"configuration.xml"_s), document);
        QCOMPARE(rig.deviceFile(address, u"attachment.bin"_s), archive);
    }
    for (const QString &address : {u"127.0.28.82"_s, u"127.0.28.84"_s})
        QCOMPARE(rig.deviceFile(address, u"configuration.xml"_s), QByteArray());
}

// A reply that keeps dripping is never silent, but it must be whole within the reply limit after
// the request: the device is listed with that reason, and the next one is still contacted.
void TestOperationEngine::drippingReplyIsBoundedInTime()
{
    LinkTiming timing = EngineRig::shortTiming();
    timing.replyLimitMs = 3000; // some 360 bytes 8 to 30 ms apart take twice as long
    EngineRig rig(timing);
    QVERIFY2(rig.startFleet({u"--device"_s, u"Booster@127.0.28.91"_s, u"--device"_s,
                             u"Booster@127.0.28.92"_s, u"--fault"_s, u"127.0.28.91:trickle=8-30"_s},
                            2),
             qPrintable(rig.simulator.output));
    QVERIFY(rig.find(u"127.0.28.0"_s, 91, 92));
    QCOMPARE(rig.lastMessage(),
             u"Error establishing secure connection:\n127.0.28.91: The reply "
             "did not finish within 3 s"_s);
    rig.engine.setNetworkSetup(Command::NetworkSetup::dhcp());
    QVERIFY(rig.run(Operation::NetworkSetup,
                    {rig.row(u"127.0.28.91"_s), rig.row(u"127.0.28.92"_s)}));
    QCOMPARE(rig.lastMessage(),
             u"Not all devices changed:\n127.0.28.91: The reply did not finish within 3 s"_s);
    QCOMPARE(rig.contacted, (QStringList{u"127.0.28.91"_s, u"127.0.28.92"_s}));
}

QTEST_GUILESS_MAIN(TestOperationEngine)
#include "tst_operation_engine.moc"
