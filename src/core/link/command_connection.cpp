#include "core/link/command_connection.h"

#include "core/wire/command_requests.h"
#include "core/wire/run_keys.h"
#include "core/wire/sealed_stream.h"
#include "core/wire/wire_codec.h"

#include <QNetworkProxy>
#include <QPointer>
#include <QTcpSocket>

namespace {

// What the socket itself keeps between two readyRead events.
constexpr qint64 socketBufferBytes = 256 * 1024;
// Whole frames beyond this much are judged without waiting for quiet (a device that never
// pauses must not grow the buffer without end).
constexpr qsizetype judgeEarlyBytes = 256 * 1024;

} // namespace

CommandConnection::CommandConnection(const RunKeys &keys, QObject *parent)
    : QObject(parent)
    , m_keys(keys)
    , m_socket(new QTcpSocket(this))
{
    qRegisterMetaType<CommandConnection::Reply>();
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(30);
    m_socket->setReadBufferSize(socketBufferBytes);
    // Devices are reached directly on the site network: a proxy the system names for other
    // traffic must not carry the command channel (and looking one up cost every connection a
    // tenth of a millisecond).
    m_socket->setProxy(QNetworkProxy::NoProxy);
    connect(&m_quiet, &QTimer::timeout, this, [this] { judge(false); });
    connect(m_socket, &QTcpSocket::readyRead, this, &CommandConnection::onReadyRead);
    connect(m_socket, &QTcpSocket::stateChanged, this, &CommandConnection::onStateChanged);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &CommandConnection::bytesWritten);
}

CommandConnection::~CommandConnection()
{
    m_over = true;
    stopWriting();
    m_socket->disconnect(this);
    m_socket->abort();
}

void CommandConnection::open(const QHostAddress &localAddress, const QString &address, quint16 port)
{
    if (!localAddress.isNull() && localAddress != QHostAddress(QHostAddress::AnyIPv4))
        m_socket->bind(localAddress);
    m_socket->connectToHost(address, port);
}

