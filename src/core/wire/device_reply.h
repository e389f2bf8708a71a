#pragma once

#include "core/wire/wire_codec.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// What the configurator reads from a device's reply map.
struct DeviceReply
{
    QJsonObject map;
    QString type;
    QString status;
    // Devices send their reason under "description" or, in some replies, "descritpion"; each
    // reading falls back to the other key.
    QString description; // "description" first
    QString descritpion; // "descritpion" first
    QString configHash;
    std::optional<double> identifier1;
    std::optional<double> identifier2;
    int stage = 0;
    QList<QByteArray> extras;

    bool isSuccess() const;
    // The handshake identifiers are the family's own, compared exactly.
    bool hasFamilyIdentifiers() const;
    // The first extra array (the device key of a handshake, the file of "GetConfig").
    QByteArray firstExtra() const { return extras.value(0); }

    static DeviceReply fromMessage(const Wire::Message &message);
};

// The reply of a device as it builds it: the map and its extra arrays in the list form.
QJsonObject replyMap(const QString &type, const QString &status, const QString &reason = {});
