#include "support/engine_rig.h"

#include <QCryptographicHash>

using namespace Qt::StringLiterals;
using namespace DeviceTable;

// Operations that contact several devices at once, end to end against simulator fleets on
// loopback (block 127.0.55.0/24): what the user reads stays in work-list order whatever order
// the devices answer in, one device at a time keeps the strict order, the network set-up's
// addresses follow the work list, and a cancel or the end of the engine with devices in flight
// leaves nothing behind.
class TestConcurrentOperations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { chooseDeviceTypeNames(u"en_US"_s); }
    void initTestCase();
    void cleanupTestCase() { m_rig.reset(); }
    void summaryKeepsWorkListOrder_data();
    void summaryKeepsWorkListOrder();
    void silentDeviceDoesNotHoldUpTheOthers();
    void networkSetupAddressesFollowTheWorkList();
    void cancelWithDevicesInFlight();
    void engineGoesWithDevicesInFlight();
    void updatesSeveralAtOnceWithinTheirLimit();
    void concurrencyIsBounded();

private:
    // Follows the engine: the order devices were taken up and finished in, the most in flight.
    struct Watch
    {
        explicit Watch(OperationEngine &engine)
        {
            m_links.append(QObject::connect(
                    &engine, &OperationEngine::contactStarted, &engine,
                    [this](int index, const QString &) {
                        started.append(index);
                        mostInFlight
                                = std::max(mostInFlight, int(started.size() - finished.size()));
                        // One after another: a device is taken up only when the one before is done.
                        if (started.size() > 1
                            && !finished.contains(started.at(started.size() - 2)))
                            overlapped = true;
                    }));
            m_links.append(QObject::connect(&engine, &OperationEngine::deviceFinished, &engine,
                                            [this](int index) { finished.append(index); }));
        }
        ~Watch()
        {
            for (const QMetaObject::Connection &link : std::as_const(m_links))
                QObject::disconnect(link);
        }
        Q_DISABLE_COPY_MOVE(Watch)
        QList<int> started;
        QList<int> finished;
        int mostInFlight = 0;
        bool overlapped = false;

    private:
        QList<QMetaObject::Connection> m_links;
    };

    QList<int> rows(const QList<int> &hosts) const
    {
        QList<int> result;
        for (int host : hosts)
            result.append(m_rig->row(u"127.0.55.%1"_s.arg(host)));
        return result;
    }
    void setDocument(EngineRig &rig)
    {
        rig.engine.setConfigDocument(QByteArray("<HalvionData/>"));
        rig.engine.setNewConfigPassword({});
    }

    // Devices of every speed, some failing: .1 slow and refusing, .2 fast, .3 answering another
    // command, .4 slow, .5 fast and refusing, .6 silent.
    std::unique_ptr<EngineRig> m_rig;
};

void TestConcurrentOperations::initTestCase()
{
    m_rig = std::make_unique<EngineRig>();
    QVERIFY(m_rig->listening);
    const QStringList devices{u"Booster@127.0.55.1"_s, u"Booster@127.0.55.2"_s,
                              u"Evac@127.0.55.3"_s,    u"Booster@127.0.55.4"_s,
                              u"Civdef@127.0.55.5"_s,  u"Booster@127.0.55.6"_s};
    const QStringList faults{
            u"1:delay=600"_s, u"1:refuse=Config/Received config is not valid"_s, u"3:wrongType"_s,
            u"4:delay=300"_s, u"5:refuse=Config/Can't save received config"_s,   u"6:silent"_s};
    QStringList arguments;
    for (const QString &device : devices)
        arguments << u"--device"_s << device;
    for (const QString &fault : faults)
        arguments << u"--fault"_s << u"127.0.55."_s + fault;
    QVERIFY2(m_rig->startFleet(arguments, int(devices.size())),
             qPrintable(m_rig->simulator.output));
    m_rig->engine.setConcurrentDevices(4);
    QVERIFY(m_rig->find(u"127.0.55.0"_s, 1, 6));
    QCOMPARE(m_rig->table.rowCount(), 6);
    // The key exchange of the search ran four at a time: only the silent device is listed.
    QCOMPARE(m_rig->lastMessage(),
             u"Error establishing secure connection:\n127.0.55.6: No answer within 1.5 s"_s);
}

