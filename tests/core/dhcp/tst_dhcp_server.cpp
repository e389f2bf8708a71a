/*
 * Passes client datagrams straight to DHCPServer::handleDatagram and checks the replies, the
 * tables and the signals, while the address choice and the tables beneath it are also tested
 * alone. A request is built by clientDatagram, the optional reply is decoded by answerOf, and
 * offered, acknowledged and leased reduce it to an address or a word that can be compared.
 * Requests to one server build on each other, since an offer or a lease changes what the next
 * client gets, so the order of lines within a test matters. The expiry tests of the server wait in
 * real time.
 */
#include "support/dhcp_requests.h"
#include "support/log_capture.h"

#include "core/dhcp/dhcp_server.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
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
    void occupancyRuns();
    void choiceMatchesTheAddressWalk();
    void poolOfTwo();
    void offerAndAcknowledgementBytes();
    void refusal();
    void leasedClientKeepsItsAddress();
    void declineAndRelease();
    void relayedRequestsAreAnsweredThroughTheRelay();
    void messageTypeNone();
    void reservedAddressesAreNeverGiven_data();
    void reservedAddressesAreNeverGiven();
    void smallSubnetNeverGivesItsBroadcast();
    void requestForAnotherServer();
    void initRebootFromUnknownClient_data();
    void initRebootFromUnknownClient();
    void renewing_data();
    void renewing();
    void leaseTableExpiry();
    void leasesExpire();
    void offersExpire();
    void destructionEmitsNothing();
    void ownAddressesAreNeverGiven_data();
    void ownAddressesAreNeverGiven();
    void addressThatBecomesOurs();
    void undefinedRequestsAreIgnored_data();
    void undefinedRequestsAreIgnored();
    void requestedParameters_data();
    void requestedParameters();
};

