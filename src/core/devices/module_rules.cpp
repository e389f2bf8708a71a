// Evacuation modules (Evac) and remote evacuation modules (Outpost): ten inputs (eight alarm
// inputs, the personnel notification and the common message), relay inversion, and for an Outpost
// its pairs of inputs, the notifications it sends other Outposts and its ISS reactions.
#include "core/devices/device_table_model.h"
#include "core/devices/kind_rules.h"
#include "core/devices/module_editing.h"
#include "core/model/xml_text.h"

#include <functional>

using namespace Qt::StringLiterals;
using namespace XmlText;
using Enums::DeviceType;

namespace KindRules {

namespace {

constexpr int testNotificationDelay = 5;

// The number counts from 1 while the entry constants count from 0: 1 to 8 give "1.mp3" to "8.mp3",
// 9 gives "personal.mp3" and 10 gives "common.mp3".
QString outpostTestFile(const QString &base, int number)
{
    if (number - 1 == ModuleEditing::personalEntry)
        return u"%1/Outpost/personal.mp3"_s.arg(base);
    if (number - 1 == ModuleEditing::commonMessageEntry)
        return u"%1/Outpost/common.mp3"_s.arg(base);
    return u"%1/Outpost/%2.mp3"_s.arg(base, QString::number(number));
}

void invertFlags(const ModuleSettings &module, DeviceElement &element)
{
    const auto flag = [](bool on) {
        return on ? u"True"_s : u"False"_s;
    };
    // Both flags are written whatever their value, "False" included. Each begins with a space
    // because it is appended to what afterTag already holds.
    element.afterTag += u' ' + literal(u"InvertFaultRelayFlag"_s, flag(module.invertFaultRelay))
            + u' ' + literal(u"InvertFireRelayFlag"_s, flag(module.invertFireRelay));
}

// The module form of the inputs. Of an Outpost's pair that names each other, the second is written
// only for its amplifiers.
void moduleInputs(const QList<ConfAlarmInput> &inputs, bool isOutpost, DeviceElement &element)
{
    for (int i = 0; i < inputs.size(); ++i) {
        const AlarmInputSettings &input = inputs.at(i).settings;
        const int d = input.duplicateInput;
        // Only the first eight inputs of an Outpost can be paired. A partner of -1, the input
        // itself or one beyond the eighth counts as no pair, and so does whatever partner an
        // Evac's input holds.
        const bool validPair = isOutpost && i < 8 && d >= 0 && d < 8 && d != i;
        if (validPair) {
            // If 2 and 5 name each other, 2 is written with partner 5, and 5 only when it has
            // amplifiers, then with -1 as its partner. If 5 names 2 but 2 does not name 5, then 5
            // is written with partner 2. The size is tested first because a short list may not
            // reach the partner.
            const bool namedBack = d < inputs.size() && inputs.at(d).settings.duplicateInput == i;
            if (namedBack && i > d) {
                if (!input.boosters.isEmpty())
                    element.children += inputLine(i, commonInputAttributes(inputs.at(i), -1, true));
            } else {
                element.children += inputLine(i, commonInputAttributes(inputs.at(i), d, true));
            }
            continue;
        }
        // An unpaired input without amplifiers is left out, except the personnel notification at
        // index 8, for which a duration above 0 is enough. Left-out inputs leave gaps, so the line
        // is built from the index i and not from a running count.
        if (!input.boosters.isEmpty() || (i == 8 && input.duration > 0))
            element.children += inputLine(i, commonInputAttributes(inputs.at(i), -1, true));
    }
}

// What the Evac and the Outpost share: a row is filled once it has inputs, and the test form
// plays the numbered files of the Outpost folder on every input.
class EvacuationModuleRules : public Rules
{
public:
    ConfigurationChecks::Result check(const RowCheck &row) const override
    {
        // Goes by the input list and not by settingsFilled.
        return row.record.settingsOr<ModuleSettings>().inputs.isEmpty()
                ? row.notFilled()
                : ConfigurationChecks::Result();
    }

protected:
    // Replaces the whole input list by the test form. The present inputs are passed in as the
    // starting point, and the kind decides how many there are.
    static void setTestInputs(ModuleSettings &module, DeviceType kind, const QuickSetupRun &run)
    {
        const QString base = run.autofillPath;
        module.inputs = testInputs(module.inputs, inputCountOf(kind), run.defaults.amplifiers,
                                   [&base](int number) { return outpostTestFile(base, number); });
    }
};

// The Evac has a work mode and microphone devices in its document, and none of the Outpost's
// pairs, notifications or ISS reactions.
class EvacRules final : public EvacuationModuleRules
{
public:
    bool applyDocument(const DeviceSettings &document, DeviceType,
                       DeviceRecord &record) const override
    {
        // A document of another kind is turned down before settingsFor() is called, so the record
        // stays as it was.
        const auto *evac = std::get_if<EvacDevice>(&document);
        if (!evac)
            return false;
        // The fields assigned here are replaced; those the Evac's document does not supply, such
        // as the ISS integration, are not touched.
        ModuleSettings &module = record.settingsFor<ModuleSettings>();
        module.inputs = editingInputs(*evac, false);
        module.workMode = evac->workMode;
        module.microphoneDevices = evac->microphoneDevices;
        module.invertFaultRelay = evac->invertFaultRelay;
        module.invertFireRelay = evac->invertFireRelay;
        return true;
    }

