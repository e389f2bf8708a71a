#include "core/dhcp/dhcp_server.h"

#include <QLoggingCategory>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QUdpSocket>
#include <QVariant>

#include <algorithm>

// Ignored datagrams are told at debug level, off unless asked for: a flood must not flood the log.
Q_LOGGING_CATEGORY(lcDhcpServer, "halvion.dhcp", QtWarningMsg)

namespace {

QByteArray number32(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (24 - 8 * i)) & 0xFF);
    return bytes;
}

quint32 number32At(const QByteArray &value)
{
    return (quint32(quint8(value[0])) << 24) | (quint32(quint8(value[1])) << 16)
            | (quint32(quint8(value[2])) << 8) | quint32(quint8(value[3]));
}

// Option 50; 0 when there is none. A value that is not one address reads as none.
quint32 requestedAddressOf(const DhcpMessage &request)
{
    const QByteArray value = request.option(DhcpOption::requestedAddress);
    return value.size() == 4 ? number32At(value) : 0;
}

// Every IPv4 address of this computer.
QList<QHostAddress> systemAddresses()
{
    QList<QHostAddress> addresses;
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            addresses.append(address);
    }
    return addresses;
}

constexpr int receiveBufferBytes = 4 * 1024 * 1024;
// What of a datagram is read: more than the option walk ever reaches (its limit, then one
// option of the longest length).
constexpr qint64 maxDatagramBytes = 1500;
constexpr std::size_t repliesPerHandOver = 64;

// How long the server trusts what it last learnt of this computer's addresses.
constexpr qint64 ownAddressesKeptMs = 1000;

} // namespace

DHCPServer::DHCPServer(const QNetworkAddressEntry &interfaceEntry, QObject *parent)
    : QObject(parent)
    , m_socket(new QUdpSocket(this))
    , m_interfaceEntry(interfaceEntry)
    , m_ownAddresses(systemAddresses)
{
    m_clock.start();
    m_range.serverAddress = m_interfaceEntry.ip().toIPv4Address();
    m_range.prefixLength = m_interfaceEntry.prefixLength();
    m_range.hasPool = !m_poolStart.isNull() && !m_poolEnd.isNull();
    m_range.poolStart = m_poolStart.toIPv4Address();
    m_range.poolEnd = m_poolEnd.toIPv4Address();
}

DHCPServer::DHCPServer(const QNetworkAddressEntry &interfaceEntry, const QHostAddress &poolStart,
                       const QHostAddress &poolEnd, const QByteArray &serverName, quint32 leaseTime,
                       QObject *parent)
    : QObject(parent)
    , m_socket(new QUdpSocket(this))
    , m_poolStart(poolStart)
    , m_poolEnd(poolEnd)
    , m_serverName(serverName)
    , m_leaseTime(leaseTime)
    , m_interfaceEntry(interfaceEntry)
    , m_ownAddresses(systemAddresses)
{
    m_clock.start();
    m_range.serverAddress = m_interfaceEntry.ip().toIPv4Address();
    m_range.prefixLength = m_interfaceEntry.prefixLength();
    m_range.hasPool = !m_poolStart.isNull() && !m_poolEnd.isNull();
    m_range.poolStart = m_poolStart.toIPv4Address();
    m_range.poolEnd = m_poolEnd.toIPv4Address();
}

DHCPServer::~DHCPServer()
{
    // The sender uses the socket: it ends first.
    m_sender.reset();
}

bool DHCPServer::start()
{
    if (!m_socket->bind(QHostAddress::AnyIPv4, serverPort,
                        QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint))
        return false;
    // A site's devices boot together: room for the burst while the event loop is busy.
    m_socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption,
                              QVariant(receiveBufferBytes));
    m_sender = std::make_unique<ReplySender>(
            m_socket->socketDescriptor(),
            [this](const ReplySender::Reply &reply, const QString &error) {
                // Told on the server's thread, as everything else it tells.
                QMetaObject::invokeMethod(
                        this,
                        [address = reply.address, port = reply.port, error] {
                            qCWarning(lcDhcpServer).noquote()
                                    << "DHCP reply to" << QHostAddress(address).toString() << "port"
                                    << port << "not sent:" << error;
                        },
                        Qt::QueuedConnection);
            });
    connect(m_socket, &QUdpSocket::readyRead, this, &DHCPServer::readPendingDatagrams,
            Qt::UniqueConnection);
    Q_EMIT serverStarted(m_interfaceEntry.ip(), m_interfaceEntry.netmask(),
                         m_interfaceEntry.prefixLength());
    return true;
}

