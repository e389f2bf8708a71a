#include "core/operations/operation_engine.h"

#include "core/common/device_version.h"
#include "core/operations/address_plan.h"
#include "core/wire/crypto.h"
#include "core/link/device_link.h"
#include "core/wire/device_reason_texts.h"
#include "core/wire/device_reply.h"
#include "core/wire/run_keys.h"
#include "core/devices/device_table_model.h"
#include "core/wire/wire_codec.h"

#include <QDateTime>
#include <QDir>
#include <QLoggingCategory>
#include <QNetworkInterface>
#include <QSaveFile>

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
const char *const invalidKey = QT_TRANSLATE_NOOP("ErrorMessages", "Device public key is invalid");
const char *const cancelled = QT_TRANSLATE_NOOP("ErrorMessages", "Cancelled");
const char *const wrongReply = QT_TRANSLATE_NOOP("ErrorMessages", "Wrong reply");
const char *const closedWithoutAnswer =
        QT_TRANSLATE_NOOP("ErrorMessages", "Device closed the connection without answering");
const char *const keyNotTaken = QT_TRANSLATE_NOOP(
        "ErrorMessages", "Device does not accept the configurator's key (No RSA PubKey after a new key exchange)");

qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

OperationEngine::OperationEngine(DeviceLink &link, DeviceTableModel &table, const RunKeys &keys, LinkTiming timing,
                                 QObject *parent)
    : QObject(parent)
    , m_link(link)
    , m_table(table)
    , m_keys(keys)
    , m_timing(timing)
{
    qRegisterMetaType<OperationOutcome>();
    m_checkTimer.setInterval(m_timing.operationCheckMs);
    connect(&m_checkTimer, &QTimer::timeout, this, &OperationEngine::onCheckTimer);
}

OperationEngine::~OperationEngine() = default;

bool OperationEngine::needsUpdate(const DeviceTableModel &table, int row)
{
    if (row < 0 || table.kindOf(row) == DeviceType::Helm)
        return false;
    const QString version = table.versionOf(row);
    return !isTooOldToUpdate(version) && !isUpToDate(version);
}

