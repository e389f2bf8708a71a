#pragma once

#include <QString>
#include <QtGlobal>

// Device software versions are shown and stored as text ("85", "85.2", "54"). These are the two
// ways of reading that text back, and the thresholds the device link decides by; later code asks
// these functions instead of repeating the numbers.

// The version of the device software this program carries.
inline constexpr quint16 carriedSoftwareMajor = 85;
inline constexpr quint16 carriedSoftwareMinor = 0;

struct VersionPair
{
    quint16 major = 0;
    quint16 minor = 0;
    friend bool operator==(const VersionPair &, const VersionPair &) = default;
};

// The minor number shows only above major 55 and when it is not 0.
QString versionText(quint16 major, quint16 minor);
// The whole text as a floating-point number; unreadable text gives 0.
double versionNumber(const QString &versionText);
// Major up to the first ".", minor after it; a missing or unreadable part counts as 0.
VersionPair versionPair(const QString &versionText);

// Major 54 and below: too old to be updated.
bool isTooOldToUpdate(const QString &versionText);
// From 68 a Helm listens for commands on its own port.
bool helmUsesOwnCommandPort(const QString &versionText);
// From 73.4 the device offers configuration download and network set-up.
bool offersConfigDownloadAndNetworkSetup(const QString &versionText);
// From 74, the version read as a decimal number, an Outpost holds speech voices and takes ISS
// reactions.
bool holdsVoicesAndIssReactions(const QString &versionText);
// From 80 the device speaks the current command protocol (framing, encryption, key exchange).
bool speaksCurrentProtocol(const QString &versionText);
// From major 80 the device can be rebooted and its configuration removed.
bool offersRebootAndConfigRemoval(const QString &versionText);
// Exactly the carried version; every other version is a candidate for the software update.
bool isUpToDate(const QString &versionText);
// Newer than the carried software: updating would be a downgrade.
bool isNewerThanCarried(const QString &versionText);
