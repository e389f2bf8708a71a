#pragma once

#include "device_state.h"
#include "fleet_file.h"

#include <QHostAddress>
#include <QJsonObject>
#include <QList>

// How a simulated device of the current protocol answers one opened request: the replies it
// sends, in order, and what happens after them. No I/O here, so the rules can be read and
// tested on their own.
struct PlannedReply
{
    QJsonObject map;
    QList<QByteArray> extras;
    int delayMs = 0; // pause before this reply
};

struct RequestOutcome
{
    QList<PlannedReply> replies;
    bool forgetConfiguratorKey = false; // after the replies (a reboot restarts the device)
    bool stateChanged = false;
    // A network set-up with a static address: the device moves there once the configurator has
    // hung up (null: it stays).
    QHostAddress newAddress;
    int newPrefixLength = 24;
};

// Timing of multi-step answers; tests may shorten it.
struct CommandTiming
{
    int reportSpacingMs = 100; // between the "Report" replies of an update
    int measuringMs = 300; // between "measuring started" and "measuring finished"
};

RequestOutcome handleRequest(const QJsonObject &request, const QList<QByteArray> &extras,
                             DeviceState &state, const DeviceDescription &device,
                             const CommandTiming &timing = {});

// The handshake answer; the device's own public key travels as its extra array.
PlannedReply handshakeReply(const QByteArray &devicePublicKeyDer, bool wrongIdentifiers);
// Answer to a sealed request while the configurator's key is not known.
PlannedReply missingKeyReply();
