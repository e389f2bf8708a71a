// A report the Finder's sweep receives from a device: a CBOR map, the list form, or text.
#include "support/fuzz_support.h"

#include "core/discovery/finder.h"

#include <QHostAddress>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray payload = Fuzz::bytesOf(data, size);
    const QHostAddress peer(QStringLiteral("127.0.59.9"));
    const Fuzz::MemoryWatch watch(size, 64, 256 * 1024);
    const std::optional<Finder::DeviceInfo> info = Finder::parseReport(peer, payload);
    if (info) {
        Fuzz::require(!info->macAddress.isEmpty(), "a report read without a MAC");
        Finder::normaliseMac(info->macAddress);
    }
    return 0;
}