namespace {

// The result is a number in host byte order, so tests can add to it and compare ranges. Text that
// is not an IPv4 address gives 0.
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
struct Answer
{
    Type type = Type::None;
    QString address;
};
std::optional<Answer> answerOf(const std::optional<DHCPServer::Reply> &reply)
{
    if (!reply)
        return std::nullopt;
    // The change is made on a copy, so the reply can still be compared byte by byte after it has
    // been decoded.
    QByteArray asRequest = reply->datagram;
    asRequest[0] = 1; // the reader takes requests only
    const auto read = DhcpCodec::read(asRequest, DhcpCodec::standardCookie());
    if (!read)
        return std::nullopt;
    return Answer{read->type, QHostAddress(read->message.yiaddr).toString()};
}

// Anything but an offer gives an empty string. Asking also has an effect: the offer stays in the
// server's table and keeps the address from other clients' DISCOVERs.
QString offered(DHCPServer &server, int client, const char *requested = nullptr)
{
    const auto answer
            = answerOf(server.handleDatagram(clientDatagram(Type::Discover, client, requested)));
    return answer && answer->type == Type::Offer ? answer->address : QString();
}

// Silence and refusal are kept apart as "no answer" and "NAK", because the server must choose
// between them depending on whose address is asked for. A reply of another type than ACK or OFFER
// also reads as "NAK".
QString answerText(const std::optional<DHCPServer::Reply> &reply)
{
    const auto answer = answerOf(reply);
    if (!answer)
        return u"no answer"_s;
    return answer->type == Type::Ack || answer->type == Type::Offer ? answer->address : u"NAK"_s;
}

// A REQUEST for `requested` (INIT-REBOOT, or SELECTING with `serverIdentifier`), or without
// one from a client using `ciaddr` (RENEWING).
QString acknowledged(DHCPServer &server, int client, const char *requested = nullptr,
                     quint32 ciaddr = 0, const char *serverIdentifier = nullptr)
{
    return answerText(server.handleDatagram(
            clientDatagram(Type::Request, client, requested, ciaddr, serverIdentifier)));
}

// The whole exchange: DISCOVER, and a REQUEST that takes the offer; the address leased, or
// what the server answered instead.
QString leased(DHCPServer &server, int client)
{
    // The bytes are held in a named variable because acknowledged takes a plain pointer into them.
    // With no offer the exchange stops here and no REQUEST is sent.
    const QByteArray offer = offered(server, client).toLatin1();
    if (offer.isEmpty())
        return u"no offer"_s;
    // Naming the server makes the REQUEST one that accepts this server's offer. Without the
    // identifier it would be read as a client coming back after a restart.
    const QByteArray identifier = server.serverAddress().toString().toLatin1();
    return acknowledged(server, client, offer.constData(), 0, identifier.constData());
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

    // The search starts at the network address .0, which is reserved, passes .1 because of its
    // host part, and takes .2.
    QTest::newRow("no pool: host .1 skipped")
            << u"192.168.1.10"_s << 24 << QString() << QString() << QStringList{} << QString()
            << true << u"192.168.1.2"_s;
    // The last lease is .9, so the search begins at .10, which is the server itself, and moves on
    // to .11.
    QTest::newRow("no pool: own address skipped")
            << u"192.168.1.10"_s << 24 << QString() << QString() << QStringList{u"192.168.1.9"_s}
            << QString() << true << u"192.168.1.11"_s;
    QTest::newRow("pool start") << u"10.0.0.1"_s << 24 << u"10.0.0.100"_s << u"10.0.0.101"_s
                                << QStringList{} << QString() << true << u"10.0.0.100"_s;
    // After the last lease .101 the search would start at .102, outside the pool, so it goes back
    // to .100. Both addresses are taken and there is no result.
    QTest::newRow("pool used up") << u"10.0.0.1"_s << 24 << u"10.0.0.100"_s << u"10.0.0.101"_s
                                  << QStringList{u"10.0.0.100"_s, u"10.0.0.101"_s} << QString()
                                  << true << QString();
    QTest::newRow("requested, free, in range")
            << u"10.0.0.1"_s << 24 << QString() << QString() << QStringList{} << u"10.0.0.78"_s
            << true << u"10.0.0.78"_s;
    // The wish is turned down because of the standing offer, and the ordinary search gives .2. The
    // next case differs in the flag alone and gets .77.
    QTest::newRow("DISCOVER: offered to another")
            << u"10.0.0.1"_s << 24 << QString() << QString() << QStringList{} << u"10.0.0.77"_s
            << true << u"10.0.0.2"_s;
    QTest::newRow("REQUEST: offers do not count")
            << u"10.0.0.1"_s << 24 << QString() << QString() << QStringList{} << u"10.0.0.77"_s
            << false << u"10.0.0.77"_s;
    QTest::newRow("requested outside the pool")
            << u"10.0.0.1"_s << 24 << u"10.0.0.100"_s << u"10.0.0.110"_s << QStringList{}
            << u"10.0.0.50"_s << false << u"10.0.0.100"_s;
    QTest::newRow("requested outside the subnet")
            << u"10.0.0.1"_s << 24 << QString() << QString() << QStringList{} << u"10.0.1.5"_s
            << false << u"10.0.0.2"_s;
    // The wish for .2 fails, and the search goes on from the last lease .3, which gives .4.
    QTest::newRow("requested but taken")
            << u"10.0.0.1"_s << 24 << QString() << QString()
            << QStringList{u"10.0.0.2"_s, u"10.0.0.3"_s} << u"10.0.0.2"_s << false << u"10.0.0.4"_s;
    // Past the end of the pool the search goes round to its start, where released and expired
    // addresses are free again.
    QTest::newRow("goes round to the pool start")
            << u"10.0.0.1"_s << 24 << u"10.0.0.100"_s << u"10.0.0.102"_s
            << QStringList{u"10.0.0.102"_s} << QString() << false << u"10.0.0.100"_s;
    // The last lease is .103, the end of the pool, so the search restarts at .100, passes .100 and
    // .101 and finds .102.
    QTest::newRow("goes round, taken addresses passed")
            << u"10.0.0.1"_s << 24 << u"10.0.0.100"_s << u"10.0.0.103"_s
            << QStringList{u"10.0.0.100"_s, u"10.0.0.101"_s, u"10.0.0.103"_s} << QString() << false
            << u"10.0.0.102"_s;
    // A /30 has four addresses: .0 is the network, .1 the server, .2 is leased and .3 is the
    // broadcast address, so none is left.
    QTest::newRow("end of the subnet")
            << u"10.0.0.1"_s << 30 << QString() << QString() << QStringList{u"10.0.0.2"_s}
            << QString() << false << QString();
    // Never the server's own address, the network address or the broadcast address.
    QTest::newRow("requested own address")
            << u"10.0.0.1"_s << 24 << QString() << QString() << QStringList{} << u"10.0.0.1"_s
            << false << u"10.0.0.2"_s;
    QTest::newRow("requested network address")
            << u"10.0.0.1"_s << 24 << QString() << QString() << QStringList{} << u"10.0.0.0"_s
            << true << u"10.0.0.2"_s;
    QTest::newRow("requested broadcast address")
            << u"10.0.0.1"_s << 24 << QString() << QString() << QStringList{} << u"10.0.0.255"_s
            << true << u"10.0.0.2"_s;
    // The .1 is free but is passed over for its host part, .2 is the server, .3 to .6 are leased
    // and .7 is the broadcast address.
    QTest::newRow("/29: broadcast address never chosen")
            << u"10.0.0.2"_s << 29 << QString() << QString()
            << QStringList{u"10.0.0.3"_s, u"10.0.0.4"_s, u"10.0.0.5"_s, u"10.0.0.6"_s} << QString()
            << false << QString();
    // The pool's first address is the network address and its second the server's own, so the
    // first one that can be given is .2.
    QTest::newRow("pool from the network address")
            << u"10.0.0.1"_s << 24 << u"10.0.0.0"_s << u"10.0.0.20"_s << QStringList{} << QString()
            << false << u"10.0.0.2"_s;
    // The search starts at .255, just after the last lease. That address is inside the pool but
    // reserved, and going round finds .253 and .254 taken.
    QTest::newRow("pool up to the broadcast address")
            << u"10.0.0.1"_s << 24 << u"10.0.0.253"_s << u"10.0.0.255"_s
            << QStringList{u"10.0.0.253"_s, u"10.0.0.254"_s} << QString() << false << QString();
    // The address after the last lease .99 is the server's own .100, so the search steps over it
    // to .101.
    QTest::newRow("own address in the pool")
            << u"10.0.0.100"_s << 24 << u"10.0.0.99"_s << u"10.0.0.101"_s
            << QStringList{u"10.0.0.99"_s} << QString() << false << u"10.0.0.101"_s;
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
    // An empty start means no pool. The two limits are then converted to 0 from empty text and
    // take no part in the choice.
    range.hasPool = !poolStart.isEmpty();
    range.poolStart = QHostAddress(poolStart).toIPv4Address();
    range.poolEnd = QHostAddress(poolEnd).toIPv4Address();
    LeaseTables tables;
    // The clients are numbered from 100 up, so none of them is the asking client 1 or client 99,
    // who holds the offer.
    for (int i = 0; i < leased.size(); ++i)
        tables.leases.append({clientAddress(100 + i), QHostAddress(leased.at(i)).toIPv4Address()});
    // An offer to yet another client takes its address out of a DISCOVER's choice only.
    tables.offers.append({clientAddress(99), QHostAddress(u"10.0.0.77"_s).toIPv4Address()});
    // A wish of 0 stands for no wish. No result is compared as an empty string below, the form the
    // data rows use for it.
    const std::optional<quint32> result = tables.choose(
            range, clientAddress(1),
            requested.isEmpty() ? 0 : QHostAddress(requested).toIPv4Address(), withOffers);
    QCOMPARE(result ? QHostAddress(*result).toString() : QString(), chosen);
}

// AddressOccupancy counts how often an address is held and finds the first free one in a range
// that includes both ends. The steps build on one object, so each expected value depends on all
// the holds and releases before it.
void TestDhcpServer::occupancyRuns()
{
    AddressOccupancy held;
    QCOMPARE(held.firstFree(10, 20), std::optional<quint32>(10));
    for (quint32 address : {10u, 12u, 11u, 14u, 11u}) // 11 twice
        held.hold(address);
    // Held are 10, 11, 12 and 14. The addresses came in out of order, and 11 had to close the gap
    // between 10 and 12, so the first free one is 13.
    QCOMPARE(held.firstFree(10, 20), std::optional<quint32>(13));
    QCOMPARE(held.firstFree(9, 20), std::optional<quint32>(9));
    QCOMPARE(held.firstFree(14, 20), std::optional<quint32>(15));
    // The range 10 to 12 is full. The free 13 lies beyond its end and must not be returned.
    QCOMPARE(held.firstFree(10, 12), std::nullopt);
    held.release(11); // still held once
    QCOMPARE(held.firstFree(10, 20), std::optional<quint32>(13));
    held.release(11);
    // Taking 11 out of the middle splits the run: 10 and 12 stay held on either side of it.
    QCOMPARE(held.firstFree(10, 20), std::optional<quint32>(11));
    QCOMPARE(held.firstFree(12, 20), std::optional<quint32>(13));
    held.hold(13); // joins 12 and 14
    // Held are now 12, 13 and 14 in one stretch, so a search from 12 must end after its last
    // address, at 15.
    QCOMPARE(held.firstFree(12, 20), std::optional<quint32>(15));
    held.release(12);
    // Releasing the first address of a run shortens it from the front: 13 and 14 stay held.
    QCOMPARE(held.firstFree(13, 20), std::optional<quint32>(15));
    QVERIFY(!held.isHeld(12) && held.isHeld(13));
    held.release(99); // never held: nothing happens
    // The ends of the address space.
    held.hold(0);
    held.hold(0xFFFFFFFFu);
    held.hold(0xFFFFFFFEu);
    QCOMPARE(held.firstFree(0, 5), std::optional<quint32>(1));
    // Held addresses at the top of the range do not matter while its start is free.
    QCOMPARE(held.firstFree(0xFFFFFFF0u, 0xFFFFFFFFu), std::optional<quint32>(0xFFFFFFF0u));
    // The range ends at the largest 32-bit value. One step beyond it would wrap round to 0, so the
    // search has to report that nothing is free instead of going on from the other end.
    QCOMPARE(held.firstFree(0xFFFFFFFEu, 0xFFFFFFFFu), std::nullopt);
}

namespace {

// The address walk in its plain form: one address after another from the base.
std::optional<quint32> walked(const AddressRange &range, const LeaseTables &tables,
                              const QByteArray &chaddr, bool withOffers)
{
    // Without offers the second table is not looked at, as for a REQUEST. With them an address
    // must be free for this client in both tables.
    const auto free = [&](quint32 address) {
        return tables.leases.isFree(address, chaddr)
                && (!withOffers || tables.offers.isFree(address, chaddr));
    };
    // The limits are those of the subnet, narrowed to the pool if there is one, so a pool reaching
    // outside the subnet adds no addresses.
    quint32 low = range.networkAddress();
    quint32 high = range.broadcastAddress();
    if (range.hasPool) {
        low = std::max(low, range.poolStart);
        high = std::min(high, range.poolEnd);
    }
    // The start is one past the lease added last, which need not be the highest one. An empty
    // table, or a start outside the limits, leads back to the lowest address.
    quint32 base = !tables.leases.isEmpty() ? tables.leases.last().address + 1 : low;
    if (base < low || base > high)
        base = low;
    // The count is kept in 64 bits because a range over the whole address space has 2 to the power
    // of 32 addresses, one more than 32 bits can hold.
    const quint64 span = quint64(high) - low + 1;
    for (quint64 step = 0; step < span; ++step) {
        // Counting is relative to the low end and goes round there: with limits .100 to .103 and a
        // start at .102 the order is .102, .103, .100, .101. Each address comes up once.
        const quint32 candidate = quint32(low + (quint64(base - low) + step) % span);
        // A host part of 1 is passed over even if nobody holds the address, and so are the
        // reserved ones.
        if ((candidate & range.hostMask()) == 1 || range.isReserved(candidate))
            continue;
        if (free(candidate))
            return candidate;
    }
    return std::nullopt;
}

} // namespace

// The choice of a new address passes over held runs instead of walking them: it must still
// give what the plain walk gives, whatever the tables hold.
void TestDhcpServer::choiceMatchesTheAddressWalk()
{
    // The fixed seed gives the same 200 rounds on each run, so a failing round can be repeated.
    QRandomGenerator random(20240611);
    for (int round = 0; round < 200; ++round) {
        AddressRange range;
        // The server gets one of .1 to .30, so it is not on the network or broadcast address of
        // the /27.
        range.serverAddress = ip("10.0.0.1") + random.bounded(30);
        range.prefixLength = 27; // 10.0.0.0 to 10.0.0.31
        range.hasPool = random.bounded(2) == 1;
        range.poolStart = ip("10.0.0.0") + random.bounded(12);
        // The pool starts at .0 to .11 and reaches at most 19 further, so it ends at .30 at the
        // latest, and it can hold a single address. The limits are set even if hasPool is false,
        // in which case neither search may use them.
        range.poolEnd = range.poolStart + random.bounded(20);
        if (random.bounded(2) == 1)
            range.ownAddresses = {ip("10.0.0.5"), ip("10.0.0.20")};
        LeaseTables tables;
        // All 32 addresses can be drawn, among them the reserved ones, so the tables also hold
        // entries that the server itself would not make.
        const auto anyAddress = [&] {
            return ip("10.0.0.0") + random.bounded(32);
        };
        const int operations = int(random.bounded(40));
        for (int i = 0; i < operations; ++i) {
            // Up to 39 operations are shared among six clients, so one client often has several
            // addresses and one address several holders. That tests the counting of holds on
            // removal.
            const QByteArray client = clientAddress(int(random.bounded(6)));
            switch (random.bounded(5)) {
            // Two draws in five add a lease, two add an offer, and one removes a client from one
            // of the two tables.
            case 0:
            case 1:
                tables.leases.append({client, anyAddress()});
                break;
            case 2:
            case 3:
                tables.offers.append({client, anyAddress()});
                break;
            default:
                if (random.bounded(2) == 1)
                    tables.leases.removeClient(client);
                else
                    tables.offers.removeClient(client);
                break;
            }
        }
        // Clients 0 to 5 are the ones used above. Client 6 has no entry in either table and stands
        // for a newcomer.
        for (int client = 0; client < 7; ++client) {
            const QByteArray chaddr = clientAddress(client);
            if (const auto lease = tables.leases.firstAddressOf(chaddr);
                lease && !range.isReserved(*lease))
                continue; // answered by its lease, before any search
            for (bool withOffers : {false, true}) {
                // The wish is 0, so choose has nothing to check first and the comparison is about
                // its search alone.
                QCOMPARE(tables.choose(range, chaddr, 0, withOffers),
                         walked(range, tables, chaddr, withOffers));
            }
        }
    }
}

// Follows three clients through a pool with room for two, counting the signals along the way. The
// third client shows the two ways of having nothing to give: no reply to its DISCOVER, a refusal
// to its REQUEST.
void TestDhcpServer::poolOfTwo()
{
    DHCPServer server(entry("10.0.0.1", 24), QHostAddress(u"10.0.0.100"_s),
                      QHostAddress(u"10.0.0.101"_s), "Halvion DHCP Server", 3600);
    QSignalSpy offeredSpy(&server, &DHCPServer::dhcpAddressOffered);
    QSignalSpy assigned(&server, &DHCPServer::dhcpAddressAssigned);
    QSignalSpy messages(&server, &DHCPServer::dhcpMessageReveived);

    QCOMPARE(offered(server, 1), u"10.0.0.100"_s);
    QCOMPARE(offered(server, 1), u"10.0.0.100"_s); // the same offer once in the table
    QCOMPARE(server.offers().size(), 1);
    // The acknowledgement moves the address from the offers to the leases, as the next two checks
    // show. An offer left behind would go on blocking it.
    QCOMPARE(acknowledged(server, 1, "10.0.0.100"), u"10.0.0.100"_s);
    QVERIFY(server.offers().isEmpty());
    QCOMPARE(server.leases(), (QList<LeaseEntry>{{clientAddress(1), ip("10.0.0.100")}}));
    QCOMPARE(offered(server, 2), u"10.0.0.101"_s);
    QCOMPARE(acknowledged(server, 2, "10.0.0.101"), u"10.0.0.101"_s);
    QCOMPARE(offered(server, 3), QString()); // no reply at all
    QCOMPARE(acknowledged(server, 3, "10.0.0.100"), u"NAK"_s);

    // Three offers were sent but two are counted: repeating a standing offer to client 1 gives no
    // new signal.
    QCOMPARE(offeredSpy.count(), 2);
    QCOMPARE(assigned.count(), 2);
    QCOMPARE(assigned.first().at(1).value<QHostAddress>().toString(), u"10.0.0.100"_s);
    // Each of the seven requests counts, also the DISCOVER that got no reply and the REQUEST that
    // was refused.
    QCOMPARE(messages.count(), 7);
    QCOMPARE(messages.first().at(0).value<DHCPMessageType>(), Type::Discover);
    QCOMPARE(messages.first().at(1).toByteArray(), clientAddress(1));
}

void TestDhcpServer::offerAndAcknowledgementBytes()
{
    DHCPServer server(entry("10.0.0.1", 24), QHostAddress(u"10.0.0.100"_s),
                      QHostAddress(u"10.0.0.101"_s), "Halvion DHCP Server", 3600);
    // The DISCOVER carries a ciaddr on purpose. The zero expected in the offer is then the
    // server's doing and not a copy of an empty field.
    const auto offerReply
            = server.handleDatagram(clientDatagram(Type::Discover, 1, nullptr, ip("10.9.9.9")));
    QVERIFY(offerReply);
    QCOMPARE(offerReply->destination.toString(), u"10.0.0.255"_s); // broadcast to the clients' port
    QCOMPARE(offerReply->port, 68);
    const QByteArray offer = offerReply->datagram;
    QCOMPARE(offer.left(4), QByteArray::fromHex("02010600"));
    QCOMPARE(offer.mid(4, 4), QByteArray::fromHex("0a0b0c0d")); // xid copied
    QCOMPARE(offer.mid(10, 2), QByteArray::fromHex("8000")); // flags copied
    QCOMPARE(offer.mid(12, 4), QByteArray(4, '\0')); // ciaddr 0 in an offer
    QCOMPARE(offer.mid(16, 4), QByteArray::fromHex("0a000064"));
    QCOMPARE(offer.mid(28, 16), clientAddress(1));
    QCOMPARE(offer.mid(44, 19), QByteArray("Halvion DHCP Server"));
    QCOMPARE(offer.mid(240).toHex(),
             QByteArray("350102"
                        "330400000e10"
                        "36040a000001"
                        "ff"));

    // The request has both a requested address and a different ciaddr. The requested address
    // decides what is leased, and ciaddr is just copied into the reply.
    const QByteArray ack
            = server.handleDatagram(clientDatagram(Type::Request, 1, "10.0.0.100", ip("10.9.9.9")))
                      ->datagram;
    QCOMPARE(ack.mid(12, 4), QByteArray::fromHex("0a090909")); // ciaddr copied in an ACK
    QCOMPARE(ack.mid(240).toHex(),
             QByteArray("350105"
                        "330400000e10"
                        "36040a000001"
                        "ff"));

    // Client 2 asks for the address that client 1 has just leased. The refusal names no address,
    // so yiaddr is zero.
    const QByteArray nak
            = server.handleDatagram(clientDatagram(Type::Request, 2, "10.0.0.100"))->datagram;
    QCOMPARE(nak.mid(16, 4), QByteArray(4, '\0'));
    QCOMPARE(nak.mid(240).toHex(),
             QByteArray("350106"
                        "36040a000001"
                        "ff")); // no lease time
}

void TestDhcpServer::refusal()
{
    // Without pool arguments the whole subnet is available, starting at .2 because the server has
    // .1.
    DHCPServer server(entry("10.0.0.1", 24));
    QCOMPARE(leased(server, 1), u"10.0.0.2"_s);
    // One asking for a taken address, or one outside the subnet, is refused; tables stay.
    QCOMPARE(acknowledged(server, 2, "10.0.0.2"), u"NAK"_s);
    // The unknown client gets a refusal for an address of another network, since it cannot be used
    // on this one whoever gave it out.
    QCOMPARE(acknowledged(server, 2, "172.16.0.9"), u"NAK"_s);
    QCOMPARE(server.leases().size(), 1);
    // A DISCOVER asking for an address offered to another client gets another one.
    QCOMPARE(offered(server, 3, "10.0.0.50"), u"10.0.0.50"_s);
    // The .50 stands as an offer to client 3, so the search starts after the last lease .2 and
    // gives .3.
    QCOMPARE(offered(server, 4, "10.0.0.50"), u"10.0.0.3"_s);
}

void TestDhcpServer::leasedClientKeepsItsAddress()
{
    DHCPServer server(entry("10.0.0.1", 24));
    QCOMPARE(acknowledged(server, 1, "10.0.0.20"), u"10.0.0.20"_s);
    // The existing lease goes before the wish, although .30 is free.
    QCOMPARE(offered(server, 1, "10.0.0.30"), u"10.0.0.20"_s);
    // A REQUEST is answered for the address it names. The client holds .20, so .30 is refused
    // rather than silently replaced by .20.
    QCOMPARE(acknowledged(server, 1, "10.0.0.30"), u"NAK"_s);
    // Renewing (ciaddr, no option 50) it keeps it.
    QCOMPARE(acknowledged(server, 1, nullptr, ip("10.0.0.20")), u"10.0.0.20"_s);
}

void TestDhcpServer::declineAndRelease()
{
    DHCPServer server(entry("10.0.0.1", 24));
    QCOMPARE(leased(server, 1), u"10.0.0.2"_s);
    QCOMPARE(leased(server, 2), u"10.0.0.3"_s);
    QCOMPARE(leased(server, 3), u"10.0.0.4"_s);

    // Released: gone from the leases, but the search goes on after the last lease.
    QVERIFY(!server.handleDatagram(clientDatagram(Type::Release, 1)));
    QCOMPARE(server.leases().size(), 2);
    // The remaining leases are .3 and .4, so the search starts at .5. The released .2 comes up
    // again after the search has gone round.
    QCOMPARE(offered(server, 4), u"10.0.0.5"_s);

    // Declined: the address stays taken by the zero hardware address.
    QVERIFY(!server.handleDatagram(clientDatagram(Type::Decline, 2)));
    // The entry is now the last in the table, under sixteen zero bytes instead of the client's
    // hardware address. No ordinary client matches that, so the address stays out of use.
    QCOMPARE(server.leases().last(), (LeaseEntry{QByteArray(16, '\0'), ip("10.0.0.3")}));
    QCOMPARE(acknowledged(server, 5, "10.0.0.3"), u"NAK"_s);

    // A decline from a client without a lease takes nothing, and new clients are still served.
    QVERIFY(!server.handleDatagram(clientDatagram(Type::Decline, 9)));
    QCOMPARE(server.leases().size(), 2);
    // The last lease is now the declined .3, so the search starts at .4 and passes two addresses
    // before it finds .6.
    QCOMPARE(offered(server, 6), u"10.0.0.6"_s); // .4 leased, .5 offered to client 4
}

void TestDhcpServer::relayedRequestsAreAnsweredThroughTheRelay()
{
    DHCPServer server(entry("10.0.0.1", 24));
    // A relay puts its own address into the four giaddr bytes at offset 24. Replacing them in
    // place keeps the length, so the later fields stay where they are.
    QByteArray relayed = clientDatagram(Type::Discover, 1);
    relayed.replace(24, 4, QByteArray::fromHex("0a000005")); // giaddr 10.0.0.5
    const auto offer = server.handleDatagram(relayed);
    QVERIFY(offer);
    QCOMPARE(offer->destination.toString(), u"10.0.0.5"_s);
    // Port 67 is where a relay listens. A reply without a relay goes to port 68 instead, as
    // offerAndAcknowledgementBytes checks.
    QCOMPARE(offer->port, 67);
    QCOMPARE(offer->datagram.mid(24, 4), QByteArray::fromHex("0a000005")); // giaddr copied
}

void TestDhcpServer::messageTypeNone()
{
    DHCPServer server(entry("10.0.0.1", 24));
    QSignalSpy messages(&server, &DHCPServer::dhcpMessageReveived);
    QSignalSpy datagrams(&server, &DHCPServer::dhcpDatagramReceived);
    // With op 1 the message is accepted as a request, but it has no options and so no message
    // type.
    DhcpMessage bare;
    bare.op = 1;
    // The capture has to exist before the datagram is handled, or the log line would be missed.
    LogCapture capture;
    QVERIFY(!server.handleDatagram(DhcpCodec::write(bare, DhcpCodec::standardCookie())));
    QCOMPARE(LogCapture::takeLines(), QStringList{u"Message type is NONE"_s});
    QCOMPARE(messages.count(), 0);
    // The datagram signal comes for anything that arrives, while the message signal needs a type
    // that the server handles. The typeless message and the INFORM therefore leave the second
    // count at zero.
    QCOMPARE(datagrams.count(), 1);
    // An INFORM is ignored without a word.
    QVERIFY(!server.handleDatagram(clientDatagram(Type::Inform, 1)));
    QCOMPARE(messages.count(), 0);
}

// The same three addresses are asked for in both ways. A REQUEST for a reserved address must be
// refused, while a DISCOVER is just a wish and gets the first free address instead.
void TestDhcpServer::reservedAddressesAreNeverGiven_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QString>("answer");
    QTest::newRow("REQUEST, own address") << int(Type::Request) << u"10.0.0.1"_s << u"NAK"_s;
    QTest::newRow("REQUEST, network address") << int(Type::Request) << u"10.0.0.0"_s << u"NAK"_s;
    QTest::newRow("REQUEST, broadcast address")
            << int(Type::Request) << u"10.0.0.255"_s << u"NAK"_s;
    QTest::newRow("DISCOVER, own address") << int(Type::Discover) << u"10.0.0.1"_s << u"10.0.0.2"_s;
    QTest::newRow("DISCOVER, network address")
            << int(Type::Discover) << u"10.0.0.0"_s << u"10.0.0.2"_s;
    QTest::newRow("DISCOVER, broadcast address")
            << int(Type::Discover) << u"10.0.0.255"_s << u"10.0.0.2"_s;
}

