// Frames and byte-array lists as they arrive on a command connection. Both codecs are exact: what
// decodes encodes to the very bytes it came from.
#include "support/fuzz_support.h"

#include "core/wire/wire_codec.h"

#include <QtEndian>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = Fuzz::bytesOf(data, size);
    const Fuzz::MemoryWatch watch(size, 16, 64 * 1024);

    // Byte-array lists: a complete list re-encodes exactly; an incomplete one re-encodes to a
    // proper prefix of the bytes.
    bool complete = false;
    const QList<QByteArray> arrays = Wire::decodeByteArrays(bytes, &complete);
    const QByteArray arraysAgain = Wire::encodeByteArrays(arrays);
    if (complete)
        Fuzz::require(arraysAgain == bytes,
                      "a complete byte-array list does not re-encode to its bytes");
    else
        Fuzz::require(arraysAgain.size() < bytes.size() && bytes.startsWith(arraysAgain),
                      "an incomplete byte-array list does not re-encode to a prefix of its bytes");

    // Frames: the check and the decoder agree, and a frame re-encodes to its bytes.
    const quint32 largest
            = size >= 5 ? qFromBigEndian<quint32>(bytes.constData() + 1) ^ 0x00000100u : 0u;
    for (const quint32 bound : {quint32(1u << 20), largest}) {
        qsizetype checked = 0;
        const Wire::FrameCheck check = Wire::checkFrame(bytes, bound, &checked);
        qsizetype decodedLength = 0;
        const std::optional<Wire::Frame> frame = Wire::decodeFrame(bytes, &decodedLength);
        if (check == Wire::FrameCheck::Complete) {
            Fuzz::require(frame.has_value(), "a frame checked complete does not decode");
            Fuzz::require(decodedLength == checked,
                          "check and decoder disagree on a frame's length");
            Fuzz::require(Wire::encodeFrame(frame->sealed, frame->payload) == bytes.left(checked),
                          "a frame does not re-encode to its bytes");
        } else if (check == Wire::FrameCheck::Incomplete) {
            Fuzz::require(!frame.has_value(), "a frame checked incomplete decodes");
        }
    }
    return 0;
}
