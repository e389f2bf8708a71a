// What the program ships with, written out here as literals rather than taken from the headers the
// configurator and the simulator share: every other test shortens the timers and talks to the
// simulator, so a changed value there would pass them all while real devices refused it.
// The device below is made of bytes written by hand (block 127.0.50.0/24).
#include "support/test_keys.h"

#include "core/devices/device_table_model.h"
#include "core/link/device_link.h"
#include "core/link/link_timing.h"
#include "core/operations/operation_engine.h"
#include "core/wire/run_keys.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (24 - 8 * i)) & 0xFF);
    return bytes;
}

// The handshake reply of a device of the family: a plain frame holding the list of the CBOR map
// and the device's key. `identifiers` are the two CBOR doubles (FB and eight bytes each).
QByteArray handshakeReply(const QByteArray &identifiers, const QByteArray &deviceKey)
{
    QByteArray map = QByteArray::fromHex("A4"
                                         "64")
            + "type" + QByteArray::fromHex("6C") + "RsaHandShake" + QByteArray::fromHex("66")
            + "status" + QByteArray::fromHex("67") + "Success";
    map += QByteArray::fromHex("6B") + "identifier1" + identifiers.left(9);
    map += QByteArray::fromHex("6B") + "identifier2" + identifiers.mid(9);
    const QByteArray payload = bigEndian32(quint32(map.size())) + map
            + bigEndian32(quint32(deviceKey.size())) + deviceKey;
    return QByteArray(1, '\0') + bigEndian32(quint32(payload.size())) + payload;
}

} // namespace

class TestShippedConstants : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linkTimers();
    void keyExchangeWithAHandWrittenDevice_data();
    void keyExchangeWithAHandWrittenDevice();
};

void TestShippedConstants::linkTimers()
{
    const LinkTiming shipped;
    QCOMPARE(shipped.searchCloseMs, 3000);
    QCOMPARE(shipped.rangeStepMs, 200);
    QCOMPARE(shipped.operationCheckMs, 500);
    QCOMPARE(shipped.silenceLimitMs, 10000);
    QCOMPARE(shipped.replyWaitMs, 30);
    QCOMPARE(shipped.voiceReplyWaitMs, 10);
    QCOMPARE(shipped.replyLimitMs, 120000);
    // An engine made without a timing runs with these.
    DeviceLink link(0);
    DeviceTableModel table;
    const RunKeys keys(testKeys(0), QByteArray(32, 'k'));
    const OperationEngine engine(link, table, keys);
    QCOMPARE(engine.timing().operationCheckMs, 500);
    QCOMPARE(engine.timing().silenceLimitMs, 10000);
    QCOMPARE(engine.timing().replyWaitMs, 30);
}

void TestShippedConstants::keyExchangeWithAHandWrittenDevice_data()
{
    QTest::addColumn<QByteArray>("identifiers");
    QTest::addColumn<bool>("accepted");
    // 1746.0518 and 0.6180339887 as IEEE 754 doubles, the numbers the devices send.
    QTest::newRow("the family's identifiers") << QByteArray::fromHex("FB409B48350B0F27BB"
                                                                     "FB3FE3C6EF37290DCB")
                                              << true;
    QTest::newRow("the last bit of the second differs") << QByteArray::fromHex("FB409B48350B0F27BB"
                                                                               "FB3FE3C6EF37290DCA")
                                                        << false;
}

void TestShippedConstants::keyExchangeWithAHandWrittenDevice()
{
    QFETCH(QByteArray, identifiers);
    QFETCH(bool, accepted);
    const QString address = u"127.0.50.1"_s;
    const QByteArray deviceKey = testKeys(1).publicKeyDer;
    QCOMPARE(deviceKey.size(), 294);

    // The device listens on the command port and answers the first 326 bytes it gets.
    QTcpServer device;
    QVERIFY2(device.listen(QHostAddress(address), 6000), qPrintable(device.errorString()));
    QByteArray request;
    QTcpSocket *peer = nullptr;
    connect(&device, &QTcpServer::newConnection, this, [&] {
        peer = device.nextPendingConnection();
        connect(peer, &QTcpSocket::readyRead, peer, [&] {
            request += peer->readAll();
            if (request.size() >= 326)
                peer->write(handshakeReply(identifiers, deviceKey));
        });
    });

    DeviceLink link(0);
    link.bindTo(QHostAddress::LocalHost);
    DeviceTableModel table;
    const RunKeys keys(testKeys(0), QByteArray(32, 'k'));
    DeviceIdentity identity;
    identity.kind = Enums::DeviceType::Booster;
    identity.versionMajor = 85;
    identity.address = address;
    identity.mac = u"02:00:00:00:50:01"_s;
    identity.publicKey = deviceKey;
    const int row = table.applyReport(identity);
    OperationEngine engine(link, table, keys);
    WorkList workList;
    workList.rows.append(QPersistentModelIndex(table.index(row, 0)));
    engine.setWorkList(workList);
    QSignalSpy finished(&engine, &OperationEngine::operationFinished);
    QVERIFY(engine.startOperation(Operation::KeyExchange));
    QVERIFY(finished.wait(20000));

    // The request is the documented example: plain, 321 bytes of payload, the map {"type":
    // "RsaHandShake"} and the configurator's 294-byte key.
    const QByteArray ownKey = keys.keyPair().publicKeyDer;
    QCOMPARE(ownKey.size(), 294);
    QCOMPARE(request.size(), 326);
    QCOMPARE(request,
             QByteArray::fromHex("00"
                                 "00000141"
                                 "00000013"
                                 "A1"
                                 "6474797065"
                                 "6C")
                     + "RsaHandShake" + QByteArray::fromHex("00000126") + ownKey);

    const auto outcome = finished.first().first().value<OperationOutcome>();
    const QByteArray kept = table.record(row).exchangedKey;
    if (accepted) {
        QVERIFY2(outcome.succeeded(), qPrintable(outcome.failures.join(u'\n')));
        QCOMPARE(kept, deviceKey);
    } else {
        QCOMPARE(outcome.failures, QStringList{u"127.0.50.1: Bad handshake, invalid device"_s});
        QVERIFY(kept.isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestShippedConstants)
#include "tst_shipped_constants.moc"