void TestDhcpServer::reservedAddressesAreNeverGiven()
{
    QFETCH(int, type);
    QFETCH(QString, requested);
    QFETCH(QString, answer);
    DHCPServer server(entry("10.0.0.1", 24));
    const QByteArray asked = requested.toLatin1();
    // Refusals are compared byte by byte, with a zero address and no lease time. Offers are
    // compared by address.
    if (Type(type) == Type::Request) {
        const auto reply
                = server.handleDatagram(clientDatagram(Type::Request, 1, asked.constData()));
        QVERIFY(reply);
        QCOMPARE(reply->datagram.mid(16, 4), QByteArray(4, '\0'));
        QCOMPARE(reply->datagram.mid(240).toHex(),
                 QByteArray("350106"
                            "36040a000001"
                            "ff"));
    } else {
        QCOMPARE(offered(server, 1, asked.constData()), answer);
    }
    // This holds in both branches, since an offer is not yet a lease.
    QVERIFY(server.leases().isEmpty());
}

void TestDhcpServer::smallSubnetNeverGivesItsBroadcast()
{
    // 10.0.0.0/29: .1 is skipped as host part 1, .2 is the server, .7 the broadcast address.
    DHCPServer server(entry("10.0.0.2", 29));
    for (int client = 1; client <= 4; ++client)
        QCOMPARE(leased(server, client), u"10.0.0.%1"_s.arg(client + 2));
    // Clients 1 to 4 have .3 to .6, and the rest of the /29 is reserved or passed over, so a fifth
    // client gets no offer.
    QCOMPARE(offered(server, 5), QString());
    // The .4 is client 2's lease and .7 is the broadcast address. Both are refused, and the table
    // still has four entries.
    QCOMPARE(acknowledged(server, 5, "10.0.0.4"), u"NAK"_s);
    QCOMPARE(acknowledged(server, 5, "10.0.0.7"), u"NAK"_s);
    QCOMPARE(server.leases().size(), 4);
}

