#include "support/log_capture.h"
#include "support/dhcp_requests.h"

#include "core/dhcp/dhcp_server.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using Type = DHCPMessageType;

// The server's answers and tables, datagram by datagram, without a socket.
class TestDhcpServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addressChoice_data();
    void addressChoice();
    void poolOfTwo();
    void offerAndAcknowledgementBytes();
    void refusal();
    void leasedClientKeepsItsAddress();
    void declineAndRelease();
    void relayedRequestsAreAnsweredThroughTheRelay();
    void messageTypeNone();
};

namespace {

quint32 ip(const char *text)
{
    return QHostAddress(QString::fromLatin1(text)).toIPv4Address();
}

QNetworkAddressEntry entry(const char *address, int prefixLength)
{
    QNetworkAddressEntry entry;
    entry.setIp(QHostAddress(QString::fromLatin1(address)));
    entry.setPrefixLength(prefixLength);
    entry.setBroadcast(QHostAddress(ip(address) | ~entry.netmask().toIPv4Address()));
    return entry;
}

// The reply's message type and offered address, read back as a client would.
struct Answer {
    Type type = Type::None;
    QString address;
};
std::optional<Answer> answerOf(const std::optional<DHCPServer::Reply> &reply)
{
    if (!reply)
        return std::nullopt;
    QByteArray asRequest = reply->datagram;
    asRequest[0] = 1; // the reader takes requests only
    const auto read = DhcpCodec::read(asRequest, DhcpCodec::standardCookie());
    if (!read)
        return std::nullopt;
    return Answer{read->type, QHostAddress(read->message.yiaddr).toString()};
}

QString offered(DHCPServer &server, int client, const char *requested = nullptr)
{
    const auto answer = answerOf(server.handleDatagram(clientDatagram(Type::Discover, client, requested)));
    return answer && answer->type == Type::Offer ? answer->address : QString();
}

QString acknowledged(DHCPServer &server, int client, const char *requested = nullptr)
{
    const auto answer = answerOf(server.handleDatagram(clientDatagram(Type::Request, client, requested)));
    if (!answer)
        return u"no answer"_s;
    return answer->type == Type::Ack ? answer->address : u"NAK"_s;
}

} // namespace

void TestDhcpServer::addressChoice_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("prefix");
    QTest::addColumn<QString>("poolStart"); // empty: no pool
    QTest::addColumn<QString>("poolEnd");
    QTest::addColumn<QStringList>("leased"); // given out before, to other clients
    QTest::addColumn<QString>("requested");
    QTest::addColumn<bool>("withOffers");
    QTest::addColumn<QString>("chosen"); // empty: none

    QTest::newRow("no pool: host .1 skipped") << u"192.168.1.10"_s << 24 << QString() << QString() << QStringList{}
                                             << QString() << true << u"192.168.1.2"_s;
    QTest::newRow("no pool: own address skipped")
            << u"192.168.1.10"_s << 24 << QString() << QString() << QStringList{u"192.168.1.9"_s} << QString()
            << true << u"192.168.1.11"_s;
    QTest::newRow("pool start") << u"10.0.0.1"_s << 24 << u"10.0.0.100"_s << u"10.0.0.101"_s << QStringList{}
                                << QString() << true << u"10.0.0.100"_s;
    QTest::newRow("pool used up") << u"10.0.0.1"_s << 24 << u"10.0.0.100"_s << u"10.0.0.101"_s
                                  << QStringList{u"10.0.0.100"_s, u"10.0.0.101"_s} << QString() << true << QString();
    QTest::newRow("requested, free, in range") << u"10.0.0.1"_s << 24 << QString() << QString() << QStringList{}
                                               << u"10.0.0.78"_s << true << u"10.0.0.78"_s;
    QTest::newRow("DISCOVER: offered to another") << u"10.0.0.1"_s << 24 << QString() << QString() << QStringList{}
                                                  << u"10.0.0.77"_s << true << u"10.0.0.2"_s;
    QTest::newRow("REQUEST: offers do not count") << u"10.0.0.1"_s << 24 << QString() << QString() << QStringList{}
                                                  << u"10.0.0.77"_s << false << u"10.0.0.77"_s;
    QTest::newRow("requested outside the pool") << u"10.0.0.1"_s << 24 << u"10.0.0.100"_s << u"10.0.0.110"_s
                                                << QStringList{} << u"10.0.0.50"_s << false << u"10.0.0.100"_s;
    QTest::newRow("requested outside the subnet") << u"10.0.0.1"_s << 24 << QString() << QString() << QStringList{}
                                                  << u"10.0.1.5"_s << false << u"10.0.0.2"_s;
    QTest::newRow("requested but taken") << u"10.0.0.1"_s << 24 << QString() << QString()
                                         << QStringList{u"10.0.0.2"_s, u"10.0.0.3"_s} << u"10.0.0.2"_s << false
                                         << u"10.0.0.4"_s;
    QTest::newRow("never wraps to the pool start")
            << u"10.0.0.1"_s << 24 << u"10.0.0.100"_s << u"10.0.0.102"_s << QStringList{u"10.0.0.102"_s}
            << QString() << false << QString();
    QTest::newRow("end of the subnet") << u"10.0.0.1"_s << 30 << QString() << QString()
                                       << QStringList{u"10.0.0.2"_s, u"10.0.0.3"_s} << QString() << false << QString();
}

