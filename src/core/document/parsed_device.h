#pragma once

#include "core/model/device_settings.h"

#include <QHostAddress>
#include <QString>

// One device as a configuration document describes it.
struct ParsedDevice
{
    Enums::DeviceType kind = Enums::DeviceType::Unknown;
    QString serial;
    QString mac;
    QHostAddress address;
    QString name;
    int port = 7000; // 7000 plus the device's position in the document
    bool ownDevice = false; // the device reading the document is this one
    DeviceSettings settings;
};
