// A DHCP request datagram as the server reads it. A request read writes back (as the server's
// codec writes a message) and reads again as the same message, less any options that the
// rewrite moves past the end of the reader's walk.
#include "support/fuzz_support.h"

#include "core/dhcp/dhcp_message.h"

namespace {

bool sameFixedFields(const DhcpMessage &a, const DhcpMessage &b)
{
    return a.op == b.op && a.htype == b.htype && a.hlen == b.hlen && a.hops == b.hops
            && a.xid == b.xid && a.secs == b.secs && a.flags == b.flags && a.ciaddr == b.ciaddr
            && a.yiaddr == b.yiaddr && a.siaddr == b.siaddr && a.giaddr == b.giaddr
            && a.chaddr == b.chaddr && a.sname == b.sname && a.file == b.file;
}

// The options a reader finds in the rewritten datagram: the type goes first there, so the other
// options may start elsewhere than they did, and the reader walks no further than the limit.
decltype(DhcpMessage::options) optionsWithinTheLimit(const ReceivedDhcpMessage &received)
{
    qsizetype n = received.type != DHCPMessageType::None ? 4 + 3 : 4;
    decltype(DhcpMessage::options) kept;
    for (const auto &option : received.message.options) {
        if (n > DhcpCodec::optionAreaLimit)
            break;
        kept.append(option);
        n += 2 + option.second.size();
    }
    return kept;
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
    const std::optional<ReceivedDhcpMessage> again
            = DhcpCodec::read(DhcpCodec::write(message, cookie), cookie);
    Fuzz::require(again.has_value(), "a request read does not read again once written");
    Fuzz::require(again->type == received->type, "a request read reads again as another type");
    Fuzz::require(sameFixedFields(again->message, received->message),
                  "a request read reads again as another message");
    Fuzz::require(again->message.options == optionsWithinTheLimit(*received),
                  "a request read reads again with other options");
    return 0;
}
