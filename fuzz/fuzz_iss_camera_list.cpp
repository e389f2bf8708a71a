// The camera list an ISS server sends (JSON), and the raw view of the same body.
#include "support/fuzz_support.h"

#include "core/iss/iss_client.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = Fuzz::bytesOf(data, size);
    const Fuzz::MemoryWatch watch(size, 256, 256 * 1024);
    const Iss::CameraListReply reply = Iss::readCameraList(body);
    Fuzz::require(!reply.status.isEmpty(), "a camera list read without a status line");
    Fuzz::require(reply.ok || reply.cameras.isEmpty(), "a camera list refused still gives cameras");
    const QString raw = Iss::rawViewText(reply.document, body);
    Fuzz::require(!raw.isEmpty(), "the raw view of a reply is blank");
    return 0;
}