void TestConcurrentOperations::summaryKeepsWorkListOrder_data()
{
    QTest::addColumn<int>("concurrent");
    QTest::newRow("one at a time") << 1;
    QTest::newRow("three at a time") << 3;
    QTest::newRow("all at once") << 16;
}

void TestConcurrentOperations::summaryKeepsWorkListOrder()
{
    QFETCH(int, concurrent);
    EngineRig &rig = *m_rig;
    rig.engine.setConcurrentDevices(concurrent);
    setDocument(rig);
    const QList<int> workList = rows({1, 2, 3, 4, 5, 6});
    for (int row : workList)
        rig.table.setConfigHeld(row, QString());
    const Watch watch(rig.engine);
    QVERIFY(rig.run(Operation::ConfigUpload, workList));

    // The same lines in work-list order, however many went at once.
    QCOMPARE(rig.lastMessage(),
             u"Not all devices config copied:\n"
             "127.0.55.1: Received config is not valid\n"
             "127.0.55.3: Wrong reply\n"
             "127.0.55.5: Can't save received config\n"
             "127.0.55.6: No answer within 1.5 s"_s);
    // Done only when the answer came: the devices that took it hold its hash.
    const QString hash = QString::fromLatin1(
            QCryptographicHash::hash("<HalvionData/>", QCryptographicHash::Md5).toHex());
    QCOMPARE(rig.table.textOf(rows({2}).first(), ConfigHashColumn), hash);
    QCOMPARE(rig.table.textOf(rows({4}).first(), ConfigHashColumn), hash);
    QCOMPARE(rig.table.textOf(rows({1}).first(), ConfigHashColumn), QString());

    QCOMPARE(watch.started, (QList<int>{0, 1, 2, 3, 4, 5})); // taken up in work-list order
    QCOMPARE(watch.finished.size(), 6);
    QCOMPARE(watch.mostInFlight, std::min(concurrent, 6));
    if (concurrent == 1) {
        QVERIFY(!watch.overlapped);
        QCOMPARE(watch.finished, watch.started);
        QCOMPARE(rig.contacted,
                 (QStringList{u"127.0.55.1"_s, u"127.0.55.2"_s, u"127.0.55.3"_s, u"127.0.55.4"_s,
                              u"127.0.55.5"_s, u"127.0.55.6"_s}));
    } else {
        // The slow first device answered after faster ones behind it.
        QVERIFY2(watch.finished.indexOf(0) > watch.finished.indexOf(1),
                 qPrintable(QDebug::toString(watch.finished)));
    }
}

void TestConcurrentOperations::silentDeviceDoesNotHoldUpTheOthers()
{
    EngineRig &rig = *m_rig;
    rig.engine.setConcurrentDevices(3);
    setDocument(rig);
    // The silent device first: the others are served while it is waited for.
    const Watch watch(rig.engine);
    QVERIFY(rig.run(Operation::ConfigUpload, rows({6, 2, 4, 3})));
    QCOMPARE(
            rig.lastMessage(),
            u"Not all devices config copied:\n127.0.55.6: No answer within 1.5 s\n127.0.55.3: Wrong reply"_s);
    QCOMPARE(watch.finished.size(), 4);
    QCOMPARE(watch.finished.last(), 0);

    // One at a time the device behind it waits for its silence to end.
    rig.engine.setConcurrentDevices(1);
    setDocument(rig); // each upload empties it at its end
    const Watch sequential(rig.engine);
    QVERIFY(rig.run(Operation::ConfigUpload, rows({6, 2})));
    QCOMPARE(sequential.finished, (QList<int>{0, 1}));
    QCOMPARE(rig.lastMessage(),
             u"Not all devices config copied:\n127.0.55.6: No answer within 1.5 s"_s);
}

