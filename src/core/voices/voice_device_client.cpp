#include "core/voices/voice_device_client.h"

#include "core/wire/command_requests.h"
#include "core/wire/crypto.h"
#include "core/wire/device_reason_texts.h"
#include "core/wire/device_reply.h"
#include "core/wire/run_keys.h"
#include "core/wire/sealed_stream.h"
#include "core/wire/wire_codec.h"

#include <QDateTime>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTcpSocket>
#include <QtEndian>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcVoices, "halvion.voices")

VoiceDeviceClient::VoiceDeviceClient(const RunKeys &keys, VoiceDeviceTarget target, QObject *parent)
    : QObject(parent)
    , m_keys(keys)
    , m_target(std::move(target))
{
    m_gather.setSingleShot(true);
    m_gather.setInterval(10);
    connect(&m_gather, &QTimer::timeout, this, &VoiceDeviceClient::takeReply);
    m_silence.setSingleShot(true);
    m_silence.setInterval(10000);
    connect(&m_silence, &QTimer::timeout, this, [this] {
        fail(tr("Device %1 did not answer for %2 seconds")
                     .arg(m_target.address)
                     .arg(m_silence.interval() / 1000.0));
    });
}

VoiceDeviceClient::~VoiceDeviceClient()
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

void VoiceDeviceClient::setTiming(int replyWaitMs, int silenceLimitMs)
{
    m_gather.setInterval(replyWaitMs);
    m_silence.setInterval(silenceLimitMs);
}

bool VoiceDeviceClient::listVoices()
{
    return begin(Request::List);
}

bool VoiceDeviceClient::addVoice(const QList<DownloadedVoiceFile> &files)
{
    if (isBusy())
        return false;
    m_files = files;
    return begin(Request::Add);
}

bool VoiceDeviceClient::removeVoice(const QString &voicePath)
{
    if (isBusy())
        return false;
    m_removalPath = voicePath;
    return begin(Request::Remove);
}

bool VoiceDeviceClient::begin(Request request)
{
    if (isBusy())
        return false;
    m_request = request;
    m_buffer.clear();
    m_handshakeSent = false;
    m_answered = false;
    if (!m_keys.canSeal()) {
        m_socket = nullptr;
        QMetaObject::invokeMethod(this, [this] {
            Q_EMIT failed(m_keys.refusalText(), false);
            Q_EMIT finished();
        }, Qt::QueuedConnection);
        return true;
    }
    auto *socket = new QTcpSocket(this);
    m_socket = socket;
    connect(socket, &QTcpSocket::connected, this, &VoiceDeviceClient::onConnected);
    connect(socket, &QTcpSocket::readyRead, this, &VoiceDeviceClient::onReadyRead);
    connect(socket, &QTcpSocket::errorOccurred, this, &VoiceDeviceClient::onSocketError);
    connect(socket, &QTcpSocket::bytesWritten, this, [this] { m_silence.start(); });
    m_silence.start();
    socket->connectToHost(m_target.address, m_target.port);
    return true;
}

void VoiceDeviceClient::onConnected()
{
    // Without a usable device key the request could not be sealed: exchange keys first.
    if (!Crypto::isValidPublicKey(m_target.deviceKey))
        sendHandshake();
    else
        sendRequest();
}

void VoiceDeviceClient::sendHandshake()
{
    m_handshakeSent = true;
    m_socket->write(Wire::plainFrame(Command::handshakeRequest(m_keys.keyPair().publicKeyDer)));
}

void VoiceDeviceClient::sendRequest()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    switch (m_request) {
    case Request::List:
        m_socket->write(Wire::sealedFrame(Command::getVoicesRequest(m_target.password), m_target.deviceKey,
                                          m_keys.aesKey(), now));
        return;
    case Request::Remove:
        m_socket->write(Wire::sealedFrame(Command::deleteVoiceRequest(m_target.password, m_removalPath),
                                          m_target.deviceKey, m_keys.aesKey(), now));
        return;
    case Request::Add:
        break;
    }
    // The request array, then each file as a length-prefixed array read from its file.
    QJsonArray list;
    QList<MessagePiece> pieces;
    for (const DownloadedVoiceFile &file : std::as_const(m_files))
        list.append(QJsonObject{{u"name"_s, file.name}, {u"size"_s, file.size}});
    pieces.append({Command::addVoiceRequest(m_target.password, list, {}), {}, 0});
    for (const DownloadedVoiceFile &file : std::as_const(m_files)) {
        char length[4];
        qToBigEndian(static_cast<quint32>(file.size), length);
        pieces.append({QByteArray(length, 4), {}, 0});
        pieces.append({{}, file.path, file.size});
    }
    delete m_writer.data();
    auto *writer = new SealedStreamWriter(*m_socket, pieces, this);
    m_writer = writer;
    connect(writer, &SealedStreamWriter::progress, this, &VoiceDeviceClient::uploadProgress);
    connect(writer, &SealedStreamWriter::failed, this, [this](const QString &text) { fail(text); });
    QString error;
    if (!writer->start(m_target.deviceKey, m_keys.aesKey(), now, &error)) {
        fail(error);
        return;
    }
    Q_EMIT uploadStarted();
}

