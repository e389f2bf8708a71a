#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <optional>
#include <utility>

// DHCP message types (option 53) as RFC 2132 numbers them; None when a request carries none.
enum class DHCPMessageType : quint8 {
    None = 0,
    Discover = 1,
    Offer = 2,
    Request = 3,
    Decline = 4,
    Ack = 5,
    Nak = 6,
    Release = 7,
    Inform = 8,
};

namespace DhcpOption {
inline constexpr quint8 pad = 0;
inline constexpr quint8 subnetMask = 1;
inline constexpr quint8 router = 3;
inline constexpr quint8 requestedAddress = 50;
inline constexpr quint8 leaseTime = 51;
inline constexpr quint8 messageType = 53;
inline constexpr quint8 serverIdentifier = 54;
inline constexpr quint8 parameterRequestList = 55;
inline constexpr quint8 end = 255;
} // namespace DhcpOption

// One BOOTP/DHCP message (RFC 2131 field names), for requests and replies alike.
struct DhcpMessage
{
    quint8 op = 0;
    quint8 htype = 0;
    quint8 hlen = 0;
    quint8 hops = 0;
    QByteArray xid; // copied, never interpreted
    quint16 secs = 0;
    QByteArray flags; // copied, never interpreted
    quint32 ciaddr = 0;
    quint32 yiaddr = 0;
    quint32 siaddr = 0;
    quint32 giaddr = 0;
    QByteArray chaddr; // the whole 16-byte field identifies the client
    QByteArray sname;
    QByteArray file;
    // In order; option 53 is kept apart (as the message type) when reading.
    QList<std::pair<quint8, QByteArray>> options;

    // The value of the first option with the code; null when there is none.
    QByteArray option(quint8 code) const;
    bool hasOption(quint8 code) const;
};

struct ReceivedDhcpMessage
{
    DhcpMessage message;
    DHCPMessageType type = DHCPMessageType::None;
    // An option's length runs past the end of the datagram: it was cut short or is garbage.
    bool optionsOverrun = false;
};

namespace DhcpCodec {

inline constexpr qsizetype cookieOffset = 236;
// The option walk ends here whatever the datagram holds.
inline constexpr qsizetype optionAreaLimit = 576;

QByteArray standardCookie(); // 63 82 53 63

// A request read from a datagram; nullopt for anything that is not a request (silently) or
// carries another cookie (with a warning on the log). Short datagrams read as if zero-filled.
std::optional<ReceivedDhcpMessage> read(const QByteArray &datagram, const QByteArray &cookie);
// The reply datagram: fixed fields, the cookie, the options in order, End. No padding.
QByteArray write(const DhcpMessage &message, const QByteArray &cookie);

// The first six bytes of a hardware address as lower-case "aa:bb:cc:dd:ee:ff".
QString macText(const QByteArray &chaddr);

} // namespace DhcpCodec