void DHCPServer::stop()
{
    m_sender.reset();
    m_socket->close();
    Q_EMIT serverStopped();
}

bool DHCPServer::isRunning() const
{
    return m_socket->state() == QAbstractSocket::BoundState;
}

QString DHCPServer::poolStartText() const
{
    return m_poolStart.isNull() ? QString() : m_poolStart.toString();
}

QString DHCPServer::poolEndText() const
{
    return m_poolEnd.isNull() ? QString() : m_poolEnd.toString();
}

void DHCPServer::setRouter(const QHostAddress &router)
{
    m_router = router;
    m_ownAddressesReadAt = -1;
}

void DHCPServer::setOwnAddresses(OwnAddresses ownAddresses)
{
    m_ownAddresses = std::move(ownAddresses);
    m_ownAddressesReadAt = -1;
}

const AddressRange &DHCPServer::range()
{
    // Addresses come and go while the server runs; asking the system for every datagram
    // would cost more than the answer.
    const qint64 time = now();
    if (m_ownAddressesReadAt < 0 || time - m_ownAddressesReadAt >= ownAddressesKeptMs) {
        m_ownAddressesReadAt = time;
        std::vector<quint32> own;
        if (m_ownAddresses) {
            for (const QHostAddress &address : m_ownAddresses())
                own.push_back(address.toIPv4Address());
        }
        if (!m_router.isNull())
            own.push_back(m_router.toIPv4Address());
        std::sort(own.begin(), own.end());
        own.erase(std::unique(own.begin(), own.end()), own.end());
        m_range.ownAddresses = std::move(own);
    }
    return m_range;
}

void DHCPServer::readPendingDatagrams()
{
    if (!m_sender)
        return;
    std::vector<ReplySender::Reply> replies;
    while (m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram(maxDatagramBytes);
        if (!datagram.isValid())
            break;
        if (std::optional<Reply> reply = handleDatagram(datagram.data())) {
            replies.push_back(
                    {std::move(reply->datagram), reply->destination.toIPv4Address(), reply->port});
        }
        // The replies go out while the rest is read.
        if (replies.size() >= repliesPerHandOver && m_sender->send(replies) > 0)
            qCDebug(lcDhcpServer) << "DHCP replies dropped: the sender is behind";
    }
    if (!replies.empty() && m_sender->send(replies) > 0)
        qCDebug(lcDhcpServer) << "DHCP replies dropped: the sender is behind";
}

DHCPServer::Reply DHCPServer::addressed(const DhcpMessage &request,
                                        const QByteArray &datagram) const
{
    // RFC 2131, 4.1: a relayed request is answered through its relay agent; broadcasting it on
    // our own network would never reach the client behind the relay.
    if (request.giaddr != 0)
        return {datagram, QHostAddress(request.giaddr), serverPort};
    return {datagram, m_interfaceEntry.broadcast(), clientPort};
}

