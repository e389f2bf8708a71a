#pragma once

// The two numbers by which a device of the family proves itself in its handshake reply. Devices
// and the configurator share them; they are compared exactly, as double values.
namespace Handshake {

inline constexpr double identifier1 = 1746.0518;
inline constexpr double identifier2 = 0.6180339887;

} // namespace Handshake
