#include "core/operations/address_change.h"

#include "core/wire/command_requests.h"
#include "core/wire/crypto.h"
#include "core/wire/device_reason_texts.h"
#include "core/wire/run_keys.h"
#include "core/wire/wire_codec.h"

#include <QDateTime>
#include <QHostAddress>
#include <QTcpSocket>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

// Waits in slices until the socket holds at least `wanted` bytes; false when a slice passes
// without data or the allowance is used up.
bool waitForBytes(QTcpSocket &socket, qint64 wanted, int sliceMs)
{
    int allowance = AddressChanger::replyAllowanceMs;
    while (socket.bytesAvailable() < wanted) {
        if (allowance <= 0)
            return false;
        const int slice = std::min(sliceMs, allowance);
        allowance -= slice;
        if (!socket.waitForReadyRead(slice))
            return false;
    }
    return true;
}

} // namespace

AddressChanger::AddressChanger(const RunKeys &keys, std::function<bool()> operationRunning)
    : m_keys(keys)
    , m_operationRunning(std::move(operationRunning))
{
}

std::optional<DeviceReply> AddressChanger::readFramedReply(QTcpSocket &socket, int sliceMs, const QString &peer,
                                                           const QByteArray &ownPrivateKeyDer, QString *error)
{
    const QString noResponse = tr("No response from device %1").arg(peer);
    for (int reply = 1; reply <= replyBudget; ++reply) {
        if (!waitForBytes(socket, 5, sliceMs)) {
            *error = noResponse;
            return std::nullopt;
        }
        const QByteArray header = socket.read(5);
        if (header.size() != 5) {
            *error = noResponse;
            return std::nullopt;
        }
        const bool sealed = header.at(0) != 0;
        const quint32 length = qFromBigEndian<quint32>(header.constData() + 1);
        QByteArray payload;
        if (length != Wire::nullLength && length > 0) {
            if (!waitForBytes(socket, qint64(length), sliceMs)) {
                *error = noResponse;
                return std::nullopt;
            }
            payload = socket.read(qint64(length));
        }
        if (payload.isEmpty()) {
            *error = tr("Empty response from device");
            return std::nullopt;
        }
        if (sealed) {
            payload = Crypto::open(payload, ownPrivateKeyDer);
            if (payload.isEmpty()) {
                *error = tr("Failed to decrypt response");
                return std::nullopt;
            }
        }
        const Wire::Message message = Wire::decodeMessage(payload);
        if (!message.isMap) {
            *error = tr("Device responded in unknown format");
            return std::nullopt;
        }
        DeviceReply parsed = DeviceReply::fromMessage(message);
        if (parsed.type != Command::Type::report)
            return parsed;
    }
    *error = tr("Unexpected amount of intermediate responses from device");
    return std::nullopt;
}

bool AddressChanger::changeDeviceAddress(const QString &oldAddress, const QString &newAddress,
                                         quint32 prefixLength, QString *error) const
{
    const QHostAddress from(oldAddress);
    const QHostAddress to(newAddress);
    if (oldAddress.isEmpty() || newAddress.isEmpty()) {
        *error = tr("Address is empty");
        return false;
    }
    if (from.protocol() != QAbstractSocket::IPv4Protocol || to.protocol() != QAbstractSocket::IPv4Protocol) {
        *error = tr("Only IPv4 addresses are supported");
        return false;
    }
    if (from == to) {
        *error = tr("Old and new addresses are the same");
        return false;
    }
    if (m_operationRunning && m_operationRunning()) {
        *error = tr("Another network operation is in progress");
        return false;
    }
    if (prefixLength > 32)
        prefixLength = 24;

    // Released on every path when the transaction ends.
    QTcpSocket socket;
    socket.connectToHost(from, Command::commandPort);
    if (!socket.waitForConnected(connectWaitMs)) {
        socket.abort();
        socket.connectToHost(from, Command::helmCommandPort);
        if (!socket.waitForConnected(connectWaitMs)) {
            *error = tr("Failed to connect to %1: %2").arg(oldAddress, socket.errorString());
            return false;
        }
    }

    socket.write(Wire::plainFrame(Command::handshakeRequest(m_keys.keyPair().publicKeyDer)));
    if (!socket.waitForBytesWritten(writeWaitMs)) {
        *error = tr("Failed to send handshake request");
        return false;
    }
    const std::optional<DeviceReply> handshake =
            readFramedReply(socket, replySliceMs, oldAddress, m_keys.keyPair().privateKeyDer, error);
    if (!handshake)
        return false;
    if (handshake->type != Command::Type::handshake) {
        *error = tr("Unexpected handshake response");
        return false;
    }
    if (!handshake->isSuccess()) {
        const QString reason = handshake->description.trimmed();
        *error = reason.isEmpty() ? tr("Handshake failed") : translateDeviceReason(reason);
        return false;
    }
    const QByteArray deviceKey = handshake->firstExtra();
    if (deviceKey.isEmpty() || !Crypto::isValidPublicKey(deviceKey)) {
        *error = tr("Device public key is invalid");
        return false;
    }

    Command::NetworkSetup setup;
    setup.address = to.toIPv4Address();
    setup.prefixLength = prefixLength;
    const QByteArray message = Wire::withTimestamp(Command::setupNetworkRequest({}, setup),
                                                   QDateTime::currentMSecsSinceEpoch());
    const QByteArray sealed = Crypto::seal(message, deviceKey, m_keys.aesKey());
    if (sealed.isEmpty()) {
        *error = tr("Failed to encrypt setup request");
        return false;
    }
    socket.write(Wire::encodeFrame(true, sealed));
    if (!socket.waitForBytesWritten(writeWaitMs)) {
        *error = tr("Failed to send setup request");
        return false;
    }
    const std::optional<DeviceReply> setupReply =
            readFramedReply(socket, replySliceMs, oldAddress, m_keys.keyPair().privateKeyDer, error);
    if (!setupReply)
        return false;
    if (setupReply->type != Command::Type::setupNetwork) {
        *error = tr("Unexpected setup response");
        return false;
    }
    if (!setupReply->isSuccess()) {
        const QString reason = setupReply->description.trimmed();
        *error = reason.isEmpty() ? tr("Failed to change address") : translateDeviceReason(reason);
        return false;
    }
    socket.disconnectFromHost();
    error->clear();
    return true;
}