void TestDhcpServer::addressChoice()
{
    QFETCH(QString, server);
    QFETCH(int, prefix);
    QFETCH(QString, poolStart);
    QFETCH(QString, poolEnd);
    QFETCH(QStringList, leased);
    QFETCH(QString, requested);
    QFETCH(bool, withOffers);
    QFETCH(QString, chosen);

    AddressRange range;
    range.serverAddress = QHostAddress(server).toIPv4Address();
    range.prefixLength = prefix;
    range.hasPool = !poolStart.isEmpty();
    range.poolStart = QHostAddress(poolStart).toIPv4Address();
    range.poolEnd = QHostAddress(poolEnd).toIPv4Address();
    LeaseTables tables;
    for (int i = 0; i < leased.size(); ++i)
        tables.leases.append({clientAddress(100 + i), QHostAddress(leased.at(i)).toIPv4Address()});
    // An offer to yet another client takes its address out of a DISCOVER's choice only.
    tables.offers.append({clientAddress(99), QHostAddress(u"10.0.0.77"_s).toIPv4Address()});
    const std::optional<quint32> result =
            tables.choose(range, clientAddress(1), requested.isEmpty() ? 0 : QHostAddress(requested).toIPv4Address(),
                          withOffers);
    QCOMPARE(result ? QHostAddress(*result).toString() : QString(), chosen);
}

void TestDhcpServer::poolOfTwo()
{
    DHCPServer server(entry("10.0.0.1", 24), QHostAddress(u"10.0.0.100"_s), QHostAddress(u"10.0.0.101"_s),
                      "Halvion DHCP Server", 3600);
    QSignalSpy offeredSpy(&server, &DHCPServer::dhcpAddressOffered);
    QSignalSpy assigned(&server, &DHCPServer::dhcpAddressAssigned);
    QSignalSpy messages(&server, &DHCPServer::dhcpMessageReveived);

    QCOMPARE(offered(server, 1), u"10.0.0.100"_s);
    QCOMPARE(offered(server, 1), u"10.0.0.100"_s); // the same offer once in the table
    QCOMPARE(server.offers().size(), 1);
    QCOMPARE(acknowledged(server, 1, "10.0.0.100"), u"10.0.0.100"_s);
    QVERIFY(server.offers().isEmpty());
    QCOMPARE(server.leases(), (QList<LeaseEntry>{{clientAddress(1), ip("10.0.0.100")}}));
    QCOMPARE(offered(server, 2), u"10.0.0.101"_s);
    QCOMPARE(acknowledged(server, 2, "10.0.0.101"), u"10.0.0.101"_s);
    QCOMPARE(offered(server, 3), QString()); // no reply at all
    QCOMPARE(acknowledged(server, 3), u"NAK"_s);

    QCOMPARE(offeredSpy.count(), 2);
    QCOMPARE(assigned.count(), 2);
    QCOMPARE(assigned.first().at(1).value<QHostAddress>().toString(), u"10.0.0.100"_s);
    QCOMPARE(messages.count(), 7);
    QCOMPARE(messages.first().at(0).value<DHCPMessageType>(), Type::Discover);
    QCOMPARE(messages.first().at(1).toByteArray(), clientAddress(1));
}

void TestDhcpServer::offerAndAcknowledgementBytes()
{
    DHCPServer server(entry("10.0.0.1", 24), QHostAddress(u"10.0.0.100"_s), QHostAddress(u"10.0.0.101"_s),
                      "Halvion DHCP Server", 3600);
    const auto offerReply = server.handleDatagram(clientDatagram(Type::Discover, 1, nullptr, ip("10.9.9.9")));
    QVERIFY(offerReply);
    QCOMPARE(offerReply->destination.toString(), u"10.0.0.255"_s); // broadcast to the clients' port
    QCOMPARE(offerReply->port, 68);
    const QByteArray offer = offerReply->datagram;
    QCOMPARE(offer.left(4), QByteArray::fromHex("02010600"));
    QCOMPARE(offer.mid(4, 4), QByteArray::fromHex("0a0b0c0d")); // xid copied
    QCOMPARE(offer.mid(10, 2), QByteArray::fromHex("8000"));    // flags copied
    QCOMPARE(offer.mid(12, 4), QByteArray(4, '\0'));            // ciaddr 0 in an offer
    QCOMPARE(offer.mid(16, 4), QByteArray::fromHex("0a000064"));
    QCOMPARE(offer.mid(28, 16), clientAddress(1));
    QCOMPARE(offer.mid(44, 19), QByteArray("Halvion DHCP Server"));
    QCOMPARE(offer.mid(240).toHex(), QByteArray("350102" "330400000e10" "36040a000001" "ff"));

    const QByteArray ack =
            server.handleDatagram(clientDatagram(Type::Request, 1, "10.0.0.100", ip("10.9.9.9")))->datagram;
    QCOMPARE(ack.mid(12, 4), QByteArray::fromHex("0a090909")); // ciaddr copied in an ACK
    QCOMPARE(ack.mid(240).toHex(), QByteArray("350105" "330400000e10" "36040a000001" "ff"));

    const QByteArray nak = server.handleDatagram(clientDatagram(Type::Request, 2, "10.0.0.100"))->datagram;
    QCOMPARE(nak.mid(16, 4), QByteArray(4, '\0'));
    QCOMPARE(nak.mid(240).toHex(), QByteArray("350106" "36040a000001" "ff")); // no lease time
}

