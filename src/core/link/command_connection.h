#pragma once

#include "core/wire/device_reply.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QIODevice;
class QTcpSocket;
class RunKeys;
class SealedStreamWriter;
struct MessagePiece;

// One command connection to a device. Everything the device sends is gathered from readyRead
// events, never waited for: a frame is handed out as soon as it is whole (its header gives its
// length), the old unframed reply once the device has been quiet for a moment, and whatever
// came at once when the device closes the connection, so a reply followed straight by the close
// is still read. A frame whose header announces more than the bound for the command is refused
// before its bytes are kept.
//
// Owners react to the signals and delete the connection later (deleteLater), never from one of
// its own signals.
class CommandConnection final : public QObject
{
    Q_OBJECT

public:
    struct Reply
    {
        enum class Kind {
            Message, // a frame holding a map: `message`
            Legacy, // the old 8-byte reply: `legacyStatus`
            Empty, // a frame without payload
            Undecryptable, // a sealed frame that does not open with this run's key
            Unreadable, // bytes that are no frame, or a frame without a map
            CutShort, // the device closed the connection in the middle of a frame
        };
        Kind kind = Kind::Unreadable;
        DeviceReply message;
        qint32 legacyStatus = 0;
    };

    // How gathered bytes are judged; the connection's settings.
    struct ReadRules
    {
        quint32 largestPayload = 1u << 20;
        bool legacyReplies = false;
    };
    // What judging gathered bytes gives: the whole replies at their start, in order; the bytes
    // they took are removed from `buffer`. `refused`: the rest is no frame (or a frame the close
    // cut short, when `closing`), its reply (Unreadable) is the last one, and the buffer is empty.
    struct Judged
    {
        QList<Reply> replies;
        bool refused = false;
    };
    static Judged judgeBytes(QByteArray &buffer, bool closing, const ReadRules &rules,
                             const RunKeys &keys);

    explicit CommandConnection(const RunKeys &keys, QObject *parent = nullptr);
    ~CommandConnection() override;

    // How long the device must be quiet before the old 8-byte reply, which has no frame to tell
    // its length, is judged; 0 judges every arrival at once.
    void setQuietMs(int milliseconds) { m_quiet.setInterval(milliseconds); }
    void setLargestPayload(quint32 bytes) { m_largestPayload = bytes; }
    // Exactly 8 bytes gathered are the old reply of a device below version 80.
    void setLegacyReplies(bool accepted) { m_legacyReplies = accepted; }

    // Connects from the local address (the any-address when null) to the device.
    void open(const QHostAddress &localAddress, const QString &address, quint16 port);
    void write(const QByteArray &bytes);
    // Sends one sealed request whose message is the pieces (and the timestamp), encrypting and
    // writing it in chunks as the device drains the socket, so that the message is never held
    // whole a second time. Returns the frame's length. When nothing can be sealed a null sealed
    // frame goes out instead, which the device refuses.
    qint64 writeSealed(const QList<MessagePiece> &pieces, const QByteArray &receiverPublicKeyDer,
                       const QByteArray &aesKey, qint64 millisecondsSinceEpoch);
    // The socket as an output, for a writer that streams a large request as the device drains
    // it (bytesToWrite and bytesWritten); replies are still read here.
    QIODevice &output();
    // Nothing more is judged; the connection closes once the unsent bytes went out.
    void closeGracefully();
    // Drops the connection at once; `closed` is not emitted for it.
    void abort();

    bool isConnected() const;
    bool isClosing() const { return m_closing; }
    // Request bytes are still on their way out (queued, or a sealed request still being written).
    bool isSending() const;
    // Bytes of a reply came that are not yet a whole frame.
    bool holdsPartialReply() const { return !m_buffer.isEmpty(); }
    // Why the connection could not be made (after connectFailed).
    QAbstractSocket::SocketError socketError() const;
    QString peerText() const;
    QString errorString() const;

Q_SIGNALS:
    void connected();
    // The connection could not be made.
    void connectFailed(const QString &error);
    void bytesWritten(qint64 bytes);
    // A request being written could not be finished (a file could not be read, or the cipher
    // failed); the connection is dropped.
    void sendFailed(const QString &error);
    // New bytes came in (for waits that count any arrival).
    void bytesArrived();
    void replyReceived(const CommandConnection::Reply &reply);
    // The connection is over, closed by either side, after the replies that came before it.
    void closed();

private:
    void onReadyRead();
    void onStateChanged();
    // Hands out the whole replies gathered; `closing`: nothing more will come.
    void judge(bool closing);
    static Reply decode(bool sealed, const QByteArray &payload, const RunKeys &keys);
    bool emitReply(const Reply &reply);
    void stopWriting();

    const RunKeys &m_keys;
    QTcpSocket *m_socket;
    QPointer<SealedStreamWriter> m_writer; // the request being written, if any
    QTimer m_quiet;
    QByteArray m_buffer;
    QString m_peer; // kept: the socket forgets it when the connection ends
    quint32 m_largestPayload = 1u << 20;
    bool m_legacyReplies = false;
    bool m_wasConnected = false;
    bool m_closing = false; // asked to close: nothing more is judged
    bool m_refused = false; // the device sent what is no frame: the rest is dropped
    bool m_over = false; // closed() or connectFailed() was emitted
};

Q_DECLARE_METATYPE(CommandConnection::Reply)