void VoiceDeviceClient::onReadyRead()
{
    if (!m_socket)
        return;
    m_buffer += m_socket->readAll();
    m_silence.start();
    if (m_buffer.size() > maximumReplyBytes + 5) {
        fail(tr("Device responsed in unknown format"));
        return;
    }
    // The reply is taken when nothing more arrives for a moment.
    m_gather.start();
}

void VoiceDeviceClient::takeReply()
{
    if (!m_socket)
        return;
    qsizetype length = 0;
    const std::optional<Wire::Frame> frame = Wire::decodeFrame(m_buffer, &length);
    if (!frame) {
        if (m_buffer.size() >= 5 && qFromBigEndian<quint32>(m_buffer.constData() + 1) > maximumReplyBytes)
            fail(tr("Device responsed in unknown format"));
        return; // the rest is on its way
    }
    m_buffer.remove(0, length);
    if (!frame->sealed) {
        handleMessage(frame->payload);
        return;
    }
    const QByteArray opened = m_keys.openReply(frame->payload);
    if (opened.isEmpty()) {
        fail(tr("Failed to decrypt response"), true);
        return;
    }
    handleMessage(opened);
}

void VoiceDeviceClient::handleMessage(const QByteArray &message)
{
    const Wire::Message decoded = Wire::decodeMessage(message);
    if (!decoded.isMap) {
        fail(tr("Device responsed in unknown format"));
        return;
    }
    const DeviceReply reply = DeviceReply::fromMessage(decoded);
    if (reply.type == Command::Type::unknown && reply.description == Command::noPublicKey
        && !m_handshakeSent) {
        qCDebug(lcVoices) << "Description" << reply.description;
        sendHandshake();
        return;
    }
    if (reply.type == Command::Type::handshake && m_handshakeSent) {
        const QByteArray key = reply.firstExtra();
        if (!reply.hasFamilyIdentifiers() || !Crypto::isValidPublicKey(key)) {
            fail(translateDeviceReason(QString::fromLatin1(
                    QT_TRANSLATE_NOOP("ErrorMessages", "Bad handshake, invalid device"))));
            return;
        }
        m_target.deviceKey = key;
        sendRequest();
        return;
    }
    const bool ours = reply.type == Command::Type::getVoices || reply.type == Command::Type::addVoice
            || reply.type == Command::Type::deleteVoice;
    if (reply.isSuccess() && ours) {
        const QJsonValue data = reply.map.value(u"data"_s);
        if (!data.isArray()) {
            fail(tr("Device responsed in unknown format"));
            return;
        }
        m_answered = true;
        Q_EMIT voicesArrived(m_request, data.toArray());
        end();
        return;
    }
    if (!reply.isSuccess()) {
        fail(reply.description.isEmpty()
                     ? tr("Device responsed with error")
                     : tr("Device responsed with error: %1").arg(translateDeviceReason(reply.description)));
        return;
    }
    qCDebug(lcVoices) << "Reply of another type ignored:" << reply.type;
    end();
}

void VoiceDeviceClient::onSocketError()
{
    if (!m_socket || m_answered)
        return;
    if (m_socket->state() != QAbstractSocket::ConnectedState && m_socket->error() != QAbstractSocket::RemoteHostClosedError) {
        fail(tr("Failed to connect to %1: %2").arg(m_target.address, m_socket->errorString()));
        return;
    }
    // Closed with a whole reply still waiting for its quiet moment: take it now.
    if (!m_buffer.isEmpty()) {
        m_gather.stop();
        takeReply();
        if (!m_socket)
            return;
    }
    fail(tr("Device %1 closed the connection without an answer").arg(m_target.address));
}

void VoiceDeviceClient::fail(const QString &text, bool lasting)
{
    end();
    Q_EMIT failed(text, lasting);
}

void VoiceDeviceClient::end()
{
    m_gather.stop();
    m_silence.stop();
    if (m_writer) {
        m_writer->disconnect(this);
        m_writer->deleteLater();
    }
    if (QTcpSocket *socket = m_socket) {
        m_socket = nullptr;
        socket->disconnect(this);
        if (m_answered && socket->state() == QAbstractSocket::ConnectedState)
            socket->disconnectFromHost();
        else
            socket->abort();
        socket->deleteLater();
    }
    m_files.clear();
    QMetaObject::invokeMethod(this, &VoiceDeviceClient::finished, Qt::QueuedConnection);
}
