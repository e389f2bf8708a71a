#pragma once

#include "device_commands.h"
#include "device_state.h"
#include "fleet_file.h"
#include "core/wire/crypto.h"

#include <QHash>
#include <QSet>
#include <QObject>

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
    struct Options {
        quint16 configuratorPort = 6000;
        QString stateFolder; // empty: nothing is kept across restarts
        bool verbose = false;
        CommandTiming timing;
    };

    SimulatedDevice(DeviceDescription device, Crypto::KeyPair keys, Options options, QObject *parent = nullptr);

    // Binds the probe socket and the command server. On failure *error says why.
    bool start(QString *error);
    const DeviceDescription &device() const { return m_device; }

    // Announces the device to the sender of a probe.
    void answerProbe(const QHostAddress &sender);

private:
    void readProbes();
    void acceptConnections();
    void readRequests(QTcpSocket *socket);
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
    bool speaksCurrentProtocol() const;
    void log(const QString &text) const;

    DeviceDescription m_device;
    Crypto::KeyPair m_keys;
    QByteArray m_aesKey;
    Options m_options;
    DeviceState m_state;
    QByteArray m_configuratorKey; // from the last handshake; forgotten on reboot
    QUdpSocket *m_probeSocket = nullptr;
    QTcpServer *m_commandServer = nullptr;
    QHash<QTcpSocket *, QByteArray> m_pending; // bytes received but not yet a whole request
    QHash<QTcpSocket *, QByteArray> m_trickle; // reply bytes still to trickle out
    QSet<QTcpSocket *> m_trickleClose;         // closed once their trickle is out
};
