// Line watch units (Sentinel): indicator modes, line checks, controlling device and relay openings.
#include "core/devices/device_table_model.h"
#include "core/devices/kind_rules.h"

#include "core/model/xml_text.h"

using namespace Qt::StringLiterals;
using namespace XmlText;
using Enums::DeviceType;
using Indicator = SentinelDevice::IndicatorMode;

namespace KindRules {

namespace {

// A mode that is neither Glow nor Blink is written as Off, so a new mode needs its own case here.
QString indicatorName(Indicator mode)
{
    switch (mode) {
    case Indicator::Glow:
        return u"Glow"_s;
    case Indicator::Blink:
        return u"Blink"_s;
    default:
        return u"Off"_s;
    }
}

// The row keeps the document's own SentinelDevice, so reading a document is a plain copy and only
// writing goes field by field. The class has no state: everything it changes is in the record or
// the run passed in.
class SentinelRules final : public Rules
{
public:
    bool applyDocument(const DeviceSettings &document, DeviceType,
                       DeviceRecord &record) const override
    {
        // Settings of another kind give a null pointer here, and the record is left untouched.
        const auto *sentinel = std::get_if<SentinelDevice>(&document);
        if (!sentinel)
            return false;
        record.settingsFor<SentinelDevice>() = *sentinel;
        return true;
    }

    bool quickSetup(DeviceRecord &record, QuickSetupRun &run) const override
    {
        // The record is edited in place. The fields not set below, such as the two link
        // deflections, Open1OnCivdef and Open2OnFire, stay as settingsFor() gives them.
        SentinelDevice &sentinel = record.settingsFor<SentinelDevice>();
        sentinel.standByMode1 = Indicator::Off;
        sentinel.activeMode1 = Indicator::Glow;
        sentinel.standByMode2 = Indicator::Glow;
        sentinel.activeMode2 = Indicator::Blink;
        sentinel.open1OnFire = true;
        sentinel.open2OnCivdef = true;
        // When the table has no controlling device, the one already in the record is kept rather
        // than emptied.
        if (!run.defaults.controllingDevice.isEmpty())
            sentinel.controlDevice = run.defaults.controllingDevice;
        record.settingsFilled = true;
        // True puts the row among the filled rows of the outcome.
        return true;
    }

    void write(const DeviceRecord &record, DeviceType, DeviceElement &element,
               const HashSecret &) const override
    {
        const SentinelDevice sentinel = record.settingsOr<SentinelDevice>();
        element.add(literal(u"StandByMode1"_s, indicatorName(sentinel.standByMode1)));
        element.add(literal(u"ActiveMode1"_s, indicatorName(sentinel.activeMode1)));
        element.add(literal(u"StandByMode2"_s, indicatorName(sentinel.standByMode2)));
        element.add(literal(u"ActiveMode2"_s, indicatorName(sentinel.activeMode2)));
        // A deflection is written only above 0: 15 gives an element, while 0 or -1 gives none.
        element.addIf(sentinel.link1Deflection > 0,
                      number(u"Link1Deflection"_s, sentinel.link1Deflection));
        element.addIf(sentinel.link2Deflection > 0,
                      number(u"Link2Deflection"_s, sentinel.link2Deflection));
        element.addIf(!sentinel.controlDevice.isEmpty(),
                      literal(u"ControlDevice"_s, sentinel.controlDevice));
        // A relay flag is written as "1" or left out, never as "0". After a quick setup of a new
        // row Open1OnFire and Open2OnCivdef are among the elements.
        element.addIf(sentinel.open1OnFire, literal(u"Open1OnFire"_s, u"1"_s));
        element.addIf(sentinel.open1OnCivdef, literal(u"Open1OnCivdef"_s, u"1"_s));
        element.addIf(sentinel.open2OnFire, literal(u"Open2OnFire"_s, u"1"_s));
        element.addIf(sentinel.open2OnCivdef, literal(u"Open2OnCivdef"_s, u"1"_s));
    }
};

} // namespace

const Rules &sentinelRules()
{
    // Built at the first call and kept until the program ends, so the returned reference can be
    // held.
    static const SentinelRules rules;
    return rules;
}

} // namespace KindRules
