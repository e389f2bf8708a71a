// A message inside a frame's payload: the list form (a CBOR map, then extra arrays) or the bare
// CBOR map. A map read writes back to a message that reads as the same map and extras.
#include "support/fuzz_support.h"

#include "core/wire/wire_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray payload = Fuzz::bytesOf(data, size);
    Wire::Message message;
    {
        const Fuzz::MemoryWatch watch(size, 64, 256 * 1024);
        message = Wire::decodeMessage(payload);
        Wire::decodeMap(payload);
    }
    if (!message.isMap)
        return 0;
    const Wire::Message again
            = Wire::decodeMessage(Wire::encodeListMessage(message.map, message.extras));
    Fuzz::require(again.isMap, "a message read does not read again once written");
    Fuzz::require(again.map == message.map, "a message read reads again with another map");
    Fuzz::require(again.extras == message.extras, "a message read reads again with other extras");
    return 0;
}
