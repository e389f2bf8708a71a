// The DHCP server's sending thread, on loopback sockets of the test's own network namespace.
#include "core/dhcp/reply_sender.h"

#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>

#include <mutex>

using namespace Qt::StringLiterals;

// Both tests keep the sender in an inner block and judge the outcome after it, because they rely
// on its destructor to finish the work handed over.
class TestReplySender : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sendsInOrderAndEverythingBeforeItEnds();
    void failureIsTold();
};

void TestReplySender::sendsInOrderAndEverythingBeforeItEnds()
{
    QUdpSocket server; // the socket whose descriptor the sender uses
    QVERIFY(server.bind(QHostAddress::LocalHost, 0));
    QUdpSocket client;
    QVERIFY(client.bind(QHostAddress::LocalHost, 0));
    const quint32 loopback = QHostAddress(QHostAddress::LocalHost).toIPv4Address();
    {
        // The sender works on the bare descriptor, so the server socket is declared outside the
        // block and stays open until the sender is gone.
        ReplySender sender(server.socketDescriptor(), nullptr);
        for (int batch = 0; batch < 2; ++batch) {
            std::vector<ReplySender::Reply> replies;
            // Numbers run on across the batches (batch 1, i = 0 gives 50), so a payload tells its
            // place in the whole sequence.
            for (int i = 0; i < 50; ++i)
                replies.push_back(
                        {QByteArray::number(batch * 50 + i), loopback, client.localPort()});
            QCOMPARE(sender.send(replies), std::size_t(0));
            QVERIFY(replies.empty());
        }
        // Going away right after: what was handed over still goes out.
    }
    QStringList received;
    // Datagrams that are already queued are taken without waiting. A silent second ends the loop,
    // so a lost reply shows as a short list instead of a hang.
    while (client.hasPendingDatagrams() || client.waitForReadyRead(1000)) {
        const QNetworkDatagram datagram = client.receiveDatagram();
        QCOMPARE(datagram.senderPort(), int(server.localPort()));
        received.append(QString::fromLatin1(datagram.data()));
        if (received.size() == 100)
            break;
    }
    QStringList expected;
    for (int i = 0; i < 100; ++i)
        expected.append(QString::number(i));
    QCOMPARE(received, expected);
}

void TestReplySender::failureIsTold()
{
    QUdpSocket server;
    QVERIFY(server.bind(QHostAddress::LocalHost, 0));
    // The callback may run on the sending thread, hence the lock. Mutex and list are captured by
    // reference and must outlive the sender.
    std::mutex mutex;
    QStringList failures;
    {
        ReplySender sender(server.socketDescriptor(),
                           [&](const ReplySender::Reply &reply, const QString &error) {
                               const std::lock_guard lock(mutex);
                               failures.append(QHostAddress(reply.address).toString() + u' '
                                               + QString::number(reply.port) + u' ' + error);
                           });
        // A documentation address that no route here reaches.
        std::vector<ReplySender::Reply> replies{
                {"offer", QHostAddress(u"192.0.2.1"_s).toIPv4Address(), 67}};
        sender.send(replies);
    }
    // No lock is needed here, since the sender has been destroyed.
    QCOMPARE(failures.size(), 1);
    QVERIFY2(failures.first().startsWith(u"192.0.2.1 67 "_s) && failures.first().size() > 13,
             qPrintable(failures.first()));
}

QTEST_GUILESS_MAIN(TestReplySender)
#include "tst_reply_sender.moc"
