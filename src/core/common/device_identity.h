#pragma once

#include "core/common/device_kinds.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// What one device says about itself in one report, and what the device table keeps per row.
struct DeviceIdentity
{
    Enums::DeviceType kind = Enums::DeviceType::Unknown;
    quint16 versionMajor = 0;
    quint16 versionMinor = 0;
    QString serial;
    QString mac;
    QString name;
    QString configHash;
    QString address; // dotted IPv4 address; identifies the device within the program
    QByteArray publicKey; // DER SubjectPublicKeyInfo; empty for old devices
    qint64 lastSeen = 0; // milliseconds since 1970-01-01 UTC

    QString versionText() const;

    friend bool operator==(const DeviceIdentity &, const DeviceIdentity &) = default;
};
Q_DECLARE_METATYPE(DeviceIdentity)
