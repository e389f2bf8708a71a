#pragma once

#include "core/wire/command_requests.h"
#include "core/wire/crypto.h"
#include "core/wire/device_reply.h"
#include "core/wire/wire_codec.h"

#include "support/test_keys.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QTcpSocket>

#include <optional>

// A blocking client of the command protocol for tests: the configurator's side of one
// connection, with testKeys(0) as the configurator's key pair.
class DeviceClient
{
public:
    bool connectTo(const QString &address, quint16 port = Command::commandPort)
    {
        m_socket.connectToHost(address, port);
        return m_socket.waitForConnected(5000);
    }

    void send(const QByteArray &bytes)
    {
        m_socket.write(bytes);
        m_socket.waitForBytesWritten(5000);
    }
    void sendPlain(const QByteArray &message) { send(Wire::plainFrame(message)); }
    void sendSealed(const QByteArray &message)
    {
        send(Wire::sealedFrame(message, deviceKey, m_aesKey, QDateTime::currentMSecsSinceEpoch()));
    }

    // The next whole frame, opened when sealed; nullopt on silence, a closed connection or a
    // sealed reply that does not open.
    std::optional<DeviceReply> readReply(int timeoutMs = 5000)
    {
        const QByteArray payload = readFrame(timeoutMs, &lastReplyWasSealed);
        if (payload.isNull())
            return std::nullopt;
        const QByteArray message
                = lastReplyWasSealed ? Crypto::open(payload, testKeys(0).privateKeyDer) : payload;
        if (message.isEmpty())
            return std::nullopt;
        const Wire::Message parsed = Wire::decodeMessage(message);
        lastReplyWasMap = parsed.isMap;
        return DeviceReply::fromMessage(parsed);
    }

    // Exactly `count` bytes, or what came before the time ran out.
    QByteArray readRaw(qsizetype count, int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (m_buffer.size() < count && waitForData(deadline)) { }
        const QByteArray bytes = m_buffer.left(count);
        m_buffer.remove(0, bytes.size());
        return bytes;
    }

    // The plain handshake; keeps the device's key when the reply is a proper one.
    std::optional<DeviceReply> handshake()
    {
        sendPlain(Command::handshakeRequest(testKeys(0).publicKeyDer));
        std::optional<DeviceReply> reply = readReply();
        if (reply && reply->type == Command::Type::handshake && reply->hasFamilyIdentifiers())
            deviceKey = reply->firstExtra();
        return reply;
    }

    bool isClosed() { return m_socket.state() == QAbstractSocket::UnconnectedState; }
    qsizetype bufferedBytes() const { return m_buffer.size(); }

    QByteArray deviceKey;
    bool lastReplyWasSealed = false;
    bool lastReplyWasMap = false;

private:
    bool waitForData(const QDeadlineTimer &deadline)
    {
        if (m_socket.bytesAvailable() == 0
            && (deadline.hasExpired() || !m_socket.waitForReadyRead(int(deadline.remainingTime()))))
            return false;
        m_buffer.append(m_socket.readAll());
        return true;
    }

    QByteArray readFrame(int timeoutMs, bool *sealed)
    {
        const QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            qsizetype length = 0;
            if (const std::optional<Wire::Frame> frame = Wire::decodeFrame(m_buffer, &length)) {
                m_buffer.remove(0, length);
                *sealed = frame->sealed;
                return frame->payload.isNull() ? QByteArray("") : frame->payload;
            }
            if (!waitForData(deadline))
                return {};
        }
    }

    QTcpSocket m_socket;
    QByteArray m_buffer;
    QByteArray m_aesKey = Crypto::generateAesKey();
};
