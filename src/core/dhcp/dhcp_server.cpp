#include "core/dhcp/dhcp_server.h"

#include <QLoggingCategory>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <algorithm>

Q_LOGGING_CATEGORY(lcDhcpServer, "halvion.dhcp")

namespace {

QByteArray number32(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (24 - 8 * i)) & 0xFF);
    return bytes;
}

quint32 requestedAddressOf(const DhcpMessage &request)
{
    const QByteArray value = request.option(DhcpOption::requestedAddress);
    if (value.size() < 4)
        return 0;
    return (quint32(quint8(value[0])) << 24) | (quint32(quint8(value[1])) << 16)
            | (quint32(quint8(value[2])) << 8) | quint32(quint8(value[3]));
}

} // namespace

DHCPServer::DHCPServer(const QNetworkAddressEntry &interfaceEntry, QObject *parent)
    : QObject(parent)
    , m_socket(new QUdpSocket(this))
    , m_interfaceEntry(interfaceEntry)
{
    m_clock.start();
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
{
    m_clock.start();
}

DHCPServer::~DHCPServer() = default;

bool DHCPServer::start()
{
    if (!m_socket->bind(QHostAddress::AnyIPv4, serverPort,
                        QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint))
        return false;
    connect(m_socket, &QUdpSocket::readyRead, this, &DHCPServer::readPendingDatagrams,
            Qt::UniqueConnection);
    Q_EMIT serverStarted(m_interfaceEntry.ip(), m_interfaceEntry.netmask(),
                         m_interfaceEntry.prefixLength());
    return true;
}

void DHCPServer::stop()
{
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

AddressRange DHCPServer::range() const
{
    AddressRange range;
    range.serverAddress = m_interfaceEntry.ip().toIPv4Address();
    range.prefixLength = m_interfaceEntry.prefixLength();
    range.hasPool = !m_poolStart.isNull() && !m_poolEnd.isNull();
    range.poolStart = m_poolStart.toIPv4Address();
    range.poolEnd = m_poolEnd.toIPv4Address();
    return range;
}

void DHCPServer::readPendingDatagrams()
{
    while (m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram();
        if (!datagram.isValid())
            break;
        const std::optional<Reply> reply = handleDatagram(datagram.data());
        if (reply
            && m_socket->writeDatagram(reply->datagram, reply->destination, reply->port) < 0) {
            qCWarning(lcDhcpServer).noquote()
                    << "DHCP reply to" << reply->destination.toString() << "port" << reply->port
                    << "not sent:" << m_socket->errorString();
        }
    }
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
    if (identifier.isNull() && requested == 0 && request.ciaddr != 0)
        return renew(request);

    const AddressRange range = this->range();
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
    if ((requested != 0 && address != requested) || (requested == 0 && !address))
        return refuse(request);
    return acknowledge(request, *address);
}

std::optional<QByteArray> DHCPServer::renew(const DhcpMessage &request)
{
    // RFC 2131, 4.3.2, RENEWING and REBINDING: the client asks to keep the address it uses.
    // Confirm it when it is its lease here, or when it is free here and ours to give; else it
    // is another server's client (or address), which a refusal would only disturb.
    const LeaseEntry lease{request.chaddr, request.ciaddr};
    if (m_tables.leases.contains(lease))
        return acknowledge(request, request.ciaddr);
    // Our own, the network and the broadcast address are nobody's: a client using one is
    // told so.
    if (range().contains(request.ciaddr) && range().isReserved(request.ciaddr))
        return refuse(request);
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
