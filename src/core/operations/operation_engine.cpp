#include "core/operations/operation_engine.h"

#include "core/common/device_version.h"
#include "core/common/message_service.h"
#include "core/wire/crypto.h"
#include "core/link/device_link.h"
#include "core/wire/device_reason_texts.h"
#include "core/wire/device_reply.h"
#include "core/common/ipv4_prefix.h"
#include "core/wire/run_keys.h"
#include "core/devices/device_table_model.h"
#include "core/wire/wire_codec.h"

#include <QDateTime>
#include <QDir>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QTcpSocket>
#include <QtEndian>

using namespace Qt::StringLiterals;
using namespace DeviceTable;
using Enums::DeviceType;

Q_LOGGING_CATEGORY(lcOperation, "halvion.operation")

namespace {

// Texts of the configurator's own that join the device reasons in the summary; they are
// translated in the devices' context like every reason there.
const char *const decryptFailure = QT_TRANSLATE_NOOP("ErrorMessages", "Failed to decrypt response");
const char *const unknownFormat = QT_TRANSLATE_NOOP("ErrorMessages", "Device responsed in unknown format");
const char *const badHandshake = QT_TRANSLATE_NOOP("ErrorMessages", "Bad handshake, invalid device");
const char *const cancelled = QT_TRANSLATE_NOOP("ErrorMessages", "Cancelled");

// A frame header that cannot start a reply of any device: the rest is not waited for.
constexpr quint32 largestReplyPayload = 256u * 1024 * 1024;

qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

OperationEngine::OperationEngine(DeviceLink &link, DeviceTableModel &table, const RunKeys &keys,
                                 MessageService &messages, LinkTiming timing, QObject *parent)
    : QObject(parent)
    , m_link(link)
    , m_socket(link.commandSocket())
    , m_table(table)
    , m_keys(keys)
    , m_messages(messages)
    , m_timing(timing)
{
    m_checkTimer.setInterval(m_timing.operationCheckMs);
    connect(&m_checkTimer, &QTimer::timeout, this, &OperationEngine::onCheckTimer);
    connect(m_socket, &QTcpSocket::connected, this, &OperationEngine::onConnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &OperationEngine::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &OperationEngine::onDisconnected);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &OperationEngine::onBytesWritten);
}

OperationEngine::~OperationEngine() = default;

bool OperationEngine::needsUpdate(const DeviceTableModel &table, int row)
{
    if (row < 0 || table.kindOf(row) == DeviceType::Helm)
        return false;
    const QString version = table.versionOf(row);
    return !isTooOldToUpdate(version) && !isUpToDate(version);
}

quint32 OperationEngine::nextHostAddress(quint32 address, quint32 prefixLength)
{
    const quint32 networkMask = ipv4PrefixMask(int(std::min<quint32>(prefixLength, 32)));
    return (address & networkMask) | ((address + 1) & ~networkMask);
}

int OperationEngine::currentRow() const
{
    if (m_currentIndex < 0 || m_currentIndex >= m_workList.rows.size())
        return -1;
    const QPersistentModelIndex &entry = m_workList.rows.at(m_currentIndex);
    return entry.isValid() ? entry.row() : -1;
}

bool OperationEngine::startOperation(Operation operation)
{
    if (m_busy)
        return false;
    if (!m_keys.canSeal()) {
        m_messages.show(MessageService::Icon::Critical, tr("Error"), m_keys.refusalText(),
                        {MessageService::Button::Ok});
        return false;
    }
    int first = 0;
    if (operation == Operation::SoftwareUpdate) {
        first = -1;
        for (int i = 0; i < m_workList.rows.size() && first < 0; ++i) {
            if (m_workList.rows.at(i).isValid() && needsUpdate(m_table, m_workList.rows.at(i).row()))
                first = i;
        }
    }
    // Callers start operations on devices; without any there is nothing to do or to report.
    if (m_workList.isEmpty() || first < 0)
        return false;

    m_busy = true;
    Q_EMIT busyChanged(true);
    m_operation = operation;
    m_currentIndex = first;
    m_updateCancelled = false;
    m_errors.clear();
    Q_EMIT operationStarted(operation, static_cast<int>(m_workList.rows.size()));
    contactCurrentDevice();
    return true;
}

bool OperationEngine::shouldContact(int row) const
{
    if (row < 0 || m_table.isFake(row))
        return false;
    const bool currentProtocol = speaksCurrentProtocol(m_table.versionOf(row));
    const QByteArray announced = m_table.slot(row, AnnouncedKeyRole).toByteArray();
    if (m_operation == Operation::KeyExchange)
        return currentProtocol && !announced.isEmpty()
            && m_table.slot(row, ExchangedKeyRole).toByteArray() != announced;
    return !(currentProtocol && announced.isEmpty());
}