void TestDhcpServer::requestForAnotherServer()
{
    DHCPServer server(entry("10.0.0.1", 24));
    QSignalSpy assigned(&server, &DHCPServer::dhcpAddressAssigned);
    QCOMPARE(offered(server, 1), u"10.0.0.2"_s);
    QCOMPARE(server.offers().size(), 1);

    // The client took the offer of the server at 10.0.0.9 (option 54): no answer, not even a
    // refusal, and our offer is free again.
    QByteArray toOther = clientDatagram(Type::Request, 1, "10.0.0.50", 0, "10.0.0.9");
    // The datagram itself is checked first, so the silence below can be put down to option 54
    // naming 10.0.0.9. The 0x32 at the end of the requested address is 50.
    QCOMPARE(toOther.mid(240).toHex(),
             QByteArray("350103"
                        "32040a000032"
                        "36040a000009"
                        "ff"));
    QVERIFY(!server.handleDatagram(toOther));
    // The request named .50 but the offer was for .2: an offer is withdrawn by client, not by
    // address.
    QVERIFY(server.offers().isEmpty());
    QVERIFY(server.leases().isEmpty());
    QCOMPARE(assigned.count(), 0);
    QCOMPARE(offered(server, 2, "10.0.0.2"), u"10.0.0.2"_s);

    // Even for an address this server would give, and for one it has leased to that client.
    QVERIFY(!server.handleDatagram(clientDatagram(Type::Request, 3, "10.0.0.40", 0, "10.0.0.9")));
    QCOMPARE(acknowledged(server, 4, "10.0.0.41"), u"10.0.0.41"_s);
    QVERIFY(!server.handleDatagram(clientDatagram(Type::Request, 4, "10.0.0.41", 0, "10.0.0.9")));
    // The one signal comes from client 4's own acknowledgement. Its later request to the other
    // server adds none.
    QCOMPARE(assigned.count(), 1);

    // Chosen by its own identifier, the server answers as before.
    const auto ack
            = server.handleDatagram(clientDatagram(Type::Request, 2, "10.0.0.2", 0, "10.0.0.1"));
    QVERIFY(ack);
    QCOMPARE(ack->datagram.mid(240).toHex(),
             QByteArray("350105"
                        "330400000e10"
                        "36040a000001"
                        "ff"));
    // Client 5 names this server but wants the address that client 2 has just leased, so here a
    // refusal is right where another server's client would get silence.
    const auto nak
            = server.handleDatagram(clientDatagram(Type::Request, 5, "10.0.0.2", 0, "10.0.0.1"));
    QVERIFY(nak);
    QCOMPARE(nak->datagram.mid(240).toHex(),
             QByteArray("350106"
                        "36040a000001"
                        "ff"));
}