    bool quickSetup(DeviceRecord &record, QuickSetupRun &run) const override
    {
        // Only the test form is handled here. For any other run the record is left alone and false
        // is returned.
        if (!run.testForm)
            return false;
        setTestInputs(record.settingsFor<ModuleSettings>(), DeviceType::Evac, run);
        record.settingsFilled = true;
        return true;
    }

    void write(const DeviceRecord &record, DeviceType, DeviceElement &element,
               const HashSecret &) const override
    {
        const ModuleSettings module = record.settingsOr<ModuleSettings>();
        element.add(quoted(u"Mode"_s, workModeName(module.workMode)));
        element.addIf(!module.microphoneDevices.isEmpty(),
                      quoted(u"MicrophoneDevices"_s, list(module.microphoneDevices)));
        invertFlags(module, element);
        // Set whether or not moduleInputs() then finds an input worth writing.
        element.hasChildren = true;
        moduleInputs(module.inputs, false, element);
    }
};

// The text of a reaction's message, from the list entry that names the reaction.
QString reactionText(const QList<OutpostDevice::ReactionText> &texts, int reaction)
{
    // An entry can name several reactions: one naming 0 and 2 gives both the same text. If two
    // entries name the same reaction the first one wins, and if none does the text is empty.
    for (const OutpostDevice::ReactionText &entry : texts) {
        if (entry.reactions.contains(reaction))
            return entry.text;
    }
    return {};
}

QList<ConfIssIntegrationData> editingReactions(const OutpostDevice &outpost)
{
    QList<ConfIssIntegrationData> reactions;
    // The index is what the text entries refer to, so the reactions must be walked in the order of
    // the document and none may be skipped before its texts are looked up.
    for (int i = 0; i < outpost.issReactions.size(); ++i) {
        const OutpostDevice::IssReaction &read = outpost.issReactions.at(i);
        ConfIssIntegrationData reaction;
        reaction.camId = read.camId;
        reaction.detectorType = read.detectorType;
        reaction.zones = read.amplifiers;
        reaction.zoneType = read.zoneType;
        reaction.personnelType = read.personnelType;
        // A file stays on the device; a text comes back from the document.
        reaction.zonePreserve = read.zoneType == ReactionType::File;
        reaction.personnelPreserve = read.personnelType == ReactionType::File;
        if (read.zoneType == ReactionType::Text)
            reaction.zoneString = reactionText(outpost.zoneTexts, i);
        if (read.personnelType == ReactionType::Text)
            reaction.personnelString = reactionText(outpost.personnelTexts, i);
        reactions.append(reaction);
    }
    return reactions;
}

void outpostChildren(const ModuleSettings &outpost, DeviceElement &element)
{
    QString &out = element.children;
    for (const OutpostRemoteData &notification : outpost.remoteNotifications) {
        out += u"      <RemoteNotify "_s + literal(u"Outpost"_s, notification.targetMac) + u' '
                + number(u"Delay"_s, notification.delay);
        // Only a text goes into the document. A notification with any other message is written
        // with its target and delay alone, and applyDocument() reads one without text back as no
        // message to set.
        if (notification.message.kind == ReactionType::Text)
            out += u' ' + literal(u"Text"_s, notification.message.string);
        out += u"/>\n"_s;
    }

    const IssIntegration &iss = outpost.iss;
    // The integration needs both a server and at least one reaction; with either missing none of
    // it is written. This leaves the function, so any child that does not depend on the
    // integration has to be added above.
    if (iss.reactions.isEmpty() || iss.serverAddress.isNull())
        return;
    out += u"      <Integration Type=\"Iss\" "_s
            + literal(u"ServerAddress"_s, iss.serverAddress.toString()) + u">\n"_s;
    for (const ConfIssIntegrationData &reaction : iss.reactions) {
        out += u"         <IssReaction "_s + number(u"CamId"_s, reaction.camId) + u' '
                + literal(u"Event"_s, Iss::detectorKey(reaction.detectorType));
        if (reaction.zoneType == ReactionType::File || reaction.zoneType == ReactionType::Text)
            out += u' '
                    + literal(u"NotifyZones"_s,
                              reaction.zoneType == ReactionType::File ? u"File"_s : u"Text"_s);
        // A File reaction gets NotifyZones="File" and its amplifiers, a Text reaction also its
        // text unless that is empty, and None gets none of these attributes.
        if (reaction.zoneType != ReactionType::None) {
            out += u' ' + literal(u"Boosters"_s, list(reaction.zones));
            if (reaction.zoneType == ReactionType::Text && !reaction.zoneString.isEmpty())
                out += u' ' + literal(u"ZoneText"_s, reaction.zoneString);
        }
        if (reaction.personnelType == ReactionType::Text)
            out += u' ' + literal(u"NotifyPersonnel"_s, u"Text"_s);
        else if (reaction.personnelType == ReactionType::VoiceOver)
            out += u' ' + literal(u"NotifyPersonnel"_s, u"Voiceover"_s);
        else if (reaction.personnelType == ReactionType::File)
            out += u' ' + literal(u"NotifyPersonnel"_s, u"File"_s);
        // The kind and the text are separate attributes: with an empty text NotifyPersonnel="Text"
        // still stands, but PersonnelText is left out.
        if (reaction.personnelType == ReactionType::Text && !reaction.personnelString.isEmpty())
            out += u' ' + literal(u"PersonnelText"_s, reaction.personnelString);
        out += u"/>\n"_s;
    }
    out += u"      </Integration>\n"_s;
}

// The Outpost adds to the shared inputs its pairs, alert devices, notifications to other Outposts
// and ISS reactions; its element carries no work mode.
class OutpostRules final : public EvacuationModuleRules
{
public:
    bool applyDocument(const DeviceSettings &document, DeviceType,
                       DeviceRecord &record) const override
    {
        const auto *outpost = std::get_if<OutpostDevice>(&document);
        if (!outpost)
            return false;
        ModuleSettings &module = record.settingsFor<ModuleSettings>();
        module.inputs = editingInputs(*outpost, false);
        // The document's notifications are appended one by one below, so without this, applying a
        // document to a filled row would add them to the old ones.
        module.remoteNotifications.clear();
        for (const OutpostDevice::RemoteNotification &read : outpost->remoteNotifications) {
            // A text comes back as the text; a file stays on the module that plays it.
            module.remoteNotifications.append(
                    {read.mac, read.delay,
                     read.hasText ? AlarmMessage{ReactionType::Text, read.text, false}
                                  : AlarmMessage{ReactionType::None, QString(), true}});
        }
        module.invertFaultRelay = outpost->invertFaultRelay;
        module.invertFireRelay = outpost->invertFireRelay;
        module.alertDevices = outpost->alertDevices;
        module.iss.serverAddress = outpost->issServer;
        // Replaced as a whole: a document without reactions empties the row's list.
        module.iss.reactions = editingReactions(*outpost);
        return true;
    }

