// Consoles (Desk) and the operator console program (Helm), which the document writes as a Desk.
#include "core/devices/device_table_model.h"
#include "core/devices/kind_rules.h"

#include "core/model/secret_hash.h"
#include "core/model/xml_text.h"

using namespace Qt::StringLiterals;
using namespace XmlText;
using Enums::DeviceType;

namespace KindRules {

namespace {

class ConsoleRules final : public Rules
{
public:
    bool applyDocument(const DeviceSettings &document, DeviceType kind,
                       DeviceRecord &record) const override
    {
        // A Helm's document element is a Desk's, and it comes back as one: its inputs, its
        // response wait time and its reset code are the settings it holds.
        const auto *desk = std::get_if<DeskDevice>(&document);
        if ((kind != DeviceType::Desk && kind != DeviceType::Helm) || !desk)
            return false;
        ModuleSettings &console = record.settingsFor<ModuleSettings>();
        console.inputs = editingInputs(*desk, true);
        console.responseWaitTime = desk->responseWaitTime;
        // The device's reset code (its hash) replaces one typed before.
        console.heldResetCode = desk->outpostResetCode;
        console.resetCode.clear();
        return true;
    }

    ConfigurationChecks::Result check(const RowCheck &row) const override
    {
        if (row.record.kind == DeviceType::Desk
            && row.record.settingsOr<ModuleSettings>().inputs.isEmpty())
            return row.notFilled();
        return {};
    }

    bool quickSetup(DeviceRecord &record, QuickSetupRun &) const override
    {
        if (record.kind == DeviceType::Desk) {
            ModuleSettings &console = record.settingsFor<ModuleSettings>();
            QList<ConfAlarmInput> inputs(inputCountOf(DeviceType::Desk));
            inputs.first().message.kind = ReactionType::File;
            console.inputs = syncedInputs(inputs);
            console.resetCode.clear();
        }
        record.settingsFilled = true;
        return true;
    }

    void write(const DeviceRecord &record, DeviceType, DeviceElement &element,
               const HashSecret &hash) const override
    {
        const ModuleSettings console = record.settingsOr<ModuleSettings>();
        element.add(number(u"ResponseWaitTime"_s, console.responseWaitTime));
        // A code typed in the editor wins; otherwise the hash the console already holds (read
        // back from a device) travels again, so that reading back and sending never drops it.
        const QString resetCode = console.resetCode.isEmpty() ? storedToText(console.heldResetCode)
                                                              : hash(console.resetCode);
        if (!resetCode.isEmpty())
            element.afterTag += u' ' + quoted(u"OutpostResetCode"_s, resetCode);
        element.hasChildren = true;
        for (int i = 0; i < console.inputs.size(); ++i) {
            const AlarmInputSettings &input = console.inputs.at(i).settings;
            if (input.boosters.isEmpty() && !input.useCallpointRelay)
                continue;
            QString attributes;
            if (!input.boosters.isEmpty())
                attributes += u' ' + literal(u"Boosters"_s, list(input.boosters));
            if (input.useCallpointRelay) {
                attributes += u' ' + literal(u"UseCallpointRelay"_s, u"1"_s) + u' '
                        + number(u"RelayMode"_s, input.relayMode) + u' '
                        + number(u"RelayTimerSec"_s, input.relayTimerSec);
                if (!input.relayCallpointMac.isEmpty())
                    attributes += u' ' + quoted(u"RelayCallpointMac"_s, input.relayCallpointMac);
            }
            if (input.useLineInputAudio)
                attributes += u' ' + literal(u"UseLineInputAudio"_s, u"1"_s);
            attributes += u' ' + literal(u"AutoOff"_s, input.autoOff ? u"1"_s : u"0"_s);
            element.children += inputLine(i, attributes);
        }
    }
};

} // namespace

const Rules &consoleRules()
{
    static const ConsoleRules rules;
    return rules;
}

} // namespace KindRules