Command::NetworkSetup OperationEngine::networkSetupFor(int workListIndex) const
{
    Command::NetworkSetup setup = m_network;
    if (setup.address != 0)
        setup.address = m_addressPlan.value(workListIndex, setup.address);
    return setup;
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
    m_refusal = {};
    if (m_busy)
        return false;
    if (!m_keys.canSeal()) {
        m_refusal = {true, m_keys.refusalText()};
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

    // Every device's address is fixed before the first one is sent anything.
    m_addressPlan.clear();
    if (operation == Operation::NetworkSetup && m_network.address != 0) {
        QList<quint32> own;
        const QList<QHostAddress> addresses = QNetworkInterface::allAddresses() + QList{m_link.boundAddress()};
        for (const QHostAddress &address : addresses) {
            if (address.protocol() == QAbstractSocket::IPv4Protocol)
                own.append(address.toIPv4Address());
        }
        QString error;
        const std::optional<QList<quint32>> plan =
                AddressPlan::plan(m_network, static_cast<int>(m_workList.rows.size()), own, &error);
        if (!plan) {
            m_refusal = {false, error};
            return false;
        }
        m_addressPlan = *plan;
    }

    m_busy = true;
    Q_EMIT busyChanged(true);
    m_operation = operation;
    m_currentIndex = first;
    m_cancelRequested = false;
    m_downloadedPath.clear();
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

QString OperationEngine::expectedType() const
{
    switch (m_operation) {
    case Operation::ConfigUpload:
        return Command::Type::config;
    case Operation::SoftwareUpdate:
        return Command::Type::updateDevice;
    case Operation::NetworkSetup:
        return Command::Type::setupNetwork;
    case Operation::ConfigDownload:
        return Command::Type::getConfig;
    case Operation::Reboot:
        return Command::Type::reboot;
    case Operation::KeyExchange:
        return Command::Type::handshake;
    case Operation::ConfigRemoval:
        return Command::Type::removeConfig;
    }
    return {};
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
    m_contact = Contact{};
    m_contact.index = m_currentIndex;
    m_contact.address = m_table.textOf(row, AddressColumn);
    openConnection();
}

void OperationEngine::openConnection()
{
    const int row = currentRow();
    const QString version = m_table.versionOf(row);
    const bool ownHelmPort = m_table.kindOf(row) == DeviceType::Helm && helmUsesOwnCommandPort(version);

    auto *connection = new CommandConnection(m_keys, this);
    connection->setQuietMs(m_timing.replyWaitMs);
    connection->setLargestPayload(Command::largestReplyPayload(expectedType()));
    connection->setLegacyReplies(!speaksCurrentProtocol(version));
    connect(connection, &CommandConnection::connected, this, [this, connection] { onConnected(connection); });
    connect(connection, &CommandConnection::replyReceived, this,
            [this, connection](const CommandConnection::Reply &reply) { onReply(connection, reply); });
    connect(connection, &CommandConnection::closed, this, [this, connection] { onClosed(connection); });
    connect(connection, &CommandConnection::sendFailed, this, [this, connection](const QString &error) {
        if (connection != m_contact.connection)
            return;
        recordError(error);
        endContact();
    });
    connect(connection, &CommandConnection::bytesWritten, this, [this, connection](qint64 bytes) {
        if (connection != m_contact.connection)
            return;
        m_contact.activity.restart();
        Q_EMIT bytesSent(bytes);
    });
    m_contact.connection = connection;
    m_contact.stepAnswered = false;
    m_contact.activity.start();
    connection->open(m_link.boundAddress(), m_contact.address,
                     ownHelmPort ? Command::helmCommandPort : Command::commandPort);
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
    if (m_cancelRequested) {
        const QPersistentModelIndex &entry = m_workList.rows.at(m_currentIndex);
        m_errors.recordError(m_currentIndex, entry.isValid() ? m_table.textOf(entry.row(), AddressColumn) : QString(),
                             QString::fromLatin1(cancelled));
        finish();
        return;
    }
    if (m_operation == Operation::SoftwareUpdate) {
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
    contactCurrentDevice();
}

void OperationEngine::finish()
{
    Q_EMIT loadProgressChanged(100);
    m_checkTimer.stop();
    if (m_contact.connection) {
        m_contact.connection->abort();
        m_contact.connection->deleteLater();
    }
    m_contact = Contact{};
    m_configDocument.clear();

    OperationOutcome outcome;
    outcome.operation = m_operation;
    outcome.failures = m_errors.lines();
    if (outcome.failures.isEmpty())
        outcome.downloadedPath = m_downloadedPath;
    m_busy = false;
    Q_EMIT busyChanged(false);
    Q_EMIT operationFinished(outcome);
}

void OperationEngine::recordError(const QString &reason)
{
    m_errors.recordError(m_contact.index, m_contact.address, reason);
}

void OperationEngine::onCheckTimer()
{
    CommandConnection *connection = m_contact.connection;
    if (!connection || m_contact.activity.elapsed() <= m_timing.silenceLimitMs)
        return;
    if (!m_contact.answered && !m_contact.skipped)
        m_errors.recordFailure(m_contact.index, m_contact.address, 1);
    m_contact.timedOut = true;
    if (connection->isConnected() && !connection->isClosing()) {
        // Its closing moves on to the next device.
        connection->closeGracefully();
        return;
    }
    // Not connected, or a close that does not complete (unsent bytes to a device that reads
    // nothing): give the attempt up.
    connection->abort();
    connection->deleteLater();
    m_contact.connection = nullptr;
    scheduleNextDevice();
}

void OperationEngine::closeContact()
{
    if (m_contact.connection)
        m_contact.connection->closeGracefully();
}

void OperationEngine::onClosed(CommandConnection *connection)
{
    if (connection != m_contact.connection) {
        connection->deleteLater();
        return;
    }
    endContact();
}

void OperationEngine::endContact()
{
    // A device that closes after every reply cannot take the next step on the same connection:
    // it gets it on a new one, a bounded number of times.
    if (m_contact.stepAnswered && !m_contact.answered && !m_contact.skipped && !m_contact.timedOut
        && !m_errors.hasLine(m_contact.index) && m_contact.reconnects < reconnectLimit && !m_cancelRequested) {
        ++m_contact.reconnects;
        if (m_contact.connection)
            m_contact.connection->deleteLater();
        qCDebug(lcOperation) << "device closed between the steps of a new handshake; connecting again"
                             << m_contact.address;
        openConnection();
        return;
    }
    // The device is done only when its answer came; anything else is named.
    if (!m_contact.answered && !m_contact.skipped && !m_contact.timedOut && !m_errors.hasLine(m_contact.index))
        recordError(QString::fromLatin1(closedWithoutAnswer));
    if (m_contact.connection)
        m_contact.connection->deleteLater();
    m_contact.connection = nullptr;
    scheduleNextDevice();
}

void OperationEngine::onConnected(CommandConnection *connection)
{
    if (connection != m_contact.connection)
        return;
    if (m_contact.reconnects == 0)
        Q_EMIT deviceConnected(m_contact.index, m_contact.address);
    // On a new connection after "No RSA PubKey" the handshake goes first.
    if (m_contact.handshakesSent > 0 && !m_contact.handshakeAnswered) {
        m_contact.connection->write(Wire::plainFrame(Command::handshakeRequest(m_keys.keyPair().publicKeyDer)));
        m_contact.activity.restart();
        return;
    }
    sendOperationRequest();
}

void OperationEngine::sendOperationRequest()
{
    const int row = currentRow();
    if (row < 0) {
        // The row went away while connecting: nothing to send it.
        m_contact.skipped = true;
        closeContact();
        return;
    }
    bool skip = false;
    const QByteArray request = buildRequest(row, &skip);
    if (skip) {
        qCDebug(lcOperation) << "No key!";
        m_contact.skipped = true;
        closeContact();
        return;
    }
    qint64 length = request.size();
    if (request.isNull()) {
        // A configuration or an archive: streamed as the device takes it.
        length = m_contact.connection->writeSealed(largeRequestPieces(row), m_table.slot(row, ExchangedKeyRole).toByteArray(),
                                                   m_keys.aesKey(), now());
    } else {
        m_contact.connection->write(request);
    }
    if (m_operation == Operation::SoftwareUpdate)
        Q_EMIT uploadStarted(length);
    m_contact.activity.restart();
}

QList<MessagePiece> OperationEngine::largeRequestPieces(int row) const
{
    const QString password = m_table.textOf(row, ConfigPassColumn);
    if (m_operation == Operation::SoftwareUpdate)
        return Command::updateRequestPieces(password, m_updateArchive);
    return Command::configRequestPieces(password, m_newConfigPassword, m_configDocument,
                                        m_configExtra ? m_configExtra(row) : QByteArray());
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
    case Operation::SoftwareUpdate:
        return {}; // largeRequestPieces
    case Operation::NetworkSetup:
        message = Command::setupNetworkRequest(password, networkSetupFor(m_contact.index));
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
    ++m_contact.handshakesSent;
    m_contact.connection->write(Wire::plainFrame(Command::handshakeRequest(m_keys.keyPair().publicKeyDer)));
    m_contact.activity.restart();
}

QList<int> OperationEngine::rowsWithPeerAddress() const
{
    if (!m_contact.connection)
        return {};
    return m_table.rowsForPeer(QHostAddress(m_contact.connection->peerText()));
}

void OperationEngine::onReply(CommandConnection *connection, const CommandConnection::Reply &reply)
{
    // Nothing is taken from a device once its time is up or its answer came.
    if (connection != m_contact.connection || m_contact.timedOut || m_contact.answered)
        return;
    if (rowsWithPeerAddress().isEmpty())
        return;
    using Kind = CommandConnection::Reply::Kind;
    switch (reply.kind) {
    case Kind::Legacy:
        if (reply.legacyStatus != 0)
            m_errors.recordFailure(m_contact.index, m_contact.address, reply.legacyStatus);
        m_contact.answered = true;
        closeContact();
        return;
    case Kind::Undecryptable:
        // The connection stays open; the silence check ends the device.
        recordError(QString::fromLatin1(decryptFailure));
        qCWarning(lcOperation) << decryptFailure;
        return;
    case Kind::Empty:
    case Kind::Unreadable:
        qCDebug(lcOperation) << "Wrong data 1" << "null:" << (reply.kind == Kind::Empty) << "object:" << false;
        recordError(QString::fromLatin1(unknownFormat));
        closeContact();
        return;
    case Kind::Message:
        handleMessage(reply.message);
        return;
    }
}

void OperationEngine::handleMessage(const DeviceReply &reply)
{
    if (reply.type == Command::Type::unknown && !reply.isSuccess()) {
        qCDebug(lcOperation) << "Description" << reply.description;
        if (reply.description == Command::noPublicKey) {
            // The device lost our key (it restarted): exchange keys again, then resend; once.
            if (m_operation != Operation::KeyExchange && m_contact.handshakesSent < handshakeRetries) {
                m_contact.stepAnswered = true;
                sendHandshake();
                return;
            }
            recordError(QString::fromLatin1(keyNotTaken));
            closeContact();
            return;
        }
        // The device did not take the request: that is a failure of this device, not a success.
        recordError(reply.description.isEmpty() ? QString::fromLatin1(wrongReply) : reply.description);
        closeContact();
        return;
    }
    if (reply.type == Command::Type::report) {
        if (m_operation == Operation::SoftwareUpdate)
            Q_EMIT updateReported(reply.stage + 1, translateDeviceReason(reply.descritpion), m_contact.index);
        return;
    }
    if (reply.type == Command::Type::handshake) {
        handleHandshake(reply);
        return;
    }
    if (reply.type == expectedType()) {
        handleAnswer(reply);
        return;
    }
    recordError(QString::fromLatin1(wrongReply));
    closeContact();
}

void OperationEngine::handleHandshake(const DeviceReply &reply)
{
    // Outside the key exchange a handshake reply answers only the one handshake sent on demand.
    if (m_operation != Operation::KeyExchange && (m_contact.handshakesSent == 0 || m_contact.handshakeAnswered)) {
        recordError(QString::fromLatin1(wrongReply));
        closeContact();
        return;
    }
    const int row = currentRow();
    if (!reply.hasFamilyIdentifiers()) {
        recordError(QString::fromLatin1(badHandshake));
        if (row >= 0) {
            m_table.disableRow(row);
            m_table.setSlot(row, ExchangedKeyRole, QByteArray());
        }
        closeContact();
        return;
    }
    const QByteArray deviceKey = reply.firstExtra();
    if (!Crypto::isValidPublicKey(deviceKey)) {
        // Nothing could be sealed with it: the row keeps no key, and the next key exchange
        // asks the device again.
        qCDebug(lcOperation) << "---Received public key is not valid";
        recordError(QString::fromLatin1(invalidKey));
        if (row >= 0)
            m_table.setSlot(row, ExchangedKeyRole, QByteArray());
        closeContact();
        return;
    }
    if (row >= 0)
        m_table.setSlot(row, ExchangedKeyRole, deviceKey);
    if (m_operation == Operation::KeyExchange) {
        m_contact.answered = true;
        closeContact();
        return;
    }
    m_contact.handshakeAnswered = true;
    m_contact.stepAnswered = true;
    sendOperationRequest();
}

void OperationEngine::handleAnswer(const DeviceReply &reply)
{
    m_contact.answered = true;
    const QString &type = reply.type;
    if (type == Command::Type::config) {
        if (reply.isSuccess()) {
            for (int peerRow : rowsWithPeerAddress())
                m_table.setConfigHeld(peerRow, reply.configHash);
        } else {
            recordError(reply.descritpion);
        }
    } else if (type == Command::Type::getConfig) {
        if (reply.isSuccess())
            storeDownloadedConfiguration(reply.firstExtra());
        else
            recordError(reply.descritpion);
    } else if (type == Command::Type::removeConfig) {
        if (reply.isSuccess()) {
            for (int peerRow : rowsWithPeerAddress())
                m_table.clearConfigHeld(peerRow);
        } else {
            recordError(reply.descritpion);
        }
    } else if (!reply.isSuccess()) {
        // "UpdateDevice", "SetupNetwork", "Reboot".
        recordError(reply.descritpion);
    }
    closeContact();
}

QString OperationEngine::downloadedDocumentPath() const
{
    return m_downloadFolder + u"/Halvion.xml"_s;
}

bool OperationEngine::storeDownloadedConfiguration(const QByteArray &file)
{
    // The folder is made only when a download needs it, not when the window starts.
    QDir().mkpath(m_downloadFolder);
    QFile::setPermissions(m_downloadFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Replaced whole or not at all: a half-written file must never be read back.
    const QString path = downloadedDocumentPath();
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size() || !out.commit()) {
        recordError(tr("The downloaded configuration could not be saved to %1: %2").arg(path, out.errorString()));
        return false;
    }
    m_downloadedPath = path;
    return true;
}
