#pragma once

#include <QHostAddress>
#include <QString>

#include <optional>

// A dotted IPv4 address as a person types it, also through an input mask such as
// "000.000.000.000": four numbers of one to three decimal digits, each up to 255, leading zeros
// counting for nothing ("010.099.000.100" is 10.99.0.100, never octal). Blanks around the
// numbers are dropped. Nothing for anything else, an unfinished address included.
std::optional<QHostAddress> parseTypedIpv4(const QString &text);
