#pragma once

#include "core/wire/wire_codec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class QAbstractSocket;
class QFile;
class QIODevice;

namespace Crypto {

// The sealed envelope of Crypto::seal made piece by piece, for messages too large to hold twice.
// AES-GCM runs as a stream and the envelope puts the ciphertext before the IV, the encrypted key
// and the tag, so that the head is known before the first byte and the tag comes last.
class StreamSealer
{
public:
    StreamSealer();
    ~StreamSealer();
    StreamSealer(const StreamSealer &) = delete;
    StreamSealer &operator=(const StreamSealer &) = delete;

    // False when the key or the cipher cannot be set up (logged like Crypto::seal).
    bool begin(const QByteArray &receiverPublicKeyDer, const QByteArray &aesKey,
               qint64 messageLength);
    // The length of the whole envelope.
    qint64 envelopeLength() const;
    // The ciphertext's length field; written before the first ciphertext.
    QByteArray head() const;
    // Ciphertext of the next plain bytes; empty when the cipher fails.
    QByteArray update(QByteArrayView plain);
    // The IV, the encrypted key and the tag, each with its length; empty on failure or when the
    // plain bytes did not add up to the announced length.
    QByteArray finish();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace Crypto

// Sends one sealed request frame (flag 01) whose message is the pieces followed by the
// timestamp, without ever holding the message: files are read, encrypted and written in chunks
// as the device drains the socket, so memory stays bounded whatever the files' size.
class SealedStreamWriter final : public QObject
{
    Q_OBJECT

public:
    // A chunk is handed to the socket in one piece: a quarter of a megabyte keeps the send calls
    // few; the queue holds up to four of them.
    static constexpr qint64 chunkBytes = 256 * 1024;
    static constexpr qint64 queuedBytesLimit = 4 * chunkBytes;
    // What one pass hands to a socket before it lets the event loop run.
    static constexpr qint64 passBytesLimit = 4 * chunkBytes;

    SealedStreamWriter(QIODevice &output, QList<MessagePiece> pieces, QObject *parent = nullptr);
    ~SealedStreamWriter() override;

    // Starts writing; false (with *error) when nothing could be started.
    bool start(const QByteArray &receiverPublicKeyDer, const QByteArray &aesKey,
               qint64 millisecondsSinceEpoch, QString *error);
    // The length of the whole frame.
    qint64 frameLength() const { return m_frameLength; }
    // Writes nothing more (the device refused the request or the connection is going away).
    void stop();

Q_SIGNALS:
    // Bytes of the frame the output has taken so far.
    void progress(qint64 written, qint64 total);
    // The last bytes were handed to the output.
    void completed();
    // A file could not be read as announced; the frame is broken and the output should be closed.
    void failed(const QString &text);

private:
    enum class Flush { No, Yes };
    void pump(Flush flush);
    // Encrypts and queues chunks until the output holds its limit or the message is all queued.
    // With Flush::Yes a socket sends each chunk at once, up to the pass's share; then the pass
    // posts the next one and returns. Stops when the socket drops.
    void fillQueue(Flush flush);
    void onBytesWritten(qint64 bytes);
    // The next plain chunk of the message; empty at its end.
    QByteArrayView nextPlain(QString *error);

    QIODevice &m_output;
    QList<MessagePiece> m_pieces;
    Crypto::StreamSealer m_sealer;
    QByteArray m_timestamp;
    qsizetype m_piece = 0;
    qint64 m_pieceOffset = 0;
    std::unique_ptr<QFile> m_file;
    QByteArray m_fileChunk; // the chunk of a file being encrypted
    qint64 m_frameLength = 0;
    qint64 m_written = 0;
    QAbstractSocket *m_socket = nullptr; // the output, when it is a socket
    bool m_pumping = false;
    bool m_trailerQueued = false;
    bool m_done = false;
};
