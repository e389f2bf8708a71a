#include "core/wire/wire_codec.h"

#include "core/wire/crypto.h"

#include <QCborMap>
#include <QCborValue>
#include <QDataStream>
#include <QIODevice>
#include <QVarLengthArray>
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
    // Read by hand rather than through a data stream: a stream sizes its buffer by the length an
    // array declares (a megabyte at a time) before it knows whether the bytes are there, so a
    // few bytes could make it allocate and copy for nothing. Here a length beyond the bytes
    // left ends the list before anything is allocated.
    QList<QByteArray> arrays;
    qsizetype offset = 0;
    bool whole = true;
    while (offset < bytes.size()) {
        if (bytes.size() - offset < 4) {
            whole = false;
            break;
        }
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + offset);
        if (length == nullLength) {
            arrays.append(QByteArray());
            offset += 4;
            continue;
        }
        if (length > static_cast<quint64>(bytes.size() - offset - 4)) {
            whole = false;
            break;
        }
        arrays.append(QByteArray(bytes.constData() + offset + 4, qsizetype(length)));
        offset += 4 + qsizetype(length);
    }
    if (complete)
        *complete = whole;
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

bool cborLengthsFit(const QByteArray &cbor)
{
    constexpr qsizetype deepest = 1024; // the toolkit refuses deeper nesting anyway
    // The toolkit's decoder gives every array, map and tagged item a heap block of its own (and
    // the JSON form another), some hundred bytes or more for an item one byte long. Messages
    // carry texts and numbers in a few maps and arrays, so more containers than one per 16 bytes
    // (beyond a few hundred) is no message: left unchecked, a megabyte of them would take some
    // 200 MB to read.
    constexpr qint64 containerAllowance = 256;
    constexpr qint64 bytesPerContainer = 16;
    qint64 containers = 0;
    const auto *bytes = reinterpret_cast<const uchar *>(cbor.constData());
    const qsizetype size = cbor.size();
    qsizetype at = 0;
    // Items still due in each open container, innermost last; -1 until a break (indefinite).
    QVarLengthArray<qint64, 16> due{1};
    while (!due.isEmpty()) {
        if (due.back() == 0) {
            due.pop_back();
            continue;
        }
        if (at >= size)
            return false;
        const uchar head = bytes[at++];
        if (head == 0xFF) {
            if (due.back() != -1)
                return false;
            due.pop_back();
            continue;
        }
        if (due.back() > 0)
            --due.back();
        const int major = head >> 5;
        const int extra = head & 0x1F;
        quint64 argument = quint64(extra);
        const bool indefinite = extra == 31;
        if (extra >= 24 && extra <= 27) {
            const qsizetype width = qsizetype(1) << (extra - 24);
            if (size - at < width)
                return false;
            argument = 0;
            for (qsizetype index = 0; index < width; ++index)
                argument = argument << 8 | bytes[at + index];
            at += width;
        } else if (extra > 27 && !indefinite) {
            return false;
        }
        const quint64 left = quint64(size - at);
        switch (major) {
        case 2:
        case 3:
            if (indefinite) {
                due.append(-1);
            } else {
                if (argument > left)
                    return false;
                at += qsizetype(argument);
            }
            break;
        case 4:
        case 5:
            ++containers;
            if (indefinite) {
                due.append(-1);
            } else {
                // Every item takes at least one byte, a map's pair two.
                if (argument > left || (major == 5 && argument * 2 > left))
                    return false;
                due.append(qint64(major == 5 ? argument * 2 : argument));
            }
            break;
        case 6:
            ++containers;
            due.append(1); // the tagged item
            break;
        default:
            if (indefinite && major != 7)
                return false;
            break;
        }
        if (due.size() > deepest)
            return false;
    }
    return containers <= containerAllowance + at / bytesPerContainer;
}

std::optional<QJsonObject> decodeMap(const QByteArray &cbor)
{
    if (!cborLengthsFit(cbor))
        return std::nullopt;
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
