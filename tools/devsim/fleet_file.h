#pragma once

#include "announcement_faults.h"

#include "core/common/device_kinds.h"

#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// Misbehaviour a simulated device shows on purpose, so that the configurator's failure paths can
// be seen and tested.
struct DeviceFaults
{
    bool silent = false; // accepts connections, never answers
    bool wrongIdentifiers = false; // handshake replies carry other identifiers
    bool forgetKey = false; // forgets the configurator's key after each request
    bool garbageReply = false; // answers with bytes that are no message
    bool closeMidReply = false; // sends half of each reply, then closes
    bool stallMidReply = false; // sends half of each reply, then nothing (the connection stays)
    bool closeAfterReply = false; // closes the connection right after each reply it sends
    bool answerTwice = false; // sends every reply twice
    bool acceptOnly = false; // of a multi-step answer sends only the first reply, then nothing
    bool reportsOnly = false; // answers a sealed request with "Report"s only, then closes
    bool wrongType = false; // the answer to a sealed request names another command
    bool noKeyAlways = false; // answers every sealed request "No RSA PubKey"
    bool takeAndClose = false; // reads each request and closes without a reply
    bool refuseMidRequest
            = false; // refuses a request over 64 KiB after its first 64 KiB, reads no more
    bool resetMidRequest
            = false; // resets the connection after the first 64 KiB of a request over 64 KiB
    bool refuseConnections = false; // announces itself, but nothing listens on its command port
    QString handshakeKey; // "empty" or "garbage": the key its handshake reply carries
    int trickleMs = 0; // sends its replies one byte at a time, this many ms apart ...
    int trickleMaxMs = 0; // ... or, when above trickleMs, a pause drawn anew up to this
    int delayMs = 0; // waits this long before each reply
    int setupReports = 0; // "Report" replies before the answer to a network set-up
    QMap<QString, QString> refuse; // command -> reason it is refused with
    QString configPassword; // holds a configuration protected by this password
    // Its announcement: unreadable in one way, naming an "address", or with another device's MAC.
    AnnouncementFaults::Form announcement = AnnouncementFaults::Form::Sound;
    QString reportedAddress;
    QHostAddress sharedMacWith; // announces the MAC of the device at this address
    // "garbage": a read-back returns bytes that are no configuration; "foreign": a configuration
    // that does not describe the device itself.
    QString heldDocument;
    bool noFileDigests = false; // a read-back tells no digests of the alarm files it holds

    bool operator==(const DeviceFaults &) const = default;
};

struct DeviceDescription
{
    Enums::DeviceType kind = Enums::DeviceType::Unknown;
    QHostAddress address;
    quint16 versionMajor = 85;
    quint16 versionMinor = 0;
    QString serial;
    QString mac;
    QString name;
    DeviceFaults faults;
    // Accepts connection attempts on port 80 (a web server); otherwise they are refused.
    bool acceptsPort80 = false;

    // The port the device serves commands on: 6009 for a Helm from version 68, else 6000.
    quint16 commandPort() const;
    QString versionText() const;
};

// Reading devices from the command line and fleet files. Errors are complete sentences for the
// user (the simulator speaks English only); every reader returns nullopt or false and sets *error.
class FleetFile
{
public:
    // "KIND@ADDRESS[:VERSION]"
    static std::optional<DeviceDescription> parseDevice(const QString &text, QString *error);
    // A JSON list of {kind, address, version, serial, mac, name, faults, port80}.
    static std::optional<QList<DeviceDescription>> parseFleet(const QByteArray &json,
                                                              QString *error);
    // "ADDRESS:NAME[=VALUE]" applied to the device with that address.
    static bool applyFault(QList<DeviceDescription> &devices, const QString &text, QString *error);
    // The names of the faults, for help and error texts.
    static QString knownFaults();
    // Serial, MAC and name where they are empty, then the MACs devices share; rejects two devices
    // on one address and a shared MAC of no device.
    static bool complete(QList<DeviceDescription> &devices, QString *error);

private:
    static bool setFault(DeviceFaults &faults, const QString &name, const QString &value,
                         QString *error);
};