void TestConcurrentOperations::networkSetupAddressesFollowTheWorkList()
{
    EngineRig &rig = *m_rig;
    rig.engine.setConcurrentDevices(8);
    Command::NetworkSetup setup;
    setup.address = QHostAddress(u"10.0.0.10"_s).toIPv4Address();
    setup.prefixLength = 24;
    rig.engine.setNetworkSetup(setup);
    // Not the table's order; the slowest first, so the devices answer in another order still.
    const QList<int> hosts{1, 4, 2, 5};
    const Watch watch(rig.engine);
    QVERIFY(rig.run(Operation::NetworkSetup, rows(hosts)));
    QCOMPARE(rig.lastMessage(), u"Network settings on devices has been changed"_s);
    QVERIFY(watch.finished != watch.started);
    for (int position = 0; position < hosts.size(); ++position) {
        const QJsonObject network = rig.deviceState(u"127.0.55.%1"_s.arg(hosts.at(position)))
                                            .value(u"network"_s)
                                            .toObject();
        QCOMPARE(QHostAddress(network.value(u"staticAddr"_s).toString().toUInt()).toString(),
                 u"10.0.0.%1"_s.arg(10 + position));
        QCOMPARE(QHostAddress(rig.engine.networkSetupFor(position).address).toString(),
                 u"10.0.0.%1"_s.arg(10 + position));
        // Each row follows its device to its new address.
        const QPersistentModelIndex row = rig.engine.workList().rows.at(position);
        QCOMPARE(rig.table.textOf(row.row(), AddressColumn), u"10.0.0.%1"_s.arg(10 + position));
    }
    // The simulated devices cannot take addresses of 10.0.0.0/24 on this computer and stay
    // where they were: the rows go back there for the tests that follow.
    for (int position = 0; position < hosts.size(); ++position) {
        const QPersistentModelIndex row = rig.engine.workList().rows.at(position);
        rig.table.update(row.row(), [&](DeviceRecord &record) {
            record.address = u"127.0.55.%1"_s.arg(hosts.at(position));
        });
    }
}

void TestConcurrentOperations::cancelWithDevicesInFlight()
{
    EngineRig rig;
    QStringList arguments;
    for (int host = 21; host <= 26; ++host)
        arguments << u"--device"_s << u"Booster@127.0.55.%1:84"_s.arg(host) << u"--fault"_s
                  << u"127.0.55.%1:delay=300"_s.arg(host);
    QVERIFY2(rig.startFleet(arguments, 6), qPrintable(rig.simulator.output));
    rig.engine.setConcurrentDevices(3);
    QVERIFY(rig.find(u"127.0.55.0"_s, 21, 26));
    QVERIFY(rig.lastMessage().isEmpty());
    setDocument(rig);

    // Cancelled once three are connected: their answers are still taken, nobody else is
    // contacted, and the next one is named.
    const QMetaObject::Connection cancelling
            = connect(&rig.engine, &OperationEngine::deviceConnected, &rig.engine, [&rig] {
                  if (rig.contacted.size() == 3)
                      rig.engine.cancel();
              });
    const Watch watch(rig.engine);
    QVERIFY(rig.run(Operation::ConfigUpload));
    disconnect(cancelling);
    QCOMPARE(rig.contacted, (QStringList{u"127.0.55.21"_s, u"127.0.55.22"_s, u"127.0.55.23"_s}));
    QCOMPARE(watch.started.size(), 3);
    QCOMPARE(rig.lastMessage(), u"Not all devices config copied:\n127.0.55.24: Cancelled"_s);
    for (int host = 21; host <= 26; ++host) {
        const QString address = u"127.0.55.%1"_s.arg(host);
        QCOMPARE(rig.table.textOf(rig.row(address), ConfigHashColumn).isEmpty(), host > 23);
        QCOMPARE(rig.deviceFile(address, u"configuration.xml"_s).isEmpty(), host > 23);
    }

    // The cancel of the update dialog does the same: cancelled with the first upload, while the
    // others taken up with it are still being connected.
    rig.engine.setUpdateArchive(QByteArray(16 * 1024, 'u'));
    const QMetaObject::Connection cancelUpdate = connect(
            &rig.engine, &OperationEngine::uploadStarted, &rig.engine, &OperationEngine::cancel);
    const Watch update(rig.engine);
    QVERIFY(rig.run(Operation::SoftwareUpdate));
    disconnect(cancelUpdate);
    QCOMPARE(update.started.size(), 3);
    QCOMPARE(rig.contacted.size(), 3);
    QCOMPARE(rig.lastMessage(), u"Not all devices updated:\n127.0.55.24: Cancelled"_s);
}

