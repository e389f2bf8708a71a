#pragma once

#include "core/common/device_kinds.h"
#include "core/compare/alarm_files.h"
#include "core/compare/difference_list.h"
#include "core/model/device_settings.h"

#include <QCoreApplication>
#include <QString>

// The settings of one device element compared family by family (consoles, evacuation modules,
// remote modules, expanders, amplifiers, call points, line watch units, civil-emergency
// interfaces), as the device read its document and as it would read the site's. Every setting is
// named as its editor shows it; a setting no editor shows takes its name from the record.
class SettingDifferences
{
    Q_DECLARE_TR_FUNCTIONS(SettingDifferences)

public:
    // `files` judges the files of the device's own inputs ("input/N"), which the element only
    // tells as a file message.
    static void compare(Enums::DeviceType kind, const DeviceSettings &device,
                        const DeviceSettings &site, const AlarmFileJudge &files,
                        DifferenceList &out);

    // The name the editors give input `index` of the kind ("Input3", "Personal",
    // "Common message").
    static QString inputName(Enums::DeviceType kind, int index);
    // A file place by the name of what it serves ("Common message (global alarm file)"); the
    // device's own inputs are left to `compare`.
    static QString fileSettingName(const QString &slot, const DifferenceList &names);
};
