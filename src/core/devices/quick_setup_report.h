#pragma once

#include "core/common/device_kinds.h"
#include "core/devices/quick_setup.h"

#include <QCoreApplication>
#include <QString>

class DeviceTableModel;

// What a quick setup tells when it is done: per kind, how many devices got which defaults, the
// ones it left as they were and why, and the users it put on the users page.
class QuickSetupReport
{
    Q_DECLARE_TR_FUNCTIONS(QuickSetupReport)

public:
    static QString text(const DeviceTableModel &table, const QuickSetup::Outcome &outcome,
                        QuickSetup::Form form);

    // What the form gives a device of the kind; empty for a kind it leaves alone.
    static QString whatItSets(Enums::DeviceType kind, QuickSetup::Form form);
};