void TestDhcpServer::refusal()
{
    DHCPServer server(entry("10.0.0.1", 24));
    // A REQUEST without option 50 from a new client gets a newly chosen address.
    QCOMPARE(acknowledged(server, 1), u"10.0.0.2"_s);
    // One asking for a taken address, or one outside the subnet, is refused; tables stay.
    QCOMPARE(acknowledged(server, 2, "10.0.0.2"), u"NAK"_s);
    QCOMPARE(acknowledged(server, 2, "172.16.0.9"), u"NAK"_s);
    QCOMPARE(server.leases().size(), 1);
    // A DISCOVER asking for an address offered to another client gets another one.
    QCOMPARE(offered(server, 3, "10.0.0.50"), u"10.0.0.50"_s);
    QCOMPARE(offered(server, 4, "10.0.0.50"), u"10.0.0.3"_s);
}

void TestDhcpServer::leasedClientKeepsItsAddress()
{
    DHCPServer server(entry("10.0.0.1", 24));
    QCOMPARE(acknowledged(server, 1, "10.0.0.20"), u"10.0.0.20"_s);
    QCOMPARE(offered(server, 1, "10.0.0.30"), u"10.0.0.20"_s);
    QCOMPARE(acknowledged(server, 1, "10.0.0.30"), u"NAK"_s);
    QCOMPARE(acknowledged(server, 1), u"10.0.0.20"_s); // renewing without option 50
}

void TestDhcpServer::declineAndRelease()
{
    DHCPServer server(entry("10.0.0.1", 24));
    QCOMPARE(acknowledged(server, 1), u"10.0.0.2"_s);
    QCOMPARE(acknowledged(server, 2), u"10.0.0.3"_s);
    QCOMPARE(acknowledged(server, 3), u"10.0.0.4"_s);

    // Released: gone from the leases, but the search goes on after the last lease.
    QVERIFY(!server.handleDatagram(clientDatagram(Type::Release, 1)));
    QCOMPARE(server.leases().size(), 2);
    QCOMPARE(offered(server, 4), u"10.0.0.5"_s);

    // Declined: the address stays taken by the zero hardware address.
    QVERIFY(!server.handleDatagram(clientDatagram(Type::Decline, 2)));
    QCOMPARE(server.leases().last(), (LeaseEntry{QByteArray(16, '\0'), ip("10.0.0.3")}));
    QCOMPARE(acknowledged(server, 5, "10.0.0.3"), u"NAK"_s);

    // A decline from a client without a lease takes nothing, and new clients are still served.
    QVERIFY(!server.handleDatagram(clientDatagram(Type::Decline, 9)));
    QCOMPARE(server.leases().size(), 2);
    QCOMPARE(offered(server, 6), u"10.0.0.6"_s); // .4 leased, .5 offered to client 4
}

void TestDhcpServer::relayedRequestsAreAnsweredThroughTheRelay()
{
    DHCPServer server(entry("10.0.0.1", 24));
    QByteArray relayed = clientDatagram(Type::Discover, 1);
    relayed.replace(24, 4, QByteArray::fromHex("0a000005")); // giaddr 10.0.0.5
    const auto offer = server.handleDatagram(relayed);
    QVERIFY(offer);
    QCOMPARE(offer->destination.toString(), u"10.0.0.5"_s);
    QCOMPARE(offer->port, 67);
    QCOMPARE(offer->datagram.mid(24, 4), QByteArray::fromHex("0a000005")); // giaddr copied
}

void TestDhcpServer::messageTypeNone()
{
    DHCPServer server(entry("10.0.0.1", 24));
    QSignalSpy messages(&server, &DHCPServer::dhcpMessageReveived);
    QSignalSpy datagrams(&server, &DHCPServer::dhcpDatagramReceived);
    DhcpMessage bare;
    bare.op = 1;
    LogCapture capture;
    QVERIFY(!server.handleDatagram(DhcpCodec::write(bare, DhcpCodec::standardCookie())));
    QCOMPARE(LogCapture::takeLines(), QStringList{u"Message type is NONE"_s});
    QCOMPARE(messages.count(), 0);
    QCOMPARE(datagrams.count(), 1);
    // An INFORM is ignored without a word.
    QVERIFY(!server.handleDatagram(clientDatagram(Type::Inform, 1)));
    QCOMPARE(messages.count(), 0);
}

QTEST_GUILESS_MAIN(TestDhcpServer)
#include "tst_dhcp_server.moc"
