// Call points (Callpoint) and call points for people with limited mobility (AssistPanel): both call
// a queue of consoles and keep the document's records as they are.
#include "core/devices/device_table_model.h"
#include "core/devices/kind_rules.h"
#include "core/model/xml_text.h"

using namespace Qt::StringLiterals;
using namespace XmlText;
using Enums::DeviceType;

namespace KindRules {

namespace {

template<typename Record> bool applyRecord(const DeviceSettings &document, DeviceRecord &record)
{
    const auto *read = std::get_if<Record>(&document);
    if (!read)
        return false;
    record.settingsFor<Record>() = *read;
    return true;
}

// A queue without consoles leaves the Settings cell empty and warns once per run.
void markQueue(DeviceRecord &record, const QStringList &queue, QuickSetupRun &run)
{
    record.settingsFilled = !queue.isEmpty();
    if (queue.isEmpty() && run.warning.isEmpty())
        run.warning = QuickSetup::tr("Desk list is empty");
}

bool isConsoleOfWorkList(const RowCheck &row, const QString &mac)
{
    for (int other : row.table.rowsWithMac(mac)) {
        const DeviceType kind = row.table.kindOf(other);
        if ((kind == DeviceType::Desk || kind == DeviceType::Helm)
            && row.workListRows.contains(other))
            return true;
    }
    return false;
}

class CallpointRules final : public Rules
{
public:
    bool applyDocument(const DeviceSettings &document, DeviceType,
                       DeviceRecord &record) const override
    {
        return applyRecord<CallpointDevice>(document, record);
    }

    ConfigurationChecks::Result check(const RowCheck &row) const override
    {
        if (row.record.settingsOr<CallpointDevice>().consoleQueue.isEmpty())
            return row.failure(ConfigurationChecks::tr("Not selected target device for panel"), -1,
                               false);
        if (!row.record.settingsFilled)
            return row.notFilled();
        return {};
    }

    bool quickSetup(DeviceRecord &record, QuickSetupRun &run) const override
    {
        CallpointDevice &callpoint = record.settingsFor<CallpointDevice>();
        callpoint.hiddenCalls = true;
        callpoint.controlDevice = run.defaults.controllingDevice;
        if (callpoint.responseWaitTime < 1)
            callpoint.responseWaitTime = 30;
        if (callpoint.queueCallCycles < 1)
            callpoint.queueCallCycles = 1;
        callpoint.consoleQueue = run.consoleQueue;
        markQueue(record, run.consoleQueue, run);
        return true;
    }

    void write(const DeviceRecord &record, DeviceType, DeviceElement &element,
               const HashSecret &) const override
    {
        const CallpointDevice callpoint = record.settingsOr<CallpointDevice>();
        element.addIf(!callpoint.consoleQueue.isEmpty(),
                      quoted(u"DeskQueue"_s, list(callpoint.consoleQueue)));
        element.add(
                literal(u"WorkMode"_s, callpoint.workMode == 1 ? u"BlinkOnCall"_s : u"Normal"_s));
        element.addIf(!callpoint.controlDevice.isEmpty(),
                      literal(u"ControlDevice"_s, callpoint.controlDevice));
        element.addIf(callpoint.hiddenCalls, literal(u"HiddenCalls"_s, u"1"_s));
        element.addIf(callpoint.openOnFire, literal(u"OpenOnFire"_s, u"1"_s));
        element.addIf(callpoint.openOnCivdef, literal(u"OpenOnCivdef"_s, u"1"_s));
        element.add(number(u"ResponseWaitTime"_s, callpoint.responseWaitTime));
        element.add(number(u"QueueCallCycles"_s, callpoint.queueCallCycles));
    }
};

class AssistRules final : public Rules
{
public:
    bool applyDocument(const DeviceSettings &document, DeviceType,
                       DeviceRecord &record) const override
    {
        return applyRecord<AssistDevice>(document, record);
    }

    ConfigurationChecks::Result check(const RowCheck &row) const override
    {
        const AssistDevice assist = row.record.settingsOr<AssistDevice>();
        if (assist.consoleQueue.isEmpty())
            return row.failure(ConfigurationChecks::tr("Not selected target device for panel"),
                               DeviceTable::SettingsColumn);
        for (const QString &console : assist.consoleQueue) {
            if (!isConsoleOfWorkList(row, console))
                return row.failure(ConfigurationChecks::tr("Selected invalid Desk device"),
                                   DeviceTable::SettingsColumn);
        }
        if (!row.record.settingsFilled)
            return row.notFilled();
        return {};
    }

    bool quickSetup(DeviceRecord &record, QuickSetupRun &run) const override
    {
        AssistDevice &assist = record.settingsFor<AssistDevice>();
        assist.hiddenCalls = true;
        assist.externalButtonSpeaks = false; // the external button notifies, never calls
        assist.bannerMode = 2;
        assist.consoleQueue = run.consoleQueue;
        markQueue(record, run.consoleQueue, run);
        return true;
    }

    void write(const DeviceRecord &record, DeviceType, DeviceElement &element,
               const HashSecret &) const override
    {
        const AssistDevice assist = record.settingsOr<AssistDevice>();
        element.addIf(!assist.consoleQueue.isEmpty(),
                      quoted(u"DeskQueue"_s, list(assist.consoleQueue)));
        element.addIf(assist.hiddenCalls, literal(u"HiddenCalls"_s, u"1"_s));
        element.addIf(assist.externalButtonSpeaks, literal(u"ExtButMode"_s, u"Voice"_s));
        element.add(number(u"ResponseWaitTime"_s, assist.responseWaitTime));
        element.add(number(u"QueueCallCycles"_s, assist.queueCallCycles));
        element.addIf(assist.bannerMode == 1 || assist.bannerMode == 2,
                      literal(u"BannerMode"_s, assist.bannerMode == 1 ? u"Continue"_s : u"Off"_s));
    }
};

} // namespace

const Rules &callpointRules()
{
    static const CallpointRules rules;
    return rules;
}

const Rules &assistRules()
{
    static const AssistRules rules;
    return rules;
}

} // namespace KindRules
