#include "sweep_side.h"

#include "core/wire/probe_datagrams.h"

#include <QFile>
#include <QNetworkInterface>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace SweepSide {

namespace {

bool isUsableTarget(const QHostAddress &address)
{
    return !address.isNull() && address.protocol() == QAbstractSocket::IPv4Protocol
            && address != QHostAddress(QHostAddress::AnyIPv4)
            && address != QHostAddress(QHostAddress::Broadcast) && !address.isMulticast();
}

bool runIp(const QStringList &arguments, QString *error)
{
    QProcess ip;
    ip.start(u"ip"_s, arguments);
    // Bounded: the simulator is no user interface, but it must never hang on a tool.
    if (!ip.waitForFinished(5000)) {
        ip.kill();
        ip.waitForFinished(1000);
        *error = u"ip %1: %2"_s.arg(arguments.join(u' '), ip.errorString());
        return false;
    }
    if (ip.exitStatus() != QProcess::NormalExit || ip.exitCode() != 0) {
        *error = u"ip %1: %2"_s.arg(arguments.join(u' '),
                                    QString::fromUtf8(ip.readAllStandardError()).trimmed());
        return false;
    }
    return true;
}

} // namespace

QHostAddress reportTarget(const QHostAddress &sender, const QByteArray &datagram)
{
    if (datagram.size() != 4)
        return sender;
    bool senderIsIPv4 = false;
    const quint32 senderValue = sender.toIPv4Address(&senderIsIPv4);
    const QHostAddress sentToSender = Probe::addressFromProbe(datagram, true);
    if (senderIsIPv4 && sentToSender.toIPv4Address() == senderValue)
        return sender;
    const QHostAddress carried = Probe::addressFromProbe(datagram, false);
    return isUsableTarget(carried) ? carried : sender;
}

// For example "3232235786" is 0xC0A8010A, which gives 192.168.1.10.
QHostAddress requestedAddress(const QString &staticAddr)
{
    bool ok = false;
    const quint32 value = staticAddr.toUInt(&ok);
    if (!ok || value == 0)
        return {};
    const QHostAddress address(value);
    return isUsableTarget(address) ? address : QHostAddress();
}

int requestedPrefixLength(const QString &netMask)
{
    bool ok = false;
    const int length = netMask.toInt(&ok);
    return ok && length >= 0 && length <= 32 ? length : 24;
}

bool addInterfaceAddress(const QString &interfaceName, const QHostAddress &address,
                         int prefixLength, QString *error)
{
    return runIp({u"addr"_s, u"add"_s, u"%1/%2"_s.arg(address.toString()).arg(prefixLength),
                  u"dev"_s, interfaceName},
                 error);
}

bool removeInterfaceAddress(const QString &interfaceName, const QHostAddress &address,
                            QString *error)
{
    // Without a prefix ip removes the address whatever its prefix length.
    return runIp({u"addr"_s, u"del"_s, address.toString(), u"dev"_s, interfaceName}, error);
}

bool keepSecondaryAddresses(const QString &interfaceName, QString *error)
{
    // The name becomes part of a path: only the name of an interface that exists will do.
    if (interfaceName.contains(u'/')
        || !QNetworkInterface::interfaceFromName(interfaceName).isValid()) {
        *error = u"there is no interface \"%1\" here"_s.arg(interfaceName);
        return false;
    }
    QFile setting(u"/proc/sys/net/ipv4/conf/%1/promote_secondaries"_s.arg(interfaceName));
    if (setting.open(QIODevice::WriteOnly) && setting.write("1\n") == 2)
        return true;
    *error = u"cannot keep the secondary addresses of %1: %2"_s.arg(interfaceName,
                                                                    setting.errorString());
    return false;
}

WebPort::WebPort(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            // Nothing is served: the connection was the answer.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QTimer::singleShot(1000, socket, [socket] {
                socket->abort();
                socket->deleteLater();
            });
            socket->disconnectFromHost();
        }
    });
}

bool WebPort::listen(const QHostAddress &address, QString *error)
{
    if (m_server->listen(address, webPort))
        return true;
    *error = u"cannot accept connections on %1:%2: %3"_s.arg(address.toString())
                     .arg(webPort)
                     .arg(m_server->errorString());
    return false;
}

// Only the listening ends; listen() can be called again afterwards, also with another address.
void WebPort::close()
{
    m_server->close();
}

} // namespace SweepSide
