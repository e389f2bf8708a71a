#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class QDataStream;

// One piece of a message that is sent without being joined first: bytes held in memory (shared
// with the caller, never copied whole) or a file's contents.
struct MessagePiece
{
    QByteArray bytes;
    QString filePath; // used when not empty
    qint64 fileSize = 0;

    qint64 length() const { return filePath.isEmpty() ? bytes.size() : fileSize; }
};

// The byte layouts the configurator and the devices exchange over TCP: byte-array lists, frames,
// messages and the timestamp of sealed requests. All numbers are big-endian.
namespace Wire {

// Streams are made with a fixed data-stream version so that the bytes never change with Qt.
void prepareStream(QDataStream &stream);

inline constexpr quint32 nullLength = 0xFFFFFFFFu;

// Consecutive byte arrays, each a 32-bit length and its bytes; a null array is the length
// FFFFFFFF and no bytes.
QByteArray encodeByteArrays(const QList<QByteArray> &arrays);
// Reads arrays until the end. A truncated array ends the list; *complete tells whether every
// byte was taken.
QList<QByteArray> decodeByteArrays(const QByteArray &bytes, bool *complete = nullptr);

// A frame: sealed flag (00 plain, 01 sealed), payload length, payload. A null payload is sent as
// the length FFFFFFFF with no bytes.
struct Frame
{
    bool sealed = false;
    QByteArray payload;
};
QByteArray encodeFrame(bool sealed, const QByteArray &payload);
// The frame at the start of the bytes; nullopt when the header or the payload is incomplete.
// *frameLength receives the frame's total length.
std::optional<Frame> decodeFrame(const QByteArray &bytes, qsizetype *frameLength = nullptr);

// Where the bytes stand with the frame at their start. Incomplete while its header or payload
// is still on its way; Invalid when the header cannot begin a frame (a flag other than 00 or 01,
// or a payload longer than `largestPayload`), so nothing more of it needs to be kept.
enum class FrameCheck { Incomplete, Complete, Invalid };
FrameCheck checkFrame(const QByteArray &bytes, quint32 largestPayload,
                      qsizetype *frameLength = nullptr);

// A map as CBOR, through the toolkit's JSON-to-CBOR value mapping.
QByteArray encodeMap(const QJsonObject &map);
// nullopt when the bytes are not one well-formed CBOR map.
std::optional<QJsonObject> decodeMap(const QByteArray &cbor);
// Whether every length and count the first CBOR item of the bytes declares fits the bytes that
// follow it (and its nesting stays within the toolkit's depth), and whether its arrays, maps and
// tags are few enough for their bytes (at most 256 plus one per 16 bytes). The toolkit's decoder
// reserves room for a declared count before reading its items and spends a heap block on every
// container, so bytes from outside pass this first.
bool cborLengthsFit(const QByteArray &cbor);

// A message: the list form (the map, then the extra arrays) or the bare map.
QByteArray encodeListMessage(const QJsonObject &map, const QList<QByteArray> &extras = {});
QByteArray encodeBareMessage(const QJsonObject &map);
// The list form as pieces whose bytes joined are encodeListMessage's: the extras are shared, not
// copied, so a large archive is never held twice.
QList<MessagePiece> encodeListMessagePieces(const QJsonObject &map,
                                            const QList<QByteArray> &extras = {});

struct Message
{
    bool isMap = false; // false when no CBOR map could be found
    QJsonObject map;
    QList<QByteArray> extras; // the arrays after the map in the list form
};
// Takes the first array of the list form; when that is empty the whole payload is the map.
Message decodeMessage(const QByteArray &payload);

// Sealed requests carry the sender's clock after the message: 8 bytes, signed, milliseconds
// since 1970-01-01 UTC.
QByteArray withTimestamp(const QByteArray &message, qint64 millisecondsSinceEpoch);
// The timestamp at the end of an opened request, and the message before it.
struct Timestamped
{
    QByteArray message;
    qint64 millisecondsSinceEpoch = 0;
};
std::optional<Timestamped> splitTimestamp(const QByteArray &opened);

// The whole sealed request: message plus timestamp, sealed for the receiver, framed with flag 01.
// A seal that fails still gives a frame: flag 01 and the null length.
QByteArray sealedFrame(const QByteArray &message, const QByteArray &receiverPublicKeyDer,
                       const QByteArray &aesKey, qint64 millisecondsSinceEpoch);
// A plain frame (flag 00) around a message.
QByteArray plainFrame(const QByteArray &message);

} // namespace Wire
