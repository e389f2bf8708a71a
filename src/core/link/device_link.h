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
    struct AnnouncementLimits
    {
        int connectionsPerPeer = 16;
        int connections = 256;
        int idleCloseMs = 60000; // a connection quiet this long is closed
        qint64 bytesPerConnection = 64 * 1024;
    };
    void setAnnouncementLimits(const AnnouncementLimits &limits) { m_limits = limits; }
    int announcementConnections() const { return static_cast<int>(m_connections.size()); }

Q_SIGNALS:
    // Every arrival of data on an announcement connection, unparsed.
    void arrival(const QHostAddress &sender, const QByteArray &bytes);
    void probeSent(const QHostAddress &destination);

private:
    void acceptConnections();
    void dropConnection(QTcpSocket *connection);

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