void TestDhcpServer::initRebootFromUnknownClient_data()
{
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QString>("answer");
    // Pool 10.0.0.100-120; client 1 holds 10.0.0.100.
    QTest::newRow("free, in the pool") << u"10.0.0.110"_s << u"10.0.0.110"_s;
    QTest::newRow("held by another client") << u"10.0.0.100"_s << u"NAK"_s;
    QTest::newRow("another network") << u"172.16.0.9"_s << u"NAK"_s;
    QTest::newRow("own address") << u"10.0.0.1"_s << u"NAK"_s;
    // Most likely another server's client on the same network: not ours to refuse.
    QTest::newRow("this network, outside the pool") << u"10.0.0.50"_s << u"no answer"_s;
}

// Client 1 takes the first pool address, so the case of an address held by another client has
// something to collide with. It also serves as the known client in the last check, where the same
// .50 that is met with silence for client 2 is refused.
void TestDhcpServer::initRebootFromUnknownClient()
{
    QFETCH(QString, requested);
    QFETCH(QString, answer);
    DHCPServer server(entry("10.0.0.1", 24), QHostAddress(u"10.0.0.100"_s),
                      QHostAddress(u"10.0.0.120"_s), "Halvion DHCP Server", 3600);
    QCOMPARE(leased(server, 1), u"10.0.0.100"_s);
    QCOMPARE(acknowledged(server, 2, requested.toLatin1().constData()), answer);
    // A client this server knows is refused whatever it asks for outside the pool.
    QCOMPARE(acknowledged(server, 1, "10.0.0.50"), u"NAK"_s);
}

