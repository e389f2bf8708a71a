#pragma once

#include <QList>
#include <QString>

// The interfaces the scanner window offers to sweep, and the prefix length a moved device gets.
namespace ScannerInterfaces {

struct Choice
{
    QString text; // "name (address)"
    QString systemName; // what the Finder is given
};

// Every interface that is up and running and not a loopback and has an IPv4 address, in the
// order the system lists them, with its first IPv4 address.
QList<Choice> choices();

// The prefix length of the first IPv4 address of the interface with that system name; 24 when
// there is no such interface or address, or the length read is not one from 0 to 32.
int prefixLengthOf(const QString &systemName);

} // namespace ScannerInterfaces