void TestConcurrentOperations::engineGoesWithDevicesInFlight()
{
    EngineRig &rig = *m_rig;
    setDocument(rig);
    // An engine of its own, deleted (as when the window goes) while devices answer slowly.
    auto *engine = new OperationEngine(rig.link, rig.table, rig.keys, EngineRig::shortTiming());
    engine->setConcurrentDevices(4);
    engine->setConfigDocument(QByteArray("<HalvionData/>"));
    engine->setWorkList(buildWorkList(rig.table, false, {}));
    QSignalSpy finished(engine, &OperationEngine::operationFinished);
    QPointer<OperationEngine> alive(engine);
    int connected = 0;
    connect(engine, &OperationEngine::deviceConnected, engine, [&connected, engine] {
        if (++connected == 4)
            engine->deleteLater();
    });
    QVERIFY(engine->startOperation(Operation::ConfigUpload));
    QTRY_VERIFY_WITH_TIMEOUT(!alive, 10000);
    QCOMPARE(finished.count(), 0);
    // Replies still on their way find nobody; the devices and the rig's engine go on.
    QTest::qWait(800);
    QCOMPARE(rig.simulator.process().state(), QProcess::Running);
    rig.engine.setConcurrentDevices(4);
    QVERIFY(rig.run(Operation::ConfigUpload, rows({2, 4})));
    QCOMPARE(rig.lastMessage(), u"Copying completed"_s);
}

void TestConcurrentOperations::updatesSeveralAtOnceWithinTheirLimit()
{
    EngineRig rig;
    QStringList arguments;
    for (int host = 31; host <= 36; ++host)
        arguments << u"--device"_s << u"Booster@127.0.55.%1:84"_s.arg(host);
    arguments << u"--device"_s << u"Helm@127.0.55.37:85"_s;
    QVERIFY2(rig.startFleet(arguments, 7), qPrintable(rig.simulator.output));
    rig.engine.setConcurrentDevices(16);
    QVERIFY(rig.find(u"127.0.55.0"_s, 31, 37));

    const QByteArray archive(256 * 1024, 'a');
    rig.engine.setUpdateArchive(archive);
    QHash<int, qint64> lengths;
    QHash<int, qint64> sent;
    QHash<int, QList<int>> stages;
    connect(&rig.engine, &OperationEngine::uploadStarted, this,
            [&lengths](qint64 length, int index) { lengths.insert(index, length); });
    connect(&rig.engine, &OperationEngine::bytesSent, this,
            [&sent](qint64 bytes, int index) { sent[index] += bytes; });
    connect(&rig.engine, &OperationEngine::updateReported, this,
            [&stages](int stage, const QString &, int index) { stages[index].append(stage); });
    const Watch watch(rig.engine);
    QVERIFY(rig.run(Operation::SoftwareUpdate,
                    {rig.row(u"127.0.55.37"_s), rig.row(u"127.0.55.31"_s),
                     rig.row(u"127.0.55.32"_s), rig.row(u"127.0.55.33"_s),
                     rig.row(u"127.0.55.34"_s), rig.row(u"127.0.55.35"_s),
                     rig.row(u"127.0.55.36"_s)}));
    QCOMPARE(rig.lastMessage(),
             u"Updating on devices started. Wait some time and refresh devices list."_s);
    QCOMPARE(rig.engine.concurrencyFor(Operation::SoftwareUpdate),
             OperationEngine::updateConcurrencyLimit);
    QCOMPARE(watch.mostInFlight, OperationEngine::updateConcurrencyLimit);
    QCOMPARE(watch.started, (QList<int>{1, 2, 3, 4, 5, 6})); // not the Helm
    // Each device got its whole request and reported its four stages, on its own bars.
    for (int index = 1; index <= 6; ++index) {
        QVERIFY(lengths.value(index) > archive.size());
        QCOMPARE(sent.value(index), lengths.value(index));
        QCOMPARE(stages.value(index), (QList<int>{1, 2, 3, 4}));
    }
}

void TestConcurrentOperations::concurrencyIsBounded()
{
    EngineRig rig;
    QCOMPARE(rig.engine.concurrentDevices(), 1); // one after another unless told
    rig.engine.setConcurrentDevices(0);
    QCOMPARE(rig.engine.concurrentDevices(), 1);
    rig.engine.setConcurrentDevices(1000);
    QCOMPARE(rig.engine.concurrentDevices(), OperationEngine::maxConcurrentDevices);
    // The operations on the first device only have nobody to go with.
    for (Operation operation :
         {Operation::Reboot, Operation::ConfigDownload, Operation::ConfigRemoval})
        QCOMPARE(rig.engine.concurrencyFor(operation), 1);
    QCOMPARE(rig.engine.concurrencyFor(Operation::KeyExchange),
             OperationEngine::maxConcurrentDevices);
}

QTEST_GUILESS_MAIN(TestConcurrentOperations)
#include "tst_concurrent_operations.moc"