void TestDhcpServer::renewing_data()
{
    QTest::addColumn<QString>("poolStart"); // empty: the whole subnet
    QTest::addColumn<QString>("poolEnd");
    QTest::addColumn<QString>("leasedBefore"); // client 1's lease here; empty: none
    QTest::addColumn<QString>("ciaddr");
    QTest::addColumn<QString>("answer");

    QTest::newRow("its lease here")
            << QString() << QString() << u"10.0.0.2"_s << u"10.0.0.2"_s << u"10.0.0.2"_s;
    // A restarted server (empty tables) confirms what the client uses, and records it.
    QTest::newRow("free here") << QString() << QString() << QString() << u"10.0.0.57"_s
                               << u"10.0.0.57"_s;
    // The client is recorded here with .2 but says it uses .57. The server follows the client, and
    // the test later checks that .57 has replaced the old lease instead of joining it.
    QTest::newRow("free here, lease elsewhere")
            << QString() << QString() << u"10.0.0.2"_s << u"10.0.0.57"_s << u"10.0.0.57"_s;
    QTest::newRow("in the pool") << u"10.0.0.100"_s << u"10.0.0.120"_s << QString()
                                 << u"10.0.0.110"_s << u"10.0.0.110"_s;
    // Another server's client, or an address not ours to give: silence, never a refusal.
    QTest::newRow("held by another client")
            << QString() << QString() << QString() << u"10.0.0.3"_s << u"no answer"_s;
    QTest::newRow("offered to another client")
            << QString() << QString() << QString() << u"10.0.0.4"_s << u"no answer"_s;
    QTest::newRow("outside the pool")
            << u"10.0.0.100"_s << u"10.0.0.120"_s << QString() << u"10.0.0.57"_s << u"no answer"_s;
    QTest::newRow("another network")
            << QString() << QString() << QString() << u"172.16.0.9"_s << u"no answer"_s;
    // Never ours to give nor anyone's: refused.
    QTest::newRow("own address") << QString() << QString() << QString() << u"10.0.0.1"_s
                                 << u"NAK"_s;
    QTest::newRow("broadcast address")
            << QString() << QString() << QString() << u"10.0.0.255"_s << u"NAK"_s;
}

void TestDhcpServer::renewing()
{
    QFETCH(QString, poolStart);
    QFETCH(QString, poolEnd);
    QFETCH(QString, leasedBefore);
    QFETCH(QString, ciaddr);
    QFETCH(QString, answer);
    // Empty pool texts give null addresses, which leave the server with the whole subnet.
    DHCPServer server(entry("10.0.0.1", 24), QHostAddress(poolStart), QHostAddress(poolEnd),
                      "Halvion DHCP Server", 3600);
    if (!leasedBefore.isEmpty())
        QCOMPARE(acknowledged(server, 1, leasedBefore.toLatin1().constData()), leasedBefore);
    // Client 2 holds 10.0.0.3, client 3 is offered 10.0.0.4 (when the pool has them).
    acknowledged(server, 2, "10.0.0.3");
    // In the cases with a pool from .100 the wish cannot be met, and client 3 is offered a pool
    // address instead. That does not disturb the .110 renewed there.
    offered(server, 3, "10.0.0.4");

    // The spy is made after the preparations, so it counts the renewal alone.
    QSignalSpy assigned(&server, &DHCPServer::dhcpAddressAssigned);
    // RENEWING: ciaddr set, no requested address, no server identifier.
    const quint32 used = ip(ciaddr.toLatin1().constData());
    const auto reply = server.handleDatagram(clientDatagram(Type::Request, 1, nullptr, used));
    const QString received = !reply              ? u"no answer"_s
            : answerOf(reply)->type == Type::Ack ? answerOf(reply)->address
                                                 : u"NAK"_s;
    QCOMPARE(received, answer);
    // Silence and refusal both mean that nothing was assigned, and there are no acknowledgement
    // bytes left to compare.
    if (!reply || received == u"NAK"_s) {
        QCOMPARE(assigned.count(), 0);
        return;
    }
    // The bytes from 12 to 19 are ciaddr followed by yiaddr, so comparing them with yiaddr written
    // twice shows that both hold the same address.
    QCOMPARE(reply->datagram.mid(12, 8),
             reply->datagram.mid(16, 4) + reply->datagram.mid(16, 4)); // ciaddr = yiaddr
    QCOMPARE(reply->datagram.mid(240).toHex(),
             QByteArray("350105"
                        "330400000e10"
                        "36040a000001"
                        "ff"));
    // The client's only lease here is the confirmed one.
    QList<LeaseEntry> own;
    for (const LeaseEntry &lease : server.leases()) {
        if (lease.chaddr == clientAddress(1))
            own.append(lease);
    }
    // One entry is expected even if the client had another lease before, so a confirmed address
    // must replace the old one.
    QCOMPARE(own, (QList<LeaseEntry>{{clientAddress(1), used}}));
    // Confirming the lease the client already has gives no signal. A new lease or a changed
    // address gives one.
    QCOMPARE(assigned.count(), leasedBefore == ciaddr ? 0 : 1);
}

// The times are plain numbers passed in by the test, so expiry is checked here without waiting.
// The second argument of append is the entry's end, and an entry without one stays.
void TestDhcpServer::leaseTableExpiry()
{
    LeaseTable table;
    const QByteArray a = clientAddress(1);
    const QByteArray b = clientAddress(2);
    table.append({a, 10}, 1000);
    table.append({b, 11}, 1500);
    table.append({QByteArray(16, '\0'), 12}); // never ends
    table.extend({a, 10}, 3000);
    table.expire(999);
    QCOMPARE(table.size(), 3);
    // The end of b, 1500, has passed. The first end of a, 1000, has passed too, but extend moved
    // it to 3000, so the old time must no longer count.
    table.expire(2000); // b is over; a was extended
    QCOMPARE(table.entries(), (QList<LeaseEntry>{{a, 10}, {QByteArray(16, '\0'), 12}}));
    QVERIFY(table.isFree(11, a));
    QVERIFY(!table.isFree(10, b));
    // An entry whose end is 3000 is already over at 3000. entriesAt leaves it out of its answer
    // without being told to expire the table.
    QCOMPARE(table.entriesAt(3000), (QList<LeaseEntry>{{QByteArray(16, '\0'), 12}}));
    // Removed before its end, then added again: the old end is not the new entry's.
    table.removeClient(a);
    table.append({a, 10}, 5000);
    // The removed entry would have ended now. The new one for the same client and address runs
    // until 5000, so a leftover end time must not take it away.
    table.expire(3000);
    QCOMPARE(table.firstAddressOf(a), std::optional<quint32>(10));
    table.expire(5000);
    QCOMPARE(table.firstAddressOf(a), std::nullopt);
    // What remains is the entry without an end, under the zero hardware address.
    QCOMPARE(table.size(), 1);
}

