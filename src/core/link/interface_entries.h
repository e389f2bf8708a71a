#pragma once

#include <QCoreApplication>
#include <QHostAddress>
#include <QList>
#include <QNetworkAddressEntry>
#include <QString>

#include <optional>

// The computer's IPv4 addresses the device link can work from: every IPv4 entry of every
// interface that is up and running and not a loopback, in the order the system lists them.
struct InterfaceEntry
{
    Q_DECLARE_TR_FUNCTIONS(InterfaceEntry)

public:
    QHostAddress address;
    QString interfaceName; // human-readable

    // "%1 on %2": the address on the interface.
    QString text() const;
};

QList<InterfaceEntry> ipv4InterfaceEntries();

// The human-readable name of the interface that holds the local address; empty when none does.
QString interfaceNameOf(const QHostAddress &address);

// The network entry (address, netmask, prefix length, broadcast) of a local address.
std::optional<QNetworkAddressEntry> networkAddressEntryOf(const QHostAddress &address);
