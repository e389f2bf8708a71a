/*
 * Finds the rule set for a kind of device and supplies the answers that stand when a set does not
 * override them. Callers get a const Rules reference from of() and pass in the record to work on,
 * so the sets are shared by all rows. The base answers keep nothing: no document is taken, the row
 * check passes and no XML is added. The other functions help the module kinds to bring inputs into
 * editing form, fill test inputs and build Input lines.
 */
#include "core/devices/kind_rules.h"

#include "core/devices/device_table_model.h"
#include "core/model/xml_text.h"

using namespace Qt::StringLiterals;
using Enums::DeviceType;

namespace KindRules {

ConfigurationChecks::Result RowCheck::notFilled() const
{
    return failure(ConfigurationChecks::tr("Data for \"%1\" not filled").arg(record.name),
                   DeviceTable::SettingsColumn);
}

bool Rules::applyDocument(const DeviceSettings &, DeviceType, DeviceRecord &) const
{
    return false; // Hub and unknown kinds get nothing back
}

QString Rules::priorityText(const DeviceTableModel &, const DeviceRecord &) const
{
    return {};
}

bool Rules::setPriorityText(DeviceRecord &, const QString &) const
{
    return false;
}

QString Rules::settingsText(const DeviceRecord &record) const
{
    return record.settingsFilled ? u"+"_s : QString();
}

void Rules::setSettingsText(DeviceRecord &record, const QString &text) const
{
    // The text itself is not stored: any non-empty text sets the mark and reads back as "+".
    record.settingsFilled = !text.isEmpty();
}

ConfigurationChecks::Result Rules::check(const RowCheck &) const
{
    return {};
}

bool Rules::quickSetup(DeviceRecord &, QuickSetupRun &) const
{
    return false; // Hub and any other kind: nothing to set
}

void Rules::write(const DeviceRecord &, DeviceType, DeviceElement &, const HashSecret &) const { }

const Rules &of(DeviceType kind)
{
    // The base class has a body for every virtual method, so it can serve as the rule set that
    // does nothing.
    static const Rules nothing;
    switch (kind) {
    case DeviceType::Desk:
    case DeviceType::Helm:
        return consoleRules();
    case DeviceType::Booster:
    case DeviceType::BoosterM:
    case DeviceType::BoosterL:
    case DeviceType::BoosterS:
    case DeviceType::BoosterX:
        return amplifierRules();
    case DeviceType::Callpoint:
        return callpointRules();
    case DeviceType::AssistPanel:
        return assistRules();
    case DeviceType::Evac:
        return evacRules();
    case DeviceType::Outpost:
        return outpostRules();
    case DeviceType::Civdef:
        return civdefRules();
    case DeviceType::Expander:
        return expanderRules();
    case DeviceType::Sentinel:
        return sentinelRules();
    // A kind without a case above ends here silently: its check passes and its settings are not
    // written.
    default:
        return nothing;
    }
}

QList<ConfAlarmInput> editingInputs(const EvacDeviceCommon &document, bool consoleInputs)
{
    QList<ConfAlarmInput> inputs;
    inputs.reserve(document.inputs.size());
    // Positions must stay as in the document, because inputs name each other by index.
    for (int i = 0; i < document.inputs.size(); ++i)
        inputs.append(toEditingForm(document.inputs.at(i), i, consoleInputs));
    return inputs;
}

QList<ConfAlarmInput> syncedInputs(QList<ConfAlarmInput> inputs)
{
    // Text left from an earlier message is emptied once the input plays something else.
    for (ConfAlarmInput &input : inputs)
        input.settings.text
                = input.message.kind == ReactionType::Text ? input.message.string : QString();
    return inputs;
}

QList<ConfAlarmInput> testInputs(QList<ConfAlarmInput> inputs, int count,
                                 const QStringList &amplifiers,
                                 const std::function<QString(int number)> &fileOf)
{
    constexpr int testDuration = 5; // seconds every test input plays
    // A longer list is cut and a shorter one gets default inputs. Inputs already there keep the
    // settings not set below, such as duplicateInput.
    inputs.resize(count);
    for (int i = 0; i < inputs.size(); ++i) {
        ConfAlarmInput &input = inputs[i];
        input.message.kind = ReactionType::File;
        input.message.string = fileOf(i + 1);
        input.settings.boosters = amplifiers;
        input.settings.duration = testDuration;
    }
    // Each input is now of kind File, so this empties all their texts.
    return syncedInputs(inputs);
}

QString inputLine(int index, const QString &attributes)
{
    // arg() runs before the attributes are joined on, so a "%1" inside them stays as it is.
    return u"      <Input Number=\"%1\""_s.arg(index) + attributes + u"/>\n"_s;
}

QString commonInputAttributes(const ConfAlarmInput &input, int duplicate, bool withText)
{
    using namespace XmlText;
    const AlarmInputSettings &settings = input.settings;
    QString attributes;
    if (!settings.boosters.isEmpty())
        attributes += u' ' + literal(u"Boosters"_s, list(settings.boosters));
    if (settings.duration > 0)
        attributes += u' ' + number(u"PlayingDuration"_s, settings.duration);
    if (settings.checkPpkp)
        attributes += u' ' + literal(u"Ppkp"_s, u"1"_s);
    // 0 is a valid input index, so only negative values mean no duplicate, whereas a duration of 0
    // is left out.
    if (duplicate >= 0)
        attributes += u' ' + number(u"DuplicateInput"_s, duplicate);
    if (withText && input.message.kind == ReactionType::Text)
        attributes += u' ' + literal(u"Text"_s, input.message.string);
    return attributes;
}

} // namespace KindRules
