#include "core/link/device_link.h"

#include "core/wire/probe_datagrams.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

DeviceLink::DeviceLink(quint16 announcementPort, QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
    , m_probeSocket(new QUdpSocket(this))
    , m_announcementPort(announcementPort)
{
    connect(m_server, &QTcpServer::newConnection, this, &DeviceLink::acceptConnections);
}

bool DeviceLink::listenForAnnouncements(QString *error)
{
    if (m_server->listen(QHostAddress::AnyIPv4, m_announcementPort))
        return true;
    if (error)
        *error = m_server->errorString();
    return false;
}

quint16 DeviceLink::announcementPort() const
{
    return m_server->isListening() ? m_server->serverPort() : m_announcementPort;
}

void DeviceLink::acceptConnections()
{
    // The configurator never writes on these connections nor closes them; the device does.
    while (QTcpSocket *connection = m_server->nextPendingConnection()) {
        connect(connection, &QTcpSocket::disconnected, connection, &QObject::deleteLater);
        connect(connection, &QTcpSocket::readyRead, this, [this, connection] {
            Q_EMIT arrival(connection->peerAddress(), connection->readAll());
        });
    }
}

void DeviceLink::bindTo(const QHostAddress &address)
{
    m_boundAddress = address.isNull() ? QHostAddress(QHostAddress::AnyIPv4) : address;
    m_probeSocket->close();
    m_probeSocket->bind(m_boundAddress);
}

void DeviceLink::sendProbe(const QHostAddress &destination)
{
    // The any-address carries no address of ours: the probe is then the single byte 00.
    const QHostAddress own = m_boundAddress == QHostAddress(QHostAddress::AnyIPv4) ? QHostAddress()
                                                                                   : m_boundAddress;
    m_probeSocket->writeDatagram(Probe::probeDatagram(own), destination, Probe::devicePort);
    Q_EMIT probeSent(destination);
}