    bool quickSetup(DeviceRecord &record, QuickSetupRun &run) const override
    {
        if (!run.testForm)
            return false;
        ModuleSettings &module = record.settingsFor<ModuleSettings>();
        setTestInputs(module, DeviceType::Outpost, run);
        const QString base = run.autofillPath;
        // The common message belongs to the run and not to this row. The first Outpost that finds
        // it empty fills it; later ones, and a run that already has a message, leave it as it is.
        if (run.defaults.severalOutposts && run.common.message.string.isEmpty()) {
            run.common.message.kind = ReactionType::File;
            run.common.message.string = u"%1/Outpost/global.mp3"_s.arg(base);
            run.common.severalOutposts = true;
        }
        // One numbered text notification to every other Outpost of the table.
        const int from = int(run.outpostRows.indexOf(run.row)) + 1;
        module.remoteNotifications.clear();
        for (int i = 0; i < run.outpostRows.size(); ++i) {
            const int other = run.outpostRows.at(i);
            // The row's own place is skipped but still counted. With Outposts in rows 3, 5 and 8,
            // row 5 is number 2 and writes the texts for 2 to 1 and 2 to 3.
            if (other == run.row)
                continue;
            OutpostRemoteData notification;
            // The MAC is copied as it is now. When that Outpost is replaced later,
            // replaceMacReferences() has to move this target to the new one.
            notification.targetMac = run.table.record(other).mac;
            notification.delay = testNotificationDelay;
            notification.message.kind = ReactionType::Text;
            notification.message.string = QuickSetup::testNotificationText(from, i + 1);
            module.remoteNotifications.append(notification);
        }
        record.settingsFilled = true;
        return true;
    }

    void write(const DeviceRecord &record, DeviceType, DeviceElement &element,
               const HashSecret &) const override
    {
        const ModuleSettings module = record.settingsOr<ModuleSettings>();
        element.addIf(!module.alertDevices.isEmpty(),
                      quoted(u"AlertDevices"_s, list(module.alertDevices)));
        invertFlags(module, element);
        element.hasChildren = true;
        // Inputs and the other children are appended to the same text, so the order of these two
        // calls is their order in the document.
        moduleInputs(module.inputs, true, element);
        outpostChildren(module, element);
    }
};

} // namespace

const Rules &evacRules()
{
    // Built on the first call and kept until the program ends, so the reference stays valid for
    // callers. One object serves every row because the rules hold no data of their own; what they
    // work on comes in as arguments.
    static const EvacRules rules;
    return rules;
}

const Rules &outpostRules()
{
    static const OutpostRules rules;
    return rules;
}

} // namespace KindRules