std::optional<DHCPServer::Reply> DHCPServer::handleDatagram(const QByteArray &datagram)
{
    Q_EMIT dhcpDatagramReceived(datagram);
    const std::optional<ReceivedDhcpMessage> received = DhcpCodec::read(datagram, m_magicCookie);
    if (!received)
        return std::nullopt;
    const DhcpMessage &message = received->message;
    if (received->optionsOverrun) {
        // Cut short or garbage: nothing in it is to be trusted, least of all its addresses.
        qCDebug(lcDhcpServer) << "DHCP datagram with an option past its end ignored";
        return std::nullopt;
    }
    m_tables.leases.expire(now());
    m_tables.offers.expire(now());
    switch (received->type) {
    case DHCPMessageType::None:
        qCWarning(lcDhcpServer) << "Message type is NONE";
        return std::nullopt;
    case DHCPMessageType::Discover:
        Q_EMIT dhcpMessageReveived(received->type, message.chaddr);
        if (const std::optional<QByteArray> offer = discover(message))
            return addressed(message, *offer);
        return std::nullopt;
    case DHCPMessageType::Request:
        Q_EMIT dhcpMessageReveived(received->type, message.chaddr);
        if (const std::optional<QByteArray> answer = request(message))
            return addressed(message, *answer);
        return std::nullopt;
    case DHCPMessageType::Decline:
        Q_EMIT dhcpMessageReveived(received->type, message.chaddr);
        decline(message);
        return std::nullopt;
    case DHCPMessageType::Release:
        Q_EMIT dhcpMessageReveived(received->type, message.chaddr);
        release(message);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

DhcpMessage DHCPServer::replyTo(const DhcpMessage &request, DHCPMessageType type,
                                quint32 address) const
{
    DhcpMessage reply;
    reply.op = 2;
    reply.htype = 1;
    reply.hlen = 6;
    reply.hops = 0;
    reply.xid = request.xid;
    reply.flags = request.flags;
    reply.secs = 0;
    reply.ciaddr = type == DHCPMessageType::Ack ? request.ciaddr : 0;
    reply.yiaddr = address;
    reply.siaddr = 0;
    reply.giaddr = request.giaddr;
    reply.chaddr = request.chaddr;
    reply.file = request.file;
    reply.sname = m_serverName;
    reply.options.append({DhcpOption::messageType, QByteArray(1, char(type))});
    if (type != DHCPMessageType::Nak)
        reply.options.append({DhcpOption::leaseTime, number32(m_leaseTime)});
    reply.options.append(
            {DhcpOption::serverIdentifier, number32(m_interfaceEntry.ip().toIPv4Address())});
    // RFC 2131, 4.3.1: the parameters the client asks for that we have, in its order; a refusal
    // carries none (table 3).
    if (type != DHCPMessageType::Nak) {
        const QByteArray asked = request.option(DhcpOption::parameterRequestList);
        QByteArray given;
        for (char code : asked) {
            if (given.contains(code))
                continue;
            given.append(code);
            if (quint8(code) == DhcpOption::subnetMask)
                reply.options.append({DhcpOption::subnetMask,
                                      number32(m_interfaceEntry.netmask().toIPv4Address())});
            else if (quint8(code) == DhcpOption::router && !m_router.isNull())
                reply.options.append({DhcpOption::router, number32(m_router.toIPv4Address())});
        }
    }
    return reply;
}

qint64 DHCPServer::endAfter(quint32 seconds) const
{
    // RFC 2132, 9.2: all ones is an infinite lease.
    if (seconds == 0xFFFFFFFFu)
        return LeaseTable::never;
    return now() + qint64(seconds) * 1000;
}

std::optional<QByteArray> DHCPServer::discover(const DhcpMessage &request)
{
    const std::optional<quint32> address
            = m_tables.choose(range(), request.chaddr, requestedAddressOf(request), true);
    if (!address)
        return std::nullopt;
    const QByteArray datagram
            = DhcpCodec::write(replyTo(request, DHCPMessageType::Offer, *address), m_magicCookie);
    const LeaseEntry offer{request.chaddr, *address};
    const qint64 held = endAfter(std::min(offerHoldTime, m_leaseTime));
    if (!m_tables.offers.contains(offer)) {
        m_tables.offers.append(offer, held);
        Q_EMIT dhcpAddressOffered(request.chaddr, QHostAddress(*address));
    } else {
        m_tables.offers.extend(offer, held);
    }
    return datagram;
}

std::optional<QByteArray> DHCPServer::request(const DhcpMessage &request)
{
    const quint32 ownAddress = m_interfaceEntry.ip().toIPv4Address();
    const QByteArray identifier = request.option(DhcpOption::serverIdentifier);
    if (!identifier.isNull() && identifier != number32(ownAddress)) {
        // RFC 2131, 4.3.2: the client took another server's offer. It is not ours to answer,
        // and what we offered it is free again.
        m_tables.offers.removeClient(request.chaddr);
        return std::nullopt;
    }
    const quint32 requested = requestedAddressOf(request);
    // RFC 2131, 4.3.2 knows a REQUEST with option 50 (SELECTING with option 54, INIT-REBOOT
    // without) and one with ciaddr and without option 54 (RENEWING, REBINDING). Any other is
    // no client's state; acknowledging it would hand out an address nobody asked for.
    if (request.hasOption(DhcpOption::requestedAddress)) {
        if (requested == 0) {
            qCDebug(lcDhcpServer) << "DHCPREQUEST with an unusable option 50 ignored";
            return std::nullopt;
        }
    } else if (request.ciaddr != 0 && identifier.isNull()) {
        return renew(request);
    } else {
        qCDebug(lcDhcpServer) << "DHCPREQUEST of no RFC 2131 state ignored";
        return std::nullopt;
    }

    const AddressRange &range = this->range();
    const bool known = m_tables.leases.firstAddressOf(request.chaddr)
            || m_tables.offers.firstAddressOf(request.chaddr);
    if (identifier.isNull() && requested != 0 && !known
        && (requested & range.netmask()) == range.networkAddress() && !range.contains(requested)
        && !range.isReserved(requested) && m_tables.leases.isFree(requested, request.chaddr)) {
        // RFC 2131, 4.3.2, INIT-REBOOT: a client this server has no record of, asking for an
        // address of this network outside the pool, belongs to another server: stay silent.
        return std::nullopt;
    }
    const std::optional<quint32> address = m_tables.choose(range, request.chaddr, requested, false);
    if (address != requested)
        return refuse(request);
    return acknowledge(request, *address);
}

std::optional<QByteArray> DHCPServer::renew(const DhcpMessage &request)
{
    // RFC 2131, 4.3.2, RENEWING and REBINDING: the client asks to keep the address it uses.
    // Confirm it when it is its lease here, or when it is free here and ours to give; else it
    // is another server's client (or address), which a refusal would only disturb.
    // Our own, the network and the broadcast address are nobody's: a client using one is
    // told so, even when it was its lease before the address became one of ours.
    if (range().contains(request.ciaddr) && range().isReserved(request.ciaddr))
        return refuse(request);
    const LeaseEntry lease{request.chaddr, request.ciaddr};
    if (m_tables.leases.contains(lease))
        return acknowledge(request, request.ciaddr);
    if (!range().canHandOut(request.ciaddr)
        || !m_tables.leases.isFree(request.ciaddr, request.chaddr)
        || !m_tables.offers.isFree(request.ciaddr, request.chaddr))
        return std::nullopt;
    // It no longer uses what it may have had here before.
    m_tables.leases.removeClient(request.chaddr);
    return acknowledge(request, request.ciaddr);
}

QByteArray DHCPServer::acknowledge(const DhcpMessage &request, quint32 address)
{
    const LeaseEntry lease{request.chaddr, address};
    const qint64 end = endAfter(m_leaseTime);
    if (!m_tables.leases.contains(lease)) {
        Q_EMIT dhcpAddressAssigned(request.chaddr, QHostAddress(address));
        m_tables.leases.append(lease, end);
    } else {
        m_tables.leases.extend(lease, end);
    }
    m_tables.offers.remove(lease);
    return DhcpCodec::write(replyTo(request, DHCPMessageType::Ack, address), m_magicCookie);
}

QByteArray DHCPServer::refuse(const DhcpMessage &request) const
{
    return DhcpCodec::write(replyTo(request, DHCPMessageType::Nak, 0), m_magicCookie);
}

void DHCPServer::decline(const DhcpMessage &request)
{
    // The declined address stays taken, by nobody, so that it is not handed out again.
    const quint32 declined = m_tables.leases.removeClient(request.chaddr);
    // A client without a lease declines nothing; an entry for the null address would only move
    // the search for new addresses out of the subnet and leave every later client without one.
    if (declined != 0)
        m_tables.leases.append({QByteArray(16, '\0'), declined});
}

void DHCPServer::release(const DhcpMessage &request)
{
    m_tables.leases.removeClient(request.chaddr);
}
