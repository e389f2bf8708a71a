#pragma once

#include "core/wire/crypto.h"
#include "device_commands.h"
#include "device_state.h"
#include "fleet_file.h"

#include <QHash>
#include <QObject>
#include <QSet>

class QTcpServer;
class QTcpSocket;
class QUdpSocket;

// One device of the installation on its own IPv4 address: it answers probes (UDP 6002) by
// announcing itself to the sender's configurator port, and serves the command protocol on its
// command port.
class SimulatedDevice final : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        quint16 configuratorPort = 6000;
        QString stateFolder; // empty: nothing is kept across restarts
        bool verbose = false;
        CommandTiming timing;
        // Moving to another address also moves it on this interface (ip(8); only inside a
        // network namespace of the simulator's own). Empty: the address must already be local,
        // as every 127.x.y.z is.
        QString addressInterface;
        // An announcement whose connection is refused or reset is tried again this many times,
        // each after twice the pause before (from 100 ms), as some devices do. 0: once only.
        int announceRetries = 0;
    };

    SimulatedDevice(DeviceDescription device, Crypto::KeyPair keys, Options options,
                    QObject *parent = nullptr);

    // Binds the probe socket and the command server. On failure *error says why.
    bool start(QString *error);
    const DeviceDescription &device() const { return m_device; }

    // Announces the device to the sender of a probe.
    void answerProbe(const QHostAddress &sender);
    // Announces the device where a datagram on port 6002 asks for it.
    void answerDatagram(const QHostAddress &sender, const QByteArray &datagram);

Q_SIGNALS:
    // The device took the address of a network set-up.
    void moved(const QHostAddress &from, const QHostAddress &to);

private:
    void readProbes();
    void acceptConnections();
    void readRequests(QTcpSocket *socket);
    // True when the buffer holds the first 64 KiB of a request longer than that, where the
    // faults that break off a large request act.
    static bool isLargeRequestPastItsStart(const QByteArray &buffer);
    void handleFrame(QTcpSocket *socket, bool sealed, const QByteArray &payload);
    void handleLegacy(QTcpSocket *socket);
    void send(QTcpSocket *socket, const QList<PlannedReply> &replies, bool forgetKeyAfter,
              bool closeAfterLast = false);
    // The faults that change what a sealed request is answered with.
    void misbehave(QList<PlannedReply> &replies, bool *closeAfter) const;
    // Writes one encoded reply as the faults say (twice, trickled, then closing).
    void writeReply(QTcpSocket *socket, const QByteArray &bytes, bool closeAfter);
    QByteArray encodeReply(const PlannedReply &reply) const;
    QByteArray announcement() const;
    void announceTo(const QHostAddress &target, int attempt);
    void trickleOut(QTcpSocket *socket, QList<QByteArray> pieces);
    bool speaksCurrentProtocol() const;
    void log(const QString &text) const;
    // The sweep side: port 80 and the move to a new address.
    bool listenOnWebPort(const QHostAddress &address, QString *error);
    void moveAfterHangUp(QTcpSocket *socket, const QHostAddress &address, int prefixLength);
    void moveTo(const QHostAddress &address, int prefixLength);

    DeviceDescription m_device;
    Crypto::KeyPair m_keys;
    QByteArray m_aesKey;
    Options m_options;
    DeviceState m_state;
    QByteArray m_configuratorKey; // from the last handshake; forgotten on reboot
    QUdpSocket *m_probeSocket = nullptr;
    QTcpServer *m_commandServer = nullptr;
    QObject *m_webPort = nullptr;
    QHash<QTcpSocket *, QByteArray> m_pending; // bytes received but not yet a whole request
    QHash<QTcpSocket *, QByteArray> m_trickle; // reply bytes still to trickle out
    QSet<QTcpSocket *> m_trickleClose; // closed once their trickle is out
    QSet<QTcpSocket *> m_refusing; // a request was refused midway: the rest is dropped
};