void OperationEngine::contactCurrentDevice()
{
    const int row = currentRow();
    if (!shouldContact(row)) {
        scheduleNextDevice();
        return;
    }
    if (!m_checkTimer.isActive())
        m_checkTimer.start();
    m_errors.startDevice();
    m_replyBuffer.clear();
    m_closeRequested = false;
    m_currentAddress = m_table.textOf(row, AddressColumn);
    const bool ownHelmPort = m_table.kindOf(row) == DeviceType::Helm
                          && helmUsesOwnCommandPort(m_table.versionOf(row));
    m_link.rebindCommandSocket();
    m_contactLive = true;
    m_socket->connectToHost(m_currentAddress, ownHelmPort ? Command::helmCommandPort : Command::commandPort);
    m_activityClock.restart();
}

void OperationEngine::scheduleNextDevice()
{
    // Each device step is resumed from the event loop, never by recursion.
    if (m_nextDeviceScheduled)
        return;
    m_nextDeviceScheduled = true;
    QMetaObject::invokeMethod(this, &OperationEngine::nextDevice, Qt::QueuedConnection);
}

void OperationEngine::nextDevice()
{
    m_nextDeviceScheduled = false;
    if (!m_busy)
        return;
    const int count = static_cast<int>(m_workList.rows.size());
    if (m_currentIndex < 0 || m_currentIndex >= count - 1 || actsOnFirstDeviceOnly(m_operation)) {
        finish();
        return;
    }
    ++m_currentIndex;
    Q_EMIT loadProgressChanged(m_currentIndex * 100 / count);
    if (m_operation == Operation::SoftwareUpdate) {
        if (m_updateCancelled) {
            const QPersistentModelIndex &entry = m_workList.rows.at(m_currentIndex);
            m_errors.recordError(entry.isValid() ? m_table.textOf(entry.row(), AddressColumn) : QString(),
                                 QString::fromLatin1(cancelled));
            finish();
            return;
        }
        int next = -1;
        for (int i = m_currentIndex; i < count && next < 0; ++i) {
            if (m_workList.rows.at(i).isValid() && needsUpdate(m_table, m_workList.rows.at(i).row()))
                next = i;
        }
        m_currentIndex = next;
        Q_EMIT updateDeviceChanged(next);
        if (next < 0) {
            finish();
            return;
        }
    }
    if (m_operation == Operation::NetworkSetup && m_network.address != 0)
        m_network.address = nextHostAddress(m_network.address, m_network.prefixLength);
    contactCurrentDevice();
}

void OperationEngine::finish()
{
    Q_EMIT loadProgressChanged(100);
    m_checkTimer.stop();
    m_errors.startDevice();
    m_configDocument.clear();
    m_contactLive = false;
    m_replyBuffer.clear();
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->disconnectFromHost();
    const Operation operation = m_operation;
    const QString errors = m_errors.text();
    m_busy = false;
    Q_EMIT operationFinished(operation, errors);
    Q_EMIT busyChanged(false);

    if (!errors.isEmpty()) {
        m_messages.show(MessageService::Icon::Warning, tr("Warning"),
                        OperationTexts::summaryTitle(operation) + u'\n' + errors, {MessageService::Button::Ok});
        return;
    }
    if (operation == Operation::KeyExchange)
        return;
    const QString success = OperationTexts::successMessage(operation);
    if (operation == Operation::NetworkSetup) {
        m_messages.informWithDelayedOk(tr("Info"), success, 5);
        return;
    }
    const auto answer = m_messages.show(MessageService::Icon::Information, tr("Info"), success,
                                        {MessageService::Button::Ok});
    if (operation == Operation::ConfigDownload && answer == MessageService::Button::Ok)
        Q_EMIT downloadedConfigurationAccepted(downloadedDocumentPath());
}

void OperationEngine::onCheckTimer()
{
    if (m_activityClock.elapsed() <= m_timing.silenceLimitMs)
        return;
    m_errors.recordFailure(m_currentAddress, m_currentIndex, 1);
    if (m_socket->state() == QAbstractSocket::ConnectedState && !m_closeRequested) {
        // Its closing moves on to the next device.
        closeGracefully();
        return;
    }
    // Not connected, or a close that does not complete (unsent bytes to a device that reads
    // nothing): give the attempt up.
    m_contactLive = false;
    m_socket->abort();
    scheduleNextDevice();
}

void OperationEngine::closeGracefully()
{
    m_closeRequested = true;
    m_socket->disconnectFromHost();
}

void OperationEngine::onDisconnected()
{
    if (!m_contactLive)
        return;
    m_contactLive = false;
    // Bytes of a reply that never became whole: the device broke off in the middle of it.
    if (!m_replyBuffer.isEmpty())
        m_errors.recordError(m_currentAddress, QString::fromLatin1(unknownFormat));
    m_replyBuffer.clear();
    scheduleNextDevice();
}