void CommandConnection::write(const QByteArray &bytes)
{
    // A device that closed right after its reply takes nothing more here.
    if (!m_closing && m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->write(bytes);
}

qint64 CommandConnection::writeSealed(const QList<MessagePiece> &pieces,
                                      const QByteArray &receiverPublicKeyDer,
                                      const QByteArray &aesKey, qint64 millisecondsSinceEpoch)
{
    stopWriting();
    if (m_closing || m_socket->state() != QAbstractSocket::ConnectedState)
        return 0;
    auto *writer = new SealedStreamWriter(*m_socket, pieces, this);
    QString error;
    if (!writer->start(receiverPublicKeyDer, aesKey, millisecondsSinceEpoch, &error)) {
        delete writer;
        // As a seal that fails in one piece: the flag and the null length.
        const QByteArray nullFrame = Wire::encodeFrame(true, QByteArray());
        m_socket->write(nullFrame);
        return nullFrame.size();
    }
    m_writer = writer;
    connect(writer, &SealedStreamWriter::completed, writer, &QObject::deleteLater);
    connect(writer, &SealedStreamWriter::failed, this, [this](const QString &text) {
        stopWriting();
        if (m_over)
            return;
        abort();
        Q_EMIT sendFailed(text);
    });
    return writer->frameLength();
}

void CommandConnection::stopWriting()
{
    if (!m_writer)
        return;
    m_writer->stop();
    m_writer->deleteLater();
    m_writer = nullptr;
}

QIODevice &CommandConnection::output()
{
    return *m_socket;
}

void CommandConnection::closeGracefully()
{
    // What is already queued still goes out; nothing more of a request being written.
    stopWriting();
    m_closing = true;
    m_quiet.stop();
    m_buffer.clear();
    m_socket->disconnectFromHost();
}

void CommandConnection::abort()
{
    stopWriting();
    m_closing = true;
    m_over = true;
    m_quiet.stop();
    m_buffer.clear();
    m_socket->abort();
}

bool CommandConnection::isConnected() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

bool CommandConnection::isSending() const
{
    return m_writer || m_socket->bytesToWrite() > 0;
}

QAbstractSocket::SocketError CommandConnection::socketError() const
{
    return m_socket->error();
}

QString CommandConnection::peerText() const
{
    return m_peer;
}

QString CommandConnection::errorString() const
{
    return m_socket->errorString();
}

void CommandConnection::onReadyRead()
{
    const QByteArray bytes = m_socket->readAll();
    if (m_closing || m_refused || m_over)
        return;
    m_buffer += bytes;
    // A device that answers before the request is whole has refused it: nothing more is sent.
    stopWriting();
    Q_EMIT bytesArrived();
    if (m_closing || m_refused)
        return;

    // A frame's header gives its length, so a whole frame is the reply at once: more quiet would
    // only make every request wait. Only the old reply, 8 bytes without a frame, needs the quiet to
    // tell that it is all; the rest of a frame is waited for as long as the device is not silent.
    // A header that cannot start a frame of this command is refused now, before its payload is
    // kept; so is a buffer that only grows.
    bool judgeNow = m_quiet.interval() == 0 || m_buffer.size() > judgeEarlyBytes;
    if (!judgeNow) {
        if (m_legacyReplies && m_buffer.size() <= Command::legacyReplyLength) {
            m_quiet.start();
            return;
        }
        judgeNow = Wire::checkFrame(m_buffer, m_largestPayload) != Wire::FrameCheck::Incomplete;
    }
    m_quiet.stop();
    if (judgeNow)
        judge(false);
}

void CommandConnection::onStateChanged()
{
    const QAbstractSocket::SocketState state = m_socket->state();
    if (state == QAbstractSocket::ConnectedState && !m_wasConnected) {
        m_wasConnected = true;
        m_peer = m_socket->peerAddress().toString();
        Q_EMIT connected();
        return;
    }
    if (state != QAbstractSocket::UnconnectedState || m_over)
        return;
    m_over = true;
    m_quiet.stop();
    if (!m_wasConnected) {
        Q_EMIT connectFailed(m_socket->errorString());
        return;
    }
    // What came before the close is the reply: judged before the close is told.
    if (!m_closing && !m_refused) {
        // A reset socket is no longer open: what it held was read by onReadyRead.
        if (m_socket->isOpen())
            m_buffer += m_socket->readAll();
        QPointer<CommandConnection> self(this);
        judge(true);
        if (!self)
            return;
    }
    // Told from the event loop, so that an owner closing from a reply handler is not re-entered.
    QMetaObject::invokeMethod(this, &CommandConnection::closed, Qt::QueuedConnection);
}

void CommandConnection::judge(bool closing)
{
    if (m_buffer.isEmpty() || m_closing || m_refused)
        return;
    const Judged judged
            = judgeBytes(m_buffer, closing, {m_largestPayload, m_legacyReplies}, m_keys);
    m_refused = judged.refused;
    // A reply handler may close or delete the connection: nothing more is handed out then.
    for (const Reply &reply : judged.replies) {
        if (!emitReply(reply) || m_closing)
            return;
    }
}

CommandConnection::Judged CommandConnection::judgeBytes(QByteArray &buffer, bool closing,
                                                        const ReadRules &rules, const RunKeys &keys)
{
    Judged judged;
    if (rules.legacyReplies && buffer.size() <= Command::legacyReplyLength) {
        if (buffer.size() == Command::legacyReplyLength) {
            Reply reply;
            reply.kind = Reply::Kind::Legacy;
            reply.legacyStatus = Command::legacyReplyStatus(buffer).value_or(0);
            buffer.clear();
            judged.replies.append(reply);
            return judged;
        }
        if (!closing)
            return judged;
    }
    qsizetype offset = 0;
    while (offset < buffer.size()) {
        const QByteArray rest
                = QByteArray::fromRawData(buffer.constData() + offset, buffer.size() - offset);
        qsizetype length = 0;
        const Wire::FrameCheck check = Wire::checkFrame(rest, rules.largestPayload, &length);
        if (check == Wire::FrameCheck::Incomplete && !closing)
            break; // the rest is on its way
        if (check != Wire::FrameCheck::Complete) {
            // No frame, or one the close cut short.
            Reply reply;
            reply.kind = check == Wire::FrameCheck::Incomplete ? Reply::Kind::CutShort
                                                               : Reply::Kind::Unreadable;
            buffer.clear();
            judged.refused = true;
            judged.replies.append(reply);
            return judged;
        }
        const std::optional<Wire::Frame> frame = Wire::decodeFrame(rest.left(length));
        offset += length;
        judged.replies.append(decode(frame->sealed, frame->payload, keys));
    }
    buffer.remove(0, offset);
    return judged;
}

CommandConnection::Reply CommandConnection::decode(bool sealed, const QByteArray &payload,
                                                   const RunKeys &keys)
{
    Reply reply;
    if (payload.isEmpty()) {
        reply.kind = Reply::Kind::Empty;
        return reply;
    }
    const QByteArray message = sealed ? keys.openReply(payload) : payload;
    if (message.isEmpty()) {
        reply.kind = Reply::Kind::Undecryptable;
        return reply;
    }
    const Wire::Message decoded = Wire::decodeMessage(message);
    if (!decoded.isMap)
        return reply;
    reply.kind = Reply::Kind::Message;
    reply.message = DeviceReply::fromMessage(decoded);
    return reply;
}

bool CommandConnection::emitReply(const Reply &reply)
{
    QPointer<CommandConnection> self(this);
    Q_EMIT replyReceived(reply);
    return self;
}