void TestDhcpServer::leasesExpire()
{
    // A pool of one address and a lease of one second (the program's is an hour).
    DHCPServer server(entry("10.0.0.1", 24), QHostAddress(u"10.0.0.100"_s),
                      QHostAddress(u"10.0.0.100"_s), "Halvion DHCP Server", 1);
    QElapsedTimer clock;
    clock.start();
    const auto ack = server.handleDatagram(clientDatagram(Type::Request, 1, "10.0.0.100"));
    QVERIFY(ack);
    QCOMPARE(ack->datagram.mid(240).toHex(),
             QByteArray("350105"
                        "330400000001"
                        "36040a000001"
                        "ff"));
    // The one address of the pool is leased, so client 2 gets no offer until that lease is over.
    QCOMPARE(offered(server, 2), QString());

    // Renewed half-way, it lasts another second from then.
    QTest::qWait(500);
    // The time is read before the renewal is handled, so the real end of the lease is at least one
    // second after it and the checks below cannot expect it too late.
    const qint64 renewedAt = clock.elapsed();
    QCOMPARE(answerOf(server.handleDatagram(
                              clientDatagram(Type::Request, 1, nullptr, ip("10.0.0.100"))))
                     ->address,
             u"10.0.0.100"_s);
    // The wait ends about 800 ms after the renewal, roughly 1300 ms after the first
    // acknowledgement. The first lease of one second would be over by then, so the address is
    // still held because of the renewal.
    QTest::qWait(int(1000 - (clock.elapsed() - renewedAt)) - 200);
    if (clock.elapsed() - renewedAt < 1000) // else this machine was too slow to tell
        QCOMPARE(offered(server, 2), QString());

    // Over: the address is free again, for anyone.
    QTest::qWait(int(qMax<qint64>(0, 1100 - (clock.elapsed() - renewedAt))));
    // The wait aims at 1100 ms after the renewal, 100 ms past the end. No request came in between,
    // so leases() itself must leave out what has expired.
    QVERIFY(server.leases().isEmpty());
    QCOMPARE(offered(server, 2), u"10.0.0.100"_s);
    QCOMPARE(acknowledged(server, 2, "10.0.0.100"), u"10.0.0.100"_s);
    QCOMPARE(server.leases(), (QList<LeaseEntry>{{clientAddress(2), ip("10.0.0.100")}}));
}

// An offer that is not taken up must not block the address for good. With a lease time of one
// second it is gone after 1100 ms, and the second client gets the pool's one address.
void TestDhcpServer::offersExpire()
{
    DHCPServer server(entry("10.0.0.1", 24), QHostAddress(u"10.0.0.100"_s),
                      QHostAddress(u"10.0.0.100"_s), "Halvion DHCP Server", 1);
    QCOMPARE(offered(server, 1), u"10.0.0.100"_s);
    QCOMPARE(offered(server, 2), QString()); // kept for client 1
    QTest::qWait(1100);
    QVERIFY(server.offers().isEmpty());
    QCOMPARE(offered(server, 2), u"10.0.0.100"_s);
}

void TestDhcpServer::destructionEmitsNothing()
{
    auto server = std::make_unique<DHCPServer>(entry("10.0.0.1", 24));
    // The spy counts stop() once. It keeps its count after the server is gone, so a signal sent
    // from the destructor would show as a second one.
    QSignalSpy stopped(server.get(), &DHCPServer::serverStopped);
    server->stop();
    QCOMPARE(stopped.count(), 1);
    server.reset();
    QCOMPARE(stopped.count(), 1);
}

namespace {

// Stands in for the system: this computer's addresses as the test sets them.
DHCPServer::OwnAddresses ownAddresses(const QStringList &addresses)
{
    // The list is captured by value, so the function goes on working after the temporary list it
    // was made from is gone.
    return [addresses] {
        QList<QHostAddress> list;
        for (const QString &address : addresses)
            list.append(QHostAddress(address));
        return list;
    };
}

} // namespace

void TestDhcpServer::ownAddressesAreNeverGiven_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("answer");
    // The server at 10.0.0.1/24; the computer also has 10.0.0.2 and 10.0.0.5 on that network
    // (and 192.168.7.1 on another); client 9 holds 10.0.0.3.
    QTest::newRow("DISCOVER: the next free address")
            << clientDatagram(Type::Discover, 1) << u"10.0.0.4"_s;
    // The wish falls on one of the computer's own addresses, so it is dropped. The last lease is
    // .3, and the search gives .4.
    QTest::newRow("DISCOVER for a second own address")
            << clientDatagram(Type::Discover, 1, "10.0.0.5") << u"10.0.0.4"_s;
    QTest::newRow("INIT-REBOOT for a second own address")
            << clientDatagram(Type::Request, 1, "10.0.0.2") << u"NAK"_s;
    QTest::newRow("SELECTING a second own address")
            << clientDatagram(Type::Request, 1, "10.0.0.5", 0, "10.0.0.1") << u"NAK"_s;
    // A client using one of the computer's own addresses is refused, not ignored, because keeping
    // the address would put it on the network twice.
    QTest::newRow("RENEWING a second own address")
            << clientDatagram(Type::Request, 1, nullptr, ip("10.0.0.2")) << u"NAK"_s;
    QTest::newRow("INIT-REBOOT for a free address")
            << clientDatagram(Type::Request, 1, "10.0.0.6") << u"10.0.0.6"_s;
}

void TestDhcpServer::ownAddressesAreNeverGiven()
{
    QFETCH(QByteArray, request);
    QFETCH(QString, answer);
    DHCPServer server(entry("10.0.0.1", 24));
    server.setOwnAddresses(
            ownAddresses({u"10.0.0.1"_s, u"10.0.0.2"_s, u"10.0.0.5"_s, u"192.168.7.1"_s}));
    // The own addresses must be set before this exchange. With .1 and .2 both the computer's, the
    // first address left is .3, and the data rows count on client 9 having it.
    QCOMPARE(leased(server, 9), u"10.0.0.3"_s);
    QSignalSpy assigned(&server, &DHCPServer::dhcpAddressAssigned);
    QCOMPARE(answerText(server.handleDatagram(request)), answer);
    // Offers are checked together with the leases, since an own address that was merely offered
    // would already be wrong.
    for (const LeaseEntry &lease : server.leases() + server.offers())
        QVERIFY2(lease.address != ip("10.0.0.2") && lease.address != ip("10.0.0.5"),
                 qPrintable(QHostAddress(lease.address).toString()));
}

void TestDhcpServer::addressThatBecomesOurs()
{
    // A pool of five; the router named to clients is one of them.
    DHCPServer server(entry("10.0.0.1", 24), QHostAddress(u"10.0.0.2"_s),
                      QHostAddress(u"10.0.0.6"_s), "Halvion DHCP Server", 3600);
    // The function below refers to this list instead of copying it, so an address appended later
    // is in the answer the next time the function is called.
    QStringList own{u"10.0.0.1"_s};
    server.setOwnAddresses([&own] {
        QList<QHostAddress> list;
        for (const QString &address : own)
            list.append(QHostAddress(address));
        return list;
    });
    // The router's address lies in the pool and has to be kept from clients like the server's own.
    server.setRouter(QHostAddress(u"10.0.0.4"_s));
    QCOMPARE(leased(server, 1), u"10.0.0.2"_s);
    QCOMPARE(leased(server, 2), u"10.0.0.3"_s);

    // 10.0.0.3 is put on this computer while the server runs: once the server has looked
    // again, its client no longer keeps it, and nobody gets it.
    own.append(u"10.0.0.3"_s);
    // The function is set again after the list has changed, and the checks below are about the
    // server after this second call.
    server.setOwnAddresses([&own] {
        QList<QHostAddress> list;
        for (const QString &address : own)
            list.append(QHostAddress(address));
        return list;
    });
    // Client 2 held .3 as an ordinary lease until now. Both ways of asking for it again are
    // refused, which makes the client start over with a DISCOVER.
    QCOMPARE(acknowledged(server, 2, nullptr, ip("10.0.0.3")), u"NAK"_s);
    QCOMPARE(acknowledged(server, 2, "10.0.0.3"), u"NAK"_s);
    QCOMPARE(offered(server, 2), u"10.0.0.5"_s); // .4 is the router
    // The .5 is still offered to client 2, so client 3 gets the last address of the pool.
    QCOMPARE(leased(server, 3), u"10.0.0.6"_s);
    // Of the five addresses .2 and .6 are leased, .3 is the computer's, .4 the router's and .5
    // offered.
    QCOMPARE(offered(server, 4), QString()); // the pool is used up
    // A client whose address is not affected keeps its lease throughout.
    QCOMPARE(acknowledged(server, 1, nullptr, ip("10.0.0.2")), u"10.0.0.2"_s);
}

