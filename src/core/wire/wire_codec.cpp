#include "core/wire/wire_codec.h"

#include "core/wire/crypto.h"

#include <QCborMap>
#include <QCborValue>
#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

namespace Wire {

void prepareStream(QDataStream &stream)
{
    stream.setVersion(QDataStream::Qt_5_15);
    stream.setByteOrder(QDataStream::BigEndian);
}

QByteArray encodeByteArrays(const QList<QByteArray> &arrays)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    prepareStream(stream);
    for (const QByteArray &array : arrays)
        stream << array;
    return bytes;
}

QList<QByteArray> decodeByteArrays(const QByteArray &bytes, bool *complete)
{
    QList<QByteArray> arrays;
    QDataStream stream(bytes);
    prepareStream(stream);
    while (!stream.atEnd()) {
        QByteArray array;
        stream >> array;
        if (stream.status() != QDataStream::Ok)
            break;
        arrays.append(array);
    }
    if (complete)
        *complete = stream.status() == QDataStream::Ok && stream.atEnd();
    return arrays;
}

QByteArray encodeFrame(bool sealed, const QByteArray &payload)
{
    QByteArray bytes;
    bytes.reserve(5 + payload.size());
    bytes.append(sealed ? '\x01' : '\x00');
    bytes.append(encodeByteArrays({payload}));
    return bytes;
}

std::optional<Frame> decodeFrame(const QByteArray &bytes, qsizetype *frameLength)
{
    if (bytes.size() < 5)
        return std::nullopt;
    Frame frame;
    frame.sealed = bytes.at(0) != '\x00';
    const quint32 length = qFromBigEndian<quint32>(bytes.constData() + 1);
    qsizetype total = 5;
    if (length != nullLength) {
        if (length > static_cast<quint64>(bytes.size() - 5))
            return std::nullopt;
        frame.payload = bytes.mid(5, length);
        total += length;
    }
    if (frameLength)
        *frameLength = total;
    return frame;
}

FrameCheck checkFrame(const QByteArray &bytes, quint32 largestPayload, qsizetype *frameLength)
{
    if (bytes.isEmpty())
        return FrameCheck::Incomplete;
    if (quint8(bytes.at(0)) > 1)
        return FrameCheck::Invalid;
    if (bytes.size() < 5)
        return FrameCheck::Incomplete;
    const quint32 length = qFromBigEndian<quint32>(bytes.constData() + 1);
    if (length == nullLength) {
        if (frameLength)
            *frameLength = 5;
        return FrameCheck::Complete;
    }
    if (length > largestPayload)
        return FrameCheck::Invalid;
    if (length > static_cast<quint64>(bytes.size() - 5))
        return FrameCheck::Incomplete;
    if (frameLength)
        *frameLength = 5 + qsizetype(length);
    return FrameCheck::Complete;
}

QByteArray encodeMap(const QJsonObject &map)
{
    return QCborValue::fromJsonValue(map).toCbor();
}

std::optional<QJsonObject> decodeMap(const QByteArray &cbor)
{
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(cbor, &error);
    if (error.error != QCborError::NoError || !value.isMap())
        return std::nullopt;
    return value.toMap().toJsonObject();
}

QByteArray encodeListMessage(const QJsonObject &map, const QList<QByteArray> &extras)
{
    QList<QByteArray> arrays{encodeMap(map)};
    arrays.append(extras);
    return encodeByteArrays(arrays);
}

QList<MessagePiece> encodeListMessagePieces(const QJsonObject &map, const QList<QByteArray> &extras)
{
    // Small parts (the lengths and the map) gather into one piece; each extra stays shared.
    QList<MessagePiece> pieces;
    QByteArray small = encodeByteArrays({encodeMap(map)});
    for (const QByteArray &extra : extras) {
        if (extra.isNull() || extra.size() <= 256) {
            small += encodeByteArrays({extra});
            continue;
        }
        char length[4];
        qToBigEndian(static_cast<quint32>(extra.size()), length);
        small.append(length, 4);
        pieces.append({small, {}, 0});
        pieces.append({extra, {}, 0});
        small.clear();
    }
    if (!small.isEmpty())
        pieces.append({small, {}, 0});
    return pieces;
}

QByteArray encodeBareMessage(const QJsonObject &map)
{
    return encodeMap(map);
}

Message decodeMessage(const QByteArray &payload)
{
    Message message;
    QList<QByteArray> arrays = decodeByteArrays(payload);
    QByteArray mapBytes = arrays.isEmpty() ? QByteArray() : arrays.takeFirst();
    if (mapBytes.isEmpty()) {
        // A bare map: its first bytes do not read as a length that fits the payload.
        mapBytes = payload;
        arrays.clear();
    }
    if (const std::optional<QJsonObject> map = decodeMap(mapBytes)) {
        message.isMap = true;
        message.map = *map;
        message.extras = arrays;
    }
    return message;
}

QByteArray withTimestamp(const QByteArray &message, qint64 millisecondsSinceEpoch)
{
    QByteArray bytes;
    bytes.reserve(message.size() + 8);
    bytes.append(message);
    char stamp[8];
    qToBigEndian(millisecondsSinceEpoch, stamp);
    bytes.append(stamp, 8);
    return bytes;
}

std::optional<Timestamped> splitTimestamp(const QByteArray &opened)
{
    if (opened.size() < 8)
        return std::nullopt;
    const qsizetype messageLength = opened.size() - 8;
    return Timestamped{opened.left(messageLength),
                       qFromBigEndian<qint64>(opened.constData() + messageLength)};
}

QByteArray sealedFrame(const QByteArray &message, const QByteArray &receiverPublicKeyDer,
                       const QByteArray &aesKey, qint64 millisecondsSinceEpoch)
{
    const QByteArray sealed = Crypto::seal(withTimestamp(message, millisecondsSinceEpoch),
                                           receiverPublicKeyDer, aesKey);
    return encodeFrame(true, sealed.isEmpty() ? QByteArray() : sealed);
}

QByteArray plainFrame(const QByteArray &message)
{
    return encodeFrame(false, message);
}

} // namespace Wire
