#pragma once

#include "core/wire/announcement.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>

class QTcpServer;
class QTcpSocket;
class QUdpSocket;

// The configurator's sockets towards the devices: the configuration server on which devices
// announce themselves and the UDP socket that sends probes, bound to the chosen interface
// address; command connections are made from that address too.
class DeviceLink final : public QObject
{
    Q_OBJECT

public:
    explicit DeviceLink(quint16 announcementPort = Announcement::configuratorPort,
                        QObject *parent = nullptr);

    // Listens on every IPv4 address. On failure *error holds the server's own error text.
    bool listenForAnnouncements(QString *error);
    quint16 announcementPort() const;

    // Binds the probe socket to the address (the any-address when it is null); command
    // connections are made from it from now on.
    void bindTo(const QHostAddress &address);
    QHostAddress boundAddress() const { return m_boundAddress; }

    // One probe datagram to the address, port 6002.
    void sendProbe(const QHostAddress &destination);

    // Bounds of the announcement connections. A device opens one, sends its announcement and
    // closes it; anything else on the network may not hold the program's descriptors or memory.
    // Sized for a site whose 5000 devices all answer one broadcast at once.
    struct AnnouncementLimits
    {
        int connectionsPerPeer = 16;
        // Open at once; further bounded by the descriptors the process may hold.
        int connections = 8192;
        // Connections the system keeps waiting to be taken (it may keep fewer: Linux takes at
        // most net.core.somaxconn).
        int listenBacklog = 8192;
        int idleCloseMs = 5000; // a connection quiet this long is closed
        int lifetimeMs = 15000; // and none stays longer
        qint64 bytesPerConnection = 64 * 1024;
    };
    // Takes effect at the next listen.
    void setAnnouncementLimits(const AnnouncementLimits &limits) { m_limits = limits; }
    int announcementConnections() const { return static_cast<int>(m_connections.size()); }
    // The connections that may be open at once: the limit, or fewer when the process may not
    // hold that many descriptors.
    int connectionCap() const;

    // Why a connection was refused or closed before its device closed it.
    enum class ConnectionRefusal {
        TooManyOpen, // the connection cap was reached
        TooManyFromPeer, // its sender had the most connections one sender may have
        TooMuchData, // more bytes than any announcement has
        Quiet, // nothing arrived within the idle time
        TooLong, // still open at the end of its lifetime
        NoDescriptors, // the system had no descriptor left to take it (no sender known)
    };
    Q_ENUM(ConnectionRefusal)

Q_SIGNALS:
    // Every arrival of data on an announcement connection, unparsed.
    void arrival(const QHostAddress &sender, const QByteArray &bytes);
    void probeSent(const QHostAddress &destination);
    // A connection was refused or closed by one of the bounds (the sender is null for
    // NoDescriptors). Quiet connections are told only when nothing at all came on them.
    void connectionRefused(const QHostAddress &sender, DeviceLink::ConnectionRefusal reason);

private:
    void acceptConnections();
    void onAcceptError();
    void dropConnection(QTcpSocket *connection);
    void refuse(QTcpSocket *connection, const QHostAddress &sender, ConnectionRefusal reason);

    QTcpServer *m_server;
    QUdpSocket *m_probeSocket;
    quint16 m_announcementPort;
    QHostAddress m_boundAddress;
    AnnouncementLimits m_limits;
    struct Connection
    {
        QHostAddress sender;
        quint32 peerKey = 0;
        qint64 received = 0;
    };
    void readArrival(QTcpSocket *connection);

    QHash<QTcpSocket *, Connection> m_connections; // open announcement connections
    QHash<quint32, int> m_connectionsOfPeer;
};
