#pragma once

#include <QByteArray>
#include <QHostAddress>

// The UDP datagrams that ask devices to announce themselves (port 6002).
namespace Probe {

inline constexpr quint16 devicePort = 6002;

// The main window's probe: the chosen interface's IPv4 address as a little-endian 32-bit number
// (192.168.1.10 is 0A 01 A8 C0), or the single byte 00 when there is no IPv4 address.
QByteArray probeDatagram(const QHostAddress &interfaceAddress);
// The finder's datagram: the sweeping interface's IPv4 address in network byte order
// (192.168.1.10 is C0 A8 01 0A), or the single byte 00.
QByteArray finderDatagram(const QHostAddress &interfaceAddress);
// The address a device reads from either datagram; null when the datagram carries none.
QHostAddress addressFromProbe(const QByteArray &datagram, bool littleEndian);

} // namespace Probe
