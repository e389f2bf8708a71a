// What the configurator reads from a device's reply: the message in a frame's payload, the
// reply map's members (of any type), and the old 8-byte status reply.
#include "support/fuzz_support.h"

#include "core/wire/command_requests.h"
#include "core/wire/device_reply.h"
#include "core/wire/wire_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray payload = Fuzz::bytesOf(data, size);
    const Fuzz::MemoryWatch watch(size, 64, 256 * 1024);
    if (size == size_t(Command::legacyReplyLength)) {
        const std::optional<qint32> status = Command::legacyReplyStatus(payload);
        // Only the first four bytes carry the status: it survives writing and reading again.
        Fuzz::require(status.has_value()
                              && Command::legacyReplyStatus(Command::legacyReply(*status))
                                      == status,
                      "an old status reply does not read again as its status");
    }
    const Wire::Message message = Wire::decodeMessage(payload);
    if (!message.isMap)
        return 0;
    const DeviceReply reply = DeviceReply::fromMessage(message);
    Fuzz::require(reply.extras == message.extras, "a reply loses its extra arrays");
    reply.isSuccess();
    reply.hasFamilyIdentifiers();
    reply.firstExtra();
    return 0;
}
