#pragma once
// What the benchmarks' simulated fleets are made of: every kind of device in turn, and a MAC
// of its own for each device of a fleet of up to 16 million.
#include "core/common/device_kinds.h"

#include <QList>
#include <QString>

namespace BenchFleet {

inline const QList<Enums::DeviceType> everyKind{
        Enums::DeviceType::Desk,     Enums::DeviceType::Booster,     Enums::DeviceType::BoosterM,
        Enums::DeviceType::BoosterL, Enums::DeviceType::Callpoint,   Enums::DeviceType::Evac,
        Enums::DeviceType::Outpost,  Enums::DeviceType::Civdef,      Enums::DeviceType::Helm,
        Enums::DeviceType::Hub,      Enums::DeviceType::Expander,    Enums::DeviceType::BoosterS,
        Enums::DeviceType::Sentinel, Enums::DeviceType::AssistPanel, Enums::DeviceType::BoosterX};

inline QString macOf(int i)
{
    return QStringLiteral("02:00:00:%1:%2:%3")
            .arg(i / 65536, 2, 16, QChar(u'0'))
            .arg(i / 256 % 256, 2, 16, QChar(u'0'))
            .arg(i % 256, 2, 16, QChar(u'0'));
}

} // namespace BenchFleet
