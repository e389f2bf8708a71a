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

// The identity in an arrival from the sender, stamped with now; nullopt when a map-form arrival is
// not a CBOR map or its key does not load, or when the MAC is not of the MAC form or the address
// the device is reached under is no plain IPv4 address (the reason goes to the diagnostic log).
std::optional<DeviceIdentity> parse(const QByteArray &arrival, const QHostAddress &sender,
                                    qint64 nowMilliseconds);

// The sender as dotted text; IPv4-mapped IPv6 loses its "::ffff:".
QString senderText(const QHostAddress &sender);
// The address the device is reached under: the reported one when it is set, is not link-local
// ("fe80...") nor scoped ("%"), and differs from the sender's; else the sender's.
QString reachableAddress(const QString &senderText, const QString &reportedAddress);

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