void OperationEngine::onBytesWritten(qint64 bytes)
{
    if (!m_contactLive)
        return;
    m_activityClock.restart();
    Q_EMIT bytesSent(bytes);
}

void OperationEngine::onConnected()
{
    if (m_contactLive)
        sendOperationRequest();
}

void OperationEngine::sendOperationRequest()
{
    const int row = currentRow();
    if (row < 0) {
        // The row went away while connecting: nothing to send it.
        closeGracefully();
        return;
    }
    bool skip = false;
    const QByteArray request = buildRequest(row, &skip);
    if (skip) {
        qCDebug(lcOperation) << "No key!";
        closeGracefully();
        return;
    }
    if (m_operation == Operation::SoftwareUpdate)
        Q_EMIT uploadStarted(request.size());
    m_socket->write(request);
    m_activityClock.restart();
}

QByteArray OperationEngine::buildRequest(int row, bool *skip)
{
    const QString version = m_table.versionOf(row);
    const bool currentProtocol = speaksCurrentProtocol(version);
    if (currentProtocol && m_operation != Operation::KeyExchange
        && m_table.slot(row, AnnouncedKeyRole).toByteArray().isEmpty()) {
        *skip = true;
        return {};
    }
    const QString password = m_table.textOf(row, ConfigPassColumn);
    if (m_operation == Operation::KeyExchange)
        return Wire::plainFrame(Command::handshakeRequest(m_keys.keyPair().publicKeyDer));
    if (m_operation == Operation::SoftwareUpdate && !currentProtocol)
        return Command::legacyUpdateRequest(m_updateArchive);

    QByteArray message;
    switch (m_operation) {
    case Operation::ConfigUpload:
        message = Command::configRequest(password, m_newConfigPassword, m_configDocument,
                                         m_configExtra ? m_configExtra(row) : QByteArray());
        break;
    case Operation::SoftwareUpdate:
        message = Command::updateRequest(password, m_updateArchive);
        break;
    case Operation::NetworkSetup:
        message = Command::setupNetworkRequest(password, m_network);
        break;
    case Operation::ConfigDownload:
        message = Command::getConfigRequest(password);
        break;
    case Operation::Reboot:
        message = Command::rebootRequest(password);
        break;
    case Operation::ConfigRemoval:
        message = Command::removeConfigRequest(password);
        break;
    case Operation::KeyExchange:
        break;
    }
    return Wire::sealedFrame(message, m_table.slot(row, ExchangedKeyRole).toByteArray(), m_keys.aesKey(), now());
}

void OperationEngine::sendHandshake()
{
    m_socket->write(Wire::plainFrame(Command::handshakeRequest(m_keys.keyPair().publicKeyDer)));
    m_activityClock.restart();
}

QList<int> OperationEngine::rowsWithPeerAddress() const
{
    const QString peer = m_socket->peerAddress().toString();
    QList<int> rows;
    for (int row = 0; row < m_table.rowCount(); ++row) {
        if (m_table.textOf(row, AddressColumn) == peer)
            rows.append(row);
    }
    return rows;
}

void OperationEngine::onReadyRead()
{
    m_replyBuffer += m_socket->readAll();
    // A reply may come in pieces: wait briefly for the rest before judging it.
    while (m_socket->waitForReadyRead(m_timing.replyWaitMs))
        m_replyBuffer += m_socket->readAll();
    if (!m_contactLive || rowsWithPeerAddress().isEmpty()) {
        m_replyBuffer.clear();
        return;
    }

    if (m_replyBuffer.size() == Command::legacyReplyLength) {
        const qint32 status = Command::legacyReplyStatus(m_replyBuffer).value_or(0);
        m_replyBuffer.clear();
        if (status != 0)
            m_errors.recordFailure(m_currentAddress, m_currentIndex, status);
        closeGracefully();
        return;
    }

    // Several replies may have come together ("Report"s and the final one): each in turn.
    while (!m_replyBuffer.isEmpty() && m_contactLive && !m_closeRequested) {
        qsizetype frameLength = 0;
        const std::optional<Wire::Frame> frame = Wire::decodeFrame(m_replyBuffer, &frameLength);
        if (!frame) {
            const bool plausible = m_replyBuffer.size() < 5
                                || (quint8(m_replyBuffer.at(0)) <= 1
                                    && qFromBigEndian<quint32>(m_replyBuffer.constData() + 1) <= largestReplyPayload)
                                || qFromBigEndian<quint32>(m_replyBuffer.constData() + 1) == Wire::nullLength;
            if (plausible)
                return; // the rest is still on its way; silence is caught by the check timer
            qCDebug(lcOperation) << "Wrong data 1" << "header is no frame";
            m_replyBuffer.clear();
            m_errors.recordError(m_currentAddress, QString::fromLatin1(unknownFormat));
            closeGracefully();
            return;
        }
        m_replyBuffer.remove(0, frameLength);
        if (handleFrame(frame->sealed, frame->payload) == FrameOutcome::Stop)
            return;
    }
}

