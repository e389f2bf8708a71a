#pragma once

#include "core/common/device_identity.h"

#include <QByteArray>
#include <QHostAddress>
#include <QJsonObject>

#include <optional>

// The report a device sends about itself after a probe, in its three forms: 36 and 100 bytes
// fixed (old devices, little-endian) and the map form (a CBOR report and the DER public key).
namespace Announcement {

inline constexpr quint16 configuratorPort = 6000;
inline constexpr qsizetype shortFixedLength = 36;
inline constexpr qsizetype longFixedLength = 100;

enum class Form { ShortFixed, LongFixed, Map };
Form formOf(const QByteArray &arrival);

// Why an arrival gave no device.
enum class Refusal {
    None,
    NotAMap, // a map-form arrival whose first array is no well-formed CBOR map within its bounds
    InvalidKey, // its public key does not load
    InvalidMac, // the MAC is not of the MAC form
    NoIpv4Sender, // the sender has no IPv4 address to reach the device under
};

struct Reading
{
    std::optional<DeviceIdentity> identity;
    Refusal refusal = Refusal::None; // None exactly when there is an identity
};

// The identity in an arrival from the sender, stamped with now, or why there is none (the reason
// also goes to the diagnostic log). A reported address that is not plain IPv4 is not taken: the
// device is reached under the sender's address.
Reading read(const QByteArray &arrival, const QHostAddress &sender, qint64 nowMilliseconds);
// The identity alone.
std::optional<DeviceIdentity> parse(const QByteArray &arrival, const QHostAddress &sender,
                                    qint64 nowMilliseconds);

// The sender as dotted text; IPv4-mapped IPv6 loses its "::ffff:".
QString senderText(const QHostAddress &sender);
// The address the device is reached under: the reported one when it is set, is not link-local
// ("fe80...") nor scoped ("%"), and differs from the sender's; else the sender's.
QString reachableAddress(const QString &senderText, const QString &reportedAddress);
// Whether a reported address can stand for a device: plain IPv4 text of a unicast address.
bool isDeviceAddressText(const QString &text);

// "^([0-9a-fA-F]{2}:){5}[0-9a-fA-F]{2}$", the form of a valid MAC cell.
bool isMacText(const QString &text);
// A dotted IPv4 address exactly as the toolkit writes one ("10.0.0.5").
bool isIpv4Text(const QString &text);

// Six bytes as lower-case hexadecimal pairs joined by ":".
QString macText(const QByteArray &sixBytes);
// The six bytes of a MAC text; empty when the text is not six hexadecimal pairs.
QByteArray macBytes(const QString &text);

// The device side: the three forms as devices send them.
QByteArray encodeShortFixed(const DeviceIdentity &identity, const QByteArray &macSixBytes);
QByteArray encodeLongFixed(const DeviceIdentity &identity, const QByteArray &macSixBytes);
QJsonObject reportMap(const DeviceIdentity &identity, const QString &reportedAddress = {});
QByteArray encodeMapForm(const QJsonObject &report, const QByteArray &publicKeyDer);

} // namespace Announcement
