#pragma once

#include "core/dhcp/address_choice.h"
#include "core/dhcp/dhcp_message.h"
#include "core/dhcp/reply_sender.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkAddressEntry>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QUdpSocket;

// The built-in DHCP server: answers DISCOVER, REQUEST, DECLINE and RELEASE on UDP port 67 of
// the chosen local network and hands out addresses of its subnet (or of a pool in it). It
// shares the network with other DHCP servers: requests meant for another server, and clients
// it knows nothing of, are left alone. Assignments last the lease time unless renewed; offers
// are held for a short while; nothing is stored on disk.
class DHCPServer final : public QObject
{
    Q_OBJECT

public:
    static constexpr quint16 serverPort = 67;
    static constexpr quint16 clientPort = 68;
    static constexpr quint32 defaultLeaseTime = 3600;
    // How long an offered address stays kept for its client (seconds; at most the lease time).
    static constexpr quint32 offerHoldTime = 60;

    explicit DHCPServer(const QNetworkAddressEntry &interfaceEntry, QObject *parent = nullptr);
    DHCPServer(const QNetworkAddressEntry &interfaceEntry, const QHostAddress &poolStart,
               const QHostAddress &poolEnd, const QByteArray &serverName, quint32 leaseTime,
               QObject *parent = nullptr);
    // Going away is no stop: nothing is emitted from here.
    ~DHCPServer() override;

    // Binds port 67 on every local address (shared with others); true on success.
    bool start();
    // Closes the socket and tells so (serverStopped).
    void stop();
    bool isRunning() const;

    QString poolStartText() const;
    QString poolEndText() const;
    // The assignments and offers still held, in the order they were made.
    QList<LeaseEntry> leases() const { return m_tables.leases.entriesAt(now()); }
    QList<LeaseEntry> offers() const { return m_tables.offers.entriesAt(now()); }
    quint32 leaseTime() const { return m_leaseTime; }
    QHostAddress serverAddress() const { return m_interfaceEntry.ip(); }
    const QNetworkAddressEntry &interfaceEntry() const { return m_interfaceEntry; }

    // The router told to clients that ask for one (option 3); null: none. Never handed out.
    void setRouter(const QHostAddress &router);
    QHostAddress router() const { return m_router; }

    // Where the server learns the addresses of this computer, none of which it hands out: by
    // default every IPv4 address of every interface, looked at again every second.
    using OwnAddresses = std::function<QList<QHostAddress>()>;
    void setOwnAddresses(OwnAddresses ownAddresses);

    // A reply and where it goes: broadcast on the local network to the client port, or to the
    // relay agent (giaddr) on the server port when the request came through one.
    struct Reply
    {
        QByteArray datagram;
        QHostAddress destination;
        quint16 port = clientPort;
    };
    // What the server answers to one datagram (nothing for most), its tables updated: the
    // receive step without the socket.
    std::optional<Reply> handleDatagram(const QByteArray &datagram);

Q_SIGNALS:
    void serverStarted(const QHostAddress &address, const QHostAddress &mask, int prefixLength);
    void serverStopped();
    void dhcpDatagramReceived(const QByteArray &datagram);
    void dhcpMessageReveived(DHCPMessageType type, const QByteArray &from);
    void dhcpAddressOffered(const QByteArray &chaddr, const QHostAddress &addr);
    void dhcpAddressAssigned(const QByteArray &chaddr, const QHostAddress &addr);

private:
    void readPendingDatagrams();
    DhcpMessage replyTo(const DhcpMessage &request, DHCPMessageType type, quint32 address) const;
    Reply addressed(const DhcpMessage &request, const QByteArray &datagram) const;
    std::optional<QByteArray> discover(const DhcpMessage &request);
    std::optional<QByteArray> request(const DhcpMessage &request);
    std::optional<QByteArray> renew(const DhcpMessage &request);
    QByteArray acknowledge(const DhcpMessage &request, quint32 address);
    QByteArray refuse(const DhcpMessage &request) const;
    void decline(const DhcpMessage &request);
    void release(const DhcpMessage &request);
    const AddressRange &range();
    QByteArray requestedParameters(const DhcpMessage &request) const;
    qint64 now() const { return m_clock.elapsed(); }
    qint64 endAfter(quint32 seconds) const;

    QByteArray m_magicCookie = DhcpCodec::standardCookie();
    QUdpSocket *m_socket;
    std::unique_ptr<ReplySender> m_sender; // while started
    QHostAddress m_poolStart;
    QHostAddress m_poolEnd;
    QByteArray m_serverName;
    quint32 m_leaseTime = defaultLeaseTime;
    QNetworkAddressEntry m_interfaceEntry;
    LeaseTables m_tables;
    QElapsedTimer m_clock; // the time of leases and offers
    QHostAddress m_router;
    OwnAddresses m_ownAddresses;
    AddressRange m_range;
    qint64 m_ownAddressesReadAt = -1;
};
