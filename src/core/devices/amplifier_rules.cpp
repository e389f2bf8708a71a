// Amplifiers: the generic Booster, the line-test classes BoosterM, BoosterL, BoosterS (their link
// deflection shows in the Settings cell as "N%") and the line-load class BoosterX.
#include "core/devices/device_table_model.h"
#include "core/devices/kind_rules.h"

#include "core/common/decimal_text.h"
#include "core/model/xml_text.h"

using namespace Qt::StringLiterals;
using namespace XmlText;
using Enums::AmplifierLineClass;
using Enums::DeviceType;

namespace KindRules {

namespace {

bool hasLinkTest(DeviceType kind)
{
    return amplifierLineClass(kind) == AmplifierLineClass::LinkDeflection;
}

class AmplifierRules final : public Rules
{
public:
    bool applyDocument(const DeviceSettings &document, DeviceType kind,
                       DeviceRecord &record) const override
    {
        const BoosterDevice *booster = std::get_if<BoosterDevice>(&document);
        const BoosterXDevice *boosterX = std::get_if<BoosterXDevice>(&document);
        if (boosterX)
            booster = boosterX;
        if (!booster)
            return false;
        AmplifierSettings &amplifier = record.settingsFor<AmplifierSettings>();
        amplifier.minPriority = booster->minPriority;
        if (hasLinkTest(kind))
            amplifier.linkDeflection = booster->linkDeflection >= 1 ? booster->linkDeflection : -1;
        if (kind == DeviceType::BoosterX && boosterX) {
            LineControl limits{boosterX->overallLineLoad, boosterX->leastSpeakerLoad};
            if (limits.overallLineLoad < 50 || limits.leastSpeakerLoad < 5)
                limits = LineControl(); // line control off
            amplifier.lineControl = limits;
        }
        return true;
    }

    QString priorityText(const DeviceTableModel &, const DeviceRecord &record) const override
    {
        const auto *amplifier = record.settingsAs<AmplifierSettings>();
        return amplifier && amplifier->minPriority ? QString::number(*amplifier->minPriority)
                                                   : QString();
    }

    bool setPriorityText(DeviceRecord &record, const QString &text) const override
    {
        AmplifierSettings &amplifier = record.settingsFor<AmplifierSettings>();
        if (text.isEmpty())
            amplifier.minPriority.reset();
        else
            amplifier.minPriority = positiveDecimal(text).value_or(0);
        return true;
    }

    QString settingsText(const DeviceRecord &record) const override
    {
        if (!record.settingsFilled)
            return {};
        const int deflection = record.settingsOr<AmplifierSettings>().linkDeflection;
        if (hasLinkTest(record.kind) && deflection >= 1)
            return QString::number(deflection) + u'%';
        return u"+"_s;
    }

    void setSettingsText(DeviceRecord &record, const QString &text) const override
    {
        record.settingsFilled = !text.isEmpty();
        if (!hasLinkTest(record.kind))
            return;
        bool ok = false;
        const int deflection = text.endsWith(u'%') ? text.chopped(1).toInt(&ok, 10) : 0;
        record.settingsFor<AmplifierSettings>().linkDeflection
                = ok && deflection > 0 ? deflection : -1;
    }

    ConfigurationChecks::Result check(const RowCheck &row) const override
    {
        const AmplifierSettings amplifier = row.record.settingsOr<AmplifierSettings>();
        if (!amplifier.minPriority)
            return row.failure(ConfigurationChecks::tr("Minimal priority can't be empty"),
                               DeviceTable::PriorityColumn);
        if (*amplifier.minPriority < 1)
            return row.failure(ConfigurationChecks::tr("Invalid priority"),
                               DeviceTable::PriorityColumn);
        const AmplifierLineClass lineClass = amplifierLineClass(row.record.kind);
        if ((lineClass == AmplifierLineClass::LinkDeflection && !row.record.settingsFilled)
            || (lineClass == AmplifierLineClass::LineLoad && !amplifier.lineControl))
            return row.failure(ConfigurationChecks::tr("Link test is not set"),
                               DeviceTable::SettingsColumn);
        return {};
    }

    bool quickSetup(DeviceRecord &record, QuickSetupRun &) const override
    {
        AmplifierSettings &amplifier = record.settingsFor<AmplifierSettings>();
        amplifier.minPriority = 1;
        if (hasLinkTest(record.kind))
            amplifier.linkDeflection = -1;
        if (record.kind == DeviceType::BoosterX)
            amplifier.lineControl = LineControl(); // off
        record.settingsFilled = true;
        return true;
    }

    void write(const DeviceRecord &record, DeviceType kind, DeviceElement &element,
               const HashSecret &) const override
    {
        const AmplifierSettings amplifier = record.settingsOr<AmplifierSettings>();
        element.add(quoted(u"MinPriority"_s,
                           amplifier.minPriority ? QString::number(*amplifier.minPriority)
                                                 : QString()));
        if (hasLinkTest(kind)) {
            element.addIf(record.settingsFilled && amplifier.linkDeflection > 0,
                          number(u"LinkDeflection"_s, amplifier.linkDeflection));
        } else if (kind == DeviceType::BoosterX && amplifier.lineControl
                   && amplifier.lineControl->isOn()) {
            element.add(number(u"OverallLineLoad"_s, amplifier.lineControl->overallLineLoad));
            element.add(number(u"LeastSpeakerLoad"_s, amplifier.lineControl->leastSpeakerLoad));
        }
    }
};

} // namespace

const Rules &amplifierRules()
{
    static const AmplifierRules rules;
    return rules;
}

} // namespace KindRules
