// A DHCP request datagram as the server reads it. A request read writes back (as the server's
// codec writes a message) and reads again as the same message.
#include "support/fuzz_support.h"

#include "core/dhcp/dhcp_message.h"

namespace {

bool sameMessage(const DhcpMessage &a, const DhcpMessage &b)
{
    return a.op == b.op && a.htype == b.htype && a.hlen == b.hlen && a.hops == b.hops && a.xid == b.xid
            && a.secs == b.secs && a.flags == b.flags && a.ciaddr == b.ciaddr && a.yiaddr == b.yiaddr
            && a.siaddr == b.siaddr && a.giaddr == b.giaddr && a.chaddr == b.chaddr && a.sname == b.sname
            && a.file == b.file && a.options == b.options;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray datagram = Fuzz::bytesOf(data, size);
    const QByteArray cookie = DhcpCodec::standardCookie();
    std::optional<ReceivedDhcpMessage> received;
    {
        const Fuzz::MemoryWatch watch(size, 16, 64 * 1024);
        received = DhcpCodec::read(datagram, cookie);
    }
    if (!received)
        return 0;
    DhcpCodec::macText(received->message.chaddr);
    // The type travels apart from the options when read: put it back for the round trip.
    DhcpMessage message = received->message;
    if (received->type != DHCPMessageType::None)
        message.options.prepend({DhcpOption::messageType, QByteArray(1, char(received->type))});
    const std::optional<ReceivedDhcpMessage> again = DhcpCodec::read(DhcpCodec::write(message, cookie), cookie);
    Fuzz::require(again.has_value(), "a request read does not read again once written");
    Fuzz::require(again->type == received->type, "a request read reads again as another type");
    Fuzz::require(sameMessage(again->message, received->message), "a request read reads again as another message");
    return 0;
}
