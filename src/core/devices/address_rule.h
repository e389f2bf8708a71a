#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// How the network dialogs read an IPv4 address: four dot-separated groups of one to three
// digits and nothing else; the first group 1 to 255, the second and third 0 to 255, the fourth
// at most 254 and, for a host (gateway, name server), not 0.
namespace AddressRule {

enum class Kind { NetworkOrDevice, Host };

std::optional<quint32> parse(const QString &text, Kind kind);

// The first `prefixLength` bits of both addresses are equal (a prefix of 0 compares all 32).
bool sameNetwork(quint32 first, quint32 second, int prefixLength);

} // namespace AddressRule