void TestDhcpServer::undefinedRequestsAreIgnored_data()
{
    QTest::addColumn<QByteArray>("datagram");
    // The datagram is taken by value, so bytes are dropped from the end of a copy. The length
    // bytes inside stay as they were and now promise more than there is.
    const auto cut = [](QByteArray datagram, int bytes) {
        datagram.chop(bytes);
        return datagram;
    };
    QTest::newRow("REQUEST: no option 50, no option 54, no ciaddr")
            << clientDatagram(Type::Request, 1);
    QTest::newRow("REQUEST: our option 54 without option 50")
            << clientDatagram(Type::Request, 1, nullptr, 0, "10.0.0.1");
    QTest::newRow("REQUEST: ciaddr with our option 54")
            << clientDatagram(Type::Request, 1, nullptr, ip("10.0.0.30"), "10.0.0.1");
    // Two bytes do not make an address, so the option cannot be read as a shorter or padded one.
    QTest::newRow("REQUEST: option 50 of two bytes")
            << clientDatagram(Type::Request, 1, nullptr, 0, nullptr,
                              {{DhcpOption::requestedAddress, QByteArray::fromHex("0a00")}});
    QTest::newRow("REQUEST: option 50 for 0.0.0.0") << clientDatagram(Type::Request, 1, "0.0.0.0");
    // The datagram ends two bytes into option 50's four (its End byte gone too).
    QTest::newRow("REQUEST: option 50 past the datagram's end")
            << cut(clientDatagram(Type::Request, 1, "10.0.0.30"), 3);
    // One option cut short is enough for the whole datagram to be ignored, even if the requested
    // address is a free one.
    QTest::newRow("REQUEST: an option's length past the datagram's end")
            << cut(clientDatagram(Type::Request, 1, "10.0.0.30", 0, nullptr,
                                  {{12, "host-name-of-the-client"}}),
                   11);
    QTest::newRow("DISCOVER: an option's length past the datagram's end") << cut(
            clientDatagram(Type::Discover, 1, nullptr, 0, nullptr,
                           {{DhcpOption::parameterRequestList, QByteArray::fromHex("0103")}}),
            2);
    // The release comes from client 2, who has a lease in the test. Acting on the damaged datagram
    // would remove it, and the comparison of the leases would fail.
    QTest::newRow("RELEASE: an option's length past the datagram's end")
            << cut(clientDatagram(Type::Release, 2, nullptr, 0, nullptr, {{61, "client-id"}}), 4);
}

void TestDhcpServer::undefinedRequestsAreIgnored()
{
    QFETCH(QByteArray, datagram);
    DHCPServer server(entry("10.0.0.1", 24));
    // This lease gives the test something to lose. The spies are made after it, so they start from
    // zero.
    QCOMPARE(leased(server, 2), u"10.0.0.2"_s);
    const QList<LeaseEntry> before = server.leases();
    QSignalSpy assigned(&server, &DHCPServer::dhcpAddressAssigned);
    QSignalSpy offeredSpy(&server, &DHCPServer::dhcpAddressOffered);
    QVERIFY(!server.handleDatagram(datagram));
    QCOMPARE(server.leases(), before);
    QCOMPARE(assigned.count(), 0);
    QCOMPARE(offeredSpy.count(), 0);
    // The client is served as soon as it asks as RFC 2131 says.
    QCOMPARE(leased(server, 1), u"10.0.0.3"_s);
}

void TestDhcpServer::requestedParameters_data()
{
    QTest::addColumn<QByteArray>("asked"); // option 55; null: none
    QTest::addColumn<QString>("router"); // empty: none set
    QTest::addColumn<QByteArray>("given"); // the options after 53, 51 and 54, up to End
    // A null array sends no option 55 at all, unlike the last case, whose empty but non-null array
    // sends the option with no codes in it.
    QTest::newRow("nothing asked") << QByteArray() << u"10.0.0.254"_s << QByteArray();
    QTest::newRow("mask") << QByteArray::fromHex("01") << QString() << QByteArray("0104fffffc00");
    // Without a router set, option 3 is left out of the reply rather than sent with a zero
    // address.
    QTest::newRow("mask and router, no router set")
            << QByteArray::fromHex("0103") << QString() << QByteArray("0104fffffc00");
    // Asked for are 3, 6, 15 and 1. The reply has the router and then the mask, in that order, and
    // nothing for 6 and 15.
    QTest::newRow("in the client's order, unknown ones left out")
            << QByteArray::fromHex("03060f01") << u"10.0.0.254"_s
            << QByteArray("03040a0000fe"
                          "0104fffffc00");
    QTest::newRow("asked twice, given once")
            << QByteArray::fromHex("010101") << QString() << QByteArray("0104fffffc00");
    QTest::newRow("empty list") << QByteArray("") << u"10.0.0.254"_s << QByteArray();
}

void TestDhcpServer::requestedParameters()
{
    QFETCH(QByteArray, asked);
    QFETCH(QString, router);
    QFETCH(QByteArray, given);
    // A /22, so that a client falling back to the class A mask of 10/8 would be wrong.
    DHCPServer server(entry("10.0.0.1", 22));
    if (!router.isEmpty())
        server.setRouter(QHostAddress(router));
    QList<std::pair<quint8, QByteArray>> more;
    if (!asked.isNull())
        more.append({DhcpOption::parameterRequestList, asked});
    // These are the two options found in each reply that gives an address: the lease time of 3600
    // seconds and the server's identifier.
    const QByteArray fixed = "330400000e10"
                             "36040a000001";
    const auto offer
            = server.handleDatagram(clientDatagram(Type::Discover, 1, nullptr, 0, nullptr, more));
    QVERIFY(offer);
    QCOMPARE(offer->datagram.mid(240).toHex(), "350102" + fixed + given + "ff");
    // The list is sent again with the REQUEST, and the acknowledgement is expected to carry the
    // same parameters as the offer.
    const auto ack = server.handleDatagram(
            clientDatagram(Type::Request, 1, "10.0.0.2", 0, "10.0.0.1", more));
    QVERIFY(ack);
    QCOMPARE(ack->datagram.mid(240).toHex(), "350105" + fixed + given + "ff");
    // A refusal carries none of them.
    const auto nak
            = server.handleDatagram(clientDatagram(Type::Request, 2, "10.0.0.2", 0, nullptr, more));
    // Client 2 asks for the address just leased to client 1 and sends the same list, so the
    // refusal below leaves the parameters out although they were asked for.
    QVERIFY(nak);
    QCOMPARE(nak->datagram.mid(240).toHex(),
             QByteArray("350106"
                        "36040a000001"
                        "ff"));
}

QTEST_GUILESS_MAIN(TestDhcpServer)
#include "tst_dhcp_server.moc"
