// The civil-emergency signalling interface (Civdef): the amplifiers it launches, uses as
// microphones and alerts, and its own alarm file, which the row check reads for the upload.
#include "core/devices/device_table_model.h"
#include "core/devices/kind_rules.h"

#include "core/model/xml_text.h"

#include <QFile>

using namespace Qt::StringLiterals;
using namespace XmlText;
using Enums::DeviceType;

namespace KindRules {

namespace {

class CivdefRules final : public Rules
{
public:
    bool applyDocument(const DeviceSettings &document, DeviceType,
                       DeviceRecord &record) const override
    {
        const auto *civdef = std::get_if<EvacDevice>(&document);
        if (!civdef)
            return false;
        CivdefSettings &settings = record.settingsFor<CivdefSettings>();
        settings.launchDevices = civdef->launchDevices;
        settings.microphoneDevices = civdef->microphoneDevices;
        settings.alertDevices = civdef->alertDevices;
        settings.alarmFile = civdef->alarmFile;
        // A file read back from a device is never sent again unless the user chooses one.
        settings.sendFile = false;
        return true;
    }

    ConfigurationChecks::Result check(const RowCheck &row) const override
    {
        const CivdefSettings settings = row.record.settingsOr<CivdefSettings>();
        const QString invalidFile
                = ConfigurationChecks::tr("Not valid alarm file for evacuation module selected");
        if (!settings.sendFile)
            return row.failure(invalidFile, DeviceTable::SettingsColumn);
        if (!*settings.sendFile)
            return {};
        // A missing, unreadable or empty file, or a folder, would reach the device as nothing.
        const QString problem = alarmFileProblem(settings.alarmFile);
        if (!problem.isEmpty())
            return row.failure(invalidFile + u'\n' + problem, DeviceTable::SettingsColumn);
        QFile file(settings.alarmFile);
        const QByteArray content = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        if (content.isEmpty())
            return row.failure(invalidFile, DeviceTable::SettingsColumn); // it went meanwhile
        row.civdefFiles.insert(row.record.address, content);
        return {};
    }

    bool quickSetup(DeviceRecord &record, QuickSetupRun &run) const override
    {
        if (!run.testForm)
            return false;
        CivdefSettings &settings = record.settingsFor<CivdefSettings>();
        settings.alarmFile = u"%1/Outpost/1.mp3"_s.arg(run.autofillPath);
        settings.sendFile = true;
        record.settingsFilled = true;
        return true;
    }

    void write(const DeviceRecord &record, DeviceType, DeviceElement &element,
               const HashSecret &) const override
    {
        const CivdefSettings settings = record.settingsOr<CivdefSettings>();
        element.addIf(!settings.alarmFile.isEmpty() && settings.alarmFile != u"+"_s,
                      quoted(u"AlarmFile"_s, settings.alarmFile));
        for (const auto &[name, devices] :
             {std::pair{u"LaunchDevices"_s, settings.launchDevices},
              std::pair{u"MicrophoneDevices"_s, settings.microphoneDevices},
              std::pair{u"AlertDevices"_s, settings.alertDevices}})
            element.addIf(!devices.isEmpty(), quoted(name, list(devices)));
    }
};

} // namespace

const Rules &civdefRules()
{
    static const CivdefRules rules;
    return rules;
}

} // namespace KindRules