OperationEngine::FrameOutcome OperationEngine::handleFrame(bool sealed, const QByteArray &payload)
{
    QByteArray message = payload;
    if (sealed) {
        message = m_keys.openReply(payload);
        if (message.isEmpty()) {
            // The connection stays open; the silence check ends the device.
            m_errors.recordError(m_currentAddress, QString::fromLatin1(decryptFailure));
            qCWarning(lcOperation) << decryptFailure;
            m_replyBuffer.clear();
            return FrameOutcome::Stop;
        }
    }
    const Wire::Message decoded = Wire::decodeMessage(message);
    if (!decoded.isMap) {
        qCDebug(lcOperation) << "Wrong data 1" << "null:" << message.isEmpty() << "object:" << false;
        m_errors.recordError(m_currentAddress, QString::fromLatin1(unknownFormat));
        m_replyBuffer.clear();
        closeGracefully();
        return FrameOutcome::Stop;
    }
    return handleReply(DeviceReply::fromMessage(decoded));
}

OperationEngine::FrameOutcome OperationEngine::handleReply(const DeviceReply &reply)
{
    const int row = currentRow();
    if (reply.type == Command::Type::unknown && !reply.isSuccess()) {
        qCDebug(lcOperation) << "Description" << reply.description;
        if (reply.description == Command::noPublicKey) {
            // The device lost our key (it restarted): exchange keys again, then resend.
            sendHandshake();
            return FrameOutcome::KeepReading;
        }
    }
    if (reply.type == Command::Type::report) {
        if (m_operation == Operation::SoftwareUpdate)
            Q_EMIT updateReported(reply.stage + 1, translateDeviceReason(reply.descritpion), m_currentIndex);
        return FrameOutcome::KeepReading;
    }

    if (reply.type == Command::Type::config) {
        if (reply.isSuccess()) {
            for (int peerRow : rowsWithPeerAddress())
                m_table.setConfigHeld(peerRow, reply.configHash);
        } else {
            m_errors.recordError(m_currentAddress, reply.descritpion);
        }
    } else if (reply.type == Command::Type::updateDevice || reply.type == Command::Type::setupNetwork
               || reply.type == Command::Type::reboot) {
        if (!reply.isSuccess())
            m_errors.recordError(m_currentAddress, reply.descritpion);
    } else if (reply.type == Command::Type::handshake) {
        if (!reply.hasFamilyIdentifiers()) {
            m_errors.recordError(m_currentAddress, QString::fromLatin1(badHandshake));
            if (row >= 0) {
                m_table.disableRow(row);
                m_table.setSlot(row, ExchangedKeyRole, QByteArray());
            }
        } else {
            if (row >= 0)
                m_table.setSlot(row, ExchangedKeyRole, reply.firstExtra());
            if (m_operation != Operation::KeyExchange) {
                sendOperationRequest();
                return FrameOutcome::KeepReading;
            }
        }
    } else if (reply.type == Command::Type::getConfig) {
        if (reply.isSuccess())
            storeDownloadedConfiguration(reply.firstExtra());
        else
            m_errors.recordError(m_currentAddress, reply.descritpion);
    } else if (reply.type == Command::Type::unknown && !reply.isSuccess()) {
        // The device did not take the request: that is a failure of this device, not a success.
        m_errors.recordError(m_currentAddress, reply.description);
    } else if (reply.type == Command::Type::removeConfig) {
        if (reply.isSuccess()) {
            for (int peerRow : rowsWithPeerAddress())
                m_table.clearConfigHeld(peerRow);
        } else {
            m_errors.recordError(m_currentAddress, reply.descritpion);
        }
    }
    m_replyBuffer.clear();
    closeGracefully();
    return FrameOutcome::Stop;
}

QString OperationEngine::downloadedDocumentPath() const
{
    return m_downloadFolder + u"/Halvion.xml"_s;
}

void OperationEngine::storeDownloadedConfiguration(const QByteArray &file)
{
    // The folder is made only when a download needs it, not when the window starts.
    QDir().mkpath(m_downloadFolder);
    QFile::setPermissions(m_downloadFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Replaced whole or not at all: a half-written file must never be read back.
    const QString path = downloadedDocumentPath();
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size() || !out.commit())
        m_errors.recordError(m_currentAddress, tr("The downloaded configuration could not be saved to %1: %2")
                                                       .arg(path, out.errorString()));
}
