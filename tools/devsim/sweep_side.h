#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

class QTcpServer;

// What a device does for the configurator's subnet sweep, apart from its announcement: where it
// reports after a datagram on port 6002, how it answers connection attempts on port 80, and how
// it moves to the address a network set-up gives it.
namespace SweepSide {

inline constexpr quint16 webPort = 80;

// Where the report goes after a datagram on port 6002. The main window's probe carries the
// sender's address little-endian: the report goes to the sender. The sweep's datagram carries
// the sweeping interface's address in network byte order: the report goes to that address.
// A datagram that carries no usable address is answered to its sender.
QHostAddress reportTarget(const QHostAddress &sender, const QByteArray &datagram);

// The address a "SetupNetwork" request gives the device: its "staticAddr" (decimal text of the
// 32-bit number) when that is a usable IPv4 address; null for DHCP ("0") or anything else.
QHostAddress requestedAddress(const QString &staticAddr);
// The request's "netMask" as a prefix length (decimal text); 24 when it is none from 0 to 32.
int requestedPrefixLength(const QString &netMask);

// Adds or removes an address of a network interface with ip(8). Only for simulators started
// inside a network namespace of their own. On failure *error says why.
bool addInterfaceAddress(const QString &interfaceName, const QHostAddress &address,
                         int prefixLength, QString *error);
bool removeInterfaceAddress(const QString &interfaceName, const QHostAddress &address,
                            QString *error);
// Giving up the interface's first address must not take the others of its subnet along (the
// kernel's default): a move adds the new address before it removes the old one.
bool keepSecondaryAddresses(const QString &interfaceName, QString *error);

// A listener on ADDRESS:80 that accepts every connection and closes it again: a host with a web
// server, as far as a connection attempt can tell. Without one the address refuses (nothing
// listens there).
class WebPort final : public QObject
{
    Q_OBJECT

public:
    explicit WebPort(QObject *parent = nullptr);
    bool listen(const QHostAddress &address, QString *error);
    void close();

private:
    QTcpServer *m_server;
};

} // namespace SweepSide
