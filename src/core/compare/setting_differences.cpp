/*
 * Finds where the settings a device holds differ from those the site would give it, and adds the
 * differences to a DifferenceList, each with a shown name and an untranslated key.
 * SettingDifferences::compare picks a comparer by the record type inside the variant; the kinds
 * with alarm inputs share compareInputs, and most of those share compareMessages as well. The
 * scope set on the list ties entries to one input, notification or reaction, and must be cleared
 * before entries of the whole device follow. The content of files is left to an AlarmFileJudge,
 * which is asked by file place.
 */
#include "core/compare/setting_differences.h"

#include "core/devices/row_settings.h"
#include "core/iss/attachment_slots.h"

#include <QFileInfo>
#include <QSet>

using namespace Qt::StringLiterals;
using Enums::DeviceType;

namespace {

// The index in the key counts from 0 while the shown name counts from 1: index 3 gives the key
// "Input[3]" and, for an ordinary input, the name "Input4".
QString indexKey(const QString &name, int index)
{
    return u"%1[%2]"_s.arg(name).arg(index);
}

// An alarm message as a device reads it back from its element: a text, a file (an input with
// amplifiers, or the common message's entry) or none.
struct Message
{
    // None is also the default kind, so a Message built from nothing equals "no message".
    enum class Kind { None, File, Text };
    Kind kind = Kind::None;
    QString text;
    bool operator==(const Message &) const = default;
};

// The order of the checks decides: a text wins over amplifiers. An input with the text "Leave" and
// two amplifiers is Text when withText is true, but File when it is false, because the element of
// such a kind does not carry the text.
Message messageOf(const AlarmInputSettings &input, int index, bool withText)
{
    if (withText && !input.text.isEmpty())
        return {Message::Kind::Text, input.text};
    // Index 9 is the entry of the common message, which counts as a file even with no amplifiers
    // of its own.
    if (!input.boosters.isEmpty() || index == 9)
        return {Message::Kind::File, {}};
    return {};
}

// The caller works out fileValue beforehand for its side; it is used for a File message and
// ignored for the other two.
QString messageValue(const Message &message, const QString &fileValue)
{
    switch (message.kind) {
    case Message::Kind::None:
        return DifferenceList::none();
    case Message::Kind::Text:
        return SettingDifferences::tr("text %1").arg(DifferenceList::quoted(message.text));
    case Message::Kind::File:
        return fileValue;
    }
    // The switch covers all three kinds, so this is reached just for a value outside the enum.
    return {};
}

// Which fields the inputs of a kind carry in its element.
struct InputForm
{
    bool console = false; // Desk, Helm: relay, line input audio, auto off
    bool duration = false;
    // Whether checkPpkp takes part in the comparison.
    bool lineCheck = false;
    int pairing = 0; // inputs below this take part in pairing
    bool message = false; // its message is judged here (the files of its own inputs)
    bool text = false; // the element carries its text
};

// The values are matched to the fields of InputForm by position, so a field added in the middle
// shifts all that follow. For Outpost the row reads: no console fields, duration, line check,
// pairing for indexes 0 to 7, messages judged, text carried.
InputForm inputFormOf(DeviceType kind)
{
    switch (kind) {
    case DeviceType::Desk:
    case DeviceType::Helm:
        return {true, false, false, 0, true, false};
    case DeviceType::Evac:
        return {false, true, false, 0, true, true};
    case DeviceType::Outpost:
        return {false, true, true, 8, true, true};
    case DeviceType::Expander:
        // Pairing covers indexes 0 to 11. No message is judged, so the files of an expander's
        // inputs have to come in by their own "expander/..." places, which fileSettingName puts
        // into words.
        return {false, true, true, 12, false, false};
    default:
        // For a kind not listed, compareInputs would still compare the zones, but none of the
        // optional fields.
        return {};
    }
}

// Expanders are kept out of the two special cases because their indexes 8 and 9 are ordinary
// inputs: index 8 is "Personnel zones" for an Evac and "High priority zones" for an Expander.
QString zonesName(DeviceType kind, int index)
{
    if (kind == DeviceType::Desk || kind == DeviceType::Helm)
        return SettingDifferences::tr("Zones");
    if (kind != DeviceType::Expander && index == 8)
        return SettingDifferences::tr("Personnel zones");
    if (kind != DeviceType::Expander && index == 9)
        return SettingDifferences::tr("All zones");
    return SettingDifferences::tr("High priority zones");
}

// A negative index means no pairing; 0 is a real pair, the first input.
QString pairName(DeviceType kind, int pair)
{
    return pair < 0 ? SettingDifferences::tr("Not used")
                    : SettingDifferences::inputName(kind, pair);
}

// Inputs are matched by position, not by content, so an input moved to another index shows up as a
// change at both places.
void compareInputs(DeviceType kind, const QList<AlarmInputSettings> &device,
                   const QList<AlarmInputSettings> &site, DifferenceList &out)
{
    const InputForm form = inputFormOf(kind);
    // The longer list sets the count, and value() gives a default record past the end of the
    // shorter one. With 8 inputs held and 10 sent, indexes 8 and 9 are compared with defaults
    // instead of being skipped.
    const qsizetype count = std::max(device.size(), site.size());
    for (int i = 0; i < count; ++i) {
        const AlarmInputSettings held = device.value(i);
        const AlarmInputSettings sent = site.value(i);
        // Whole records are compared first. One that differs just in a field its form leaves out
        // gets a scope but no entry; the text of an Evac input, for example, is left to
        // compareMessages.
        if (held == sent)
            continue;
        out.setScope(SettingDifferences::inputName(kind, i), indexKey(u"Input"_s, i));
        out.devices(zonesName(kind, i), u"Boosters"_s, held.boosters, sent.boosters, false);
        if (form.duration)
            out.number(SettingDifferences::tr("Playing duration (seconds)"), u"PlayingDuration"_s,
                       held.duration, sent.duration);
        if (form.lineCheck)
            out.flag(SettingDifferences::tr("Line check"), u"Ppkp"_s, held.checkPpkp,
                     sent.checkPpkp);
        // With a limit of 8, index 7 is compared and index 8 is not. A pair is shown by the name
        // of the input it points to, so it reads like the scope names.
        if (i < form.pairing && held.duplicateInput != sent.duplicateInput)
            out.value(SettingDifferences::tr("Dublicate to"), u"DuplicateInput"_s,
                      pairName(kind, held.duplicateInput), pairName(kind, sent.duplicateInput));
        if (form.console) {
            out.flag(SettingDifferences::tr("Use line input audio"), u"UseLineInputAudio"_s,
                     held.useLineInputAudio, sent.useLineInputAudio);
            out.flag(SettingDifferences::tr("Use panel relay"), u"UseCallpointRelay"_s,
                     held.useCallpointRelay, sent.useCallpointRelay);
            // The place of a name in the list is the relayMode it stands for: 0 is "Normal", 1 is
            // "Timer". Reordering the names would mislabel the values.
            const QStringList relayModes{SettingDifferences::tr("Normal"),
                                         SettingDifferences::tr("Timer")};
            out.choice(SettingDifferences::tr("Relay mode"), u"RelayMode"_s, held.relayMode,
                       sent.relayMode, relayModes);
            out.number(SettingDifferences::tr("Relay timer (sec.)"), u"RelayTimerSec"_s,
                       held.relayTimerSec, sent.relayTimerSec);
            out.deviceRef(SettingDifferences::tr("Relay panel"), u"RelayCallpointMac"_s,
                          held.relayCallpointMac, sent.relayCallpointMac);
            out.flag(SettingDifferences::tr("Auto off streaming"), u"AutoOff"_s, held.autoOff,
                     sent.autoOff);
        }
    }
    // Without this, what the caller adds next, such as the response wait time of a console, would
    // be filed under the last input that differed.
    out.setScope({}, {});
}

// The messages of the inputs, whose files the element does not carry: a change of message, or
// of the file where both are files.
void compareMessages(DeviceType kind, const QList<AlarmInputSettings> &device,
                     const QList<AlarmInputSettings> &site, const AlarmFileJudge &files,
                     DifferenceList &out)
{
    const InputForm form = inputFormOf(kind);
    // Kinds whose messages are not judged here stop before the judge is asked anything.
    if (!form.message)
        return;
    const qsizetype count = std::max(device.size(), site.size());
    for (int i = 0; i < count; ++i) {
        // Both sides are read with the same withText, so a text the element cannot carry does not
        // count as a difference on either side.
        const Message held = messageOf(device.value(i), i, form.text);
        const Message sent = messageOf(site.value(i), i, form.text);
        // This is the "input/N" place. SiteComparison skips places with that prefix in its own
        // pass over the files, so an input file that is not judged here is not judged at all.
        const QString slot = AttachmentSlots::input(i);
        out.setScope(SettingDifferences::inputName(kind, i), indexKey(u"Input"_s, i));
        const QString setting = SettingDifferences::tr("Alarm message");
        // With a file on both sides the kinds are equal and just the files can differ. The judge
        // answers with the two values to show, or with nothing, and then no entry is added.
        if (held.kind == Message::Kind::File && sent.kind == Message::Kind::File) {
            if (const auto judged = files.judge(slot))
                out.value(setting, u"File"_s, judged->device, judged->site);
        } else if (held != sent) {
            // Reached when the kinds differ or when two texts differ. If the device holds the text
            // "Leave" and the site sends a file, the entry shows the quoted text against the
            // judge's value for the site's file.
            out.value(setting, u"Message"_s, messageValue(held, files.deviceValue(slot)),
                      messageValue(sent, files.siteValue(slot)));
        }
    }
    out.setScope({}, {});
}

// Desk and Helm share the DeskDevice record. Its reset code is not compared here: it is a secret,
// and SiteComparison judges it along with the other secrets.
void compareConsole(DeviceType kind, const DeskDevice &device, const DeskDevice &site,
                    const AlarmFileJudge &files, DifferenceList &out)
{
    compareInputs(kind, device.inputs, site.inputs, out);
    compareMessages(kind, device.inputs, site.inputs, files, out);
    out.number(SettingDifferences::tr("Response wait time"), u"ResponseWaitTime"_s,
               device.responseWaitTime, site.responseWaitTime);
}

// The names stand in the order of the workMode values, since the enum is cast to an int and used
// as a position: 0 is "Normal", 1 and 2 are the two reset modes.
QStringList workModeNames()
{
    return {SettingDifferences::tr("Normal"), SettingDifferences::tr("Reset on button press"),
            SettingDifferences::tr("Reset on input open")};
}

// The inputs are walked twice, first for their settings and then for their messages, so a message
// entry comes after the settings entries of all inputs.
void compareEvac(const EvacDevice &device, const EvacDevice &site, const AlarmFileJudge &files,
                 DifferenceList &out)
{
    compareInputs(DeviceType::Evac, device.inputs, site.inputs, out);
    compareMessages(DeviceType::Evac, device.inputs, site.inputs, files, out);
    out.choice(SettingDifferences::tr("Reset mode"), u"Mode"_s, static_cast<int>(device.workMode),
               static_cast<int>(site.workMode), workModeNames());
    out.devices(SettingDifferences::tr("Microphone devices"), u"MicrophoneDevices"_s,
                device.microphoneDevices, site.microphoneDevices, false);
    out.flag(SettingDifferences::tr("Inversion of the fault relay"), u"InvertFaultRelayFlag"_s,
             device.invertFaultRelay, site.invertFaultRelay);
    out.flag(SettingDifferences::tr("Inversion of the fire relay"), u"InvertFireRelayFlag"_s,
             device.invertFireRelay, site.invertFireRelay);
}

// Civdef uses the same EvacDevice record as Evac but other fields of it. Its inputs, work mode and
// relay flags are not looked at here.
void compareCivdef(const EvacDevice &device, const EvacDevice &site, DifferenceList &out)
{
    // The document names the file by the path it had on the computer that sent it; what counts
    // is the file's name and its content (the file place "civdef").
    const auto fileName = [](const QString &path) {
        // Cutting the folder keeps a file from differing by its location alone:
        // "/home/a/siren.wav" and "/srv/siren.wav" both become "siren.wav". An empty path is
        // handled first so that it reads as none and not as an empty name.
        return path.isEmpty() ? DifferenceList::none() : QFileInfo(path).fileName();
    };
    out.value(SettingDifferences::tr("Alarm file"), u"AlarmFile"_s, fileName(device.alarmFile),
              fileName(site.alarmFile));
    out.devices(SettingDifferences::tr("Launch devices"), u"LaunchDevices"_s, device.launchDevices,
                site.launchDevices, false);
    out.devices(SettingDifferences::tr("Microphone devices"), u"MicrophoneDevices"_s,
                device.microphoneDevices, site.microphoneDevices, false);
    out.devices(SettingDifferences::tr("Alert devices"), u"AlertDevices"_s, device.alertDevices,
                site.alertDevices, false);
}

// The hasText flag decides, not the text: a notification flagged as having a text that is empty is
// shown as an empty quoted text, not as "no text".
QString notificationText(const OutpostDevice::RemoteNotification &notification)
{
    return notification.hasText
            ? SettingDifferences::tr("text %1").arg(DifferenceList::quoted(notification.text))
            : SettingDifferences::tr("no text");
}

// Notifications are matched by the MAC of their target, so their order has no effect. A target on
// one side alone goes to the added or removed list; a target on both sides is compared field by
// field.
void compareRemoteNotifications(const OutpostDevice &device, const OutpostDevice &site,
                                DifferenceList &out)
{
    QHash<QString, OutpostDevice::RemoteNotification> held;
    // insert() replaces an earlier entry, so if the device lists a MAC twice, the last one is
    // compared.
    for (const auto &notification : device.remoteNotifications)
        held.insert(notification.mac, notification);
    QSet<QString> sentTargets;
    QStringList added;
    for (const auto &sent : site.remoteNotifications) {
        sentTargets.insert(sent.mac);
        const auto found = held.constFind(sent.mac);
        const QString target = out.deviceName(sent.mac);
        if (found == held.cend()) {
            added.append(SettingDifferences::tr("%1 (delay %2 s)").arg(target).arg(sent.delay));
            // A new target is told as a whole, with its delay, and gets no scope or field entries.
            continue;
        }
        out.setScope(SettingDifferences::tr("Remote notification to %1").arg(target),
                     u"RemoteNotify[%1]"_s.arg(sent.mac));
        out.number(SettingDifferences::tr("Delay, s"), u"Delay"_s, found->delay, sent.delay);
        if (found->hasText != sent.hasText || found->text != sent.text)
            out.value(SettingDifferences::tr("Reaction"), u"Text"_s, notificationText(*found),
                      notificationText(sent));
        out.setScope({}, {});
    }
    QStringList removed;
    // The device's list is walked, not the hash, so the removed targets keep the order in which
    // the device holds them.
    for (const auto &notification : device.remoteNotifications) {
        if (!sentTargets.contains(notification.mac))
            removed.append(out.deviceName(notification.mac));
    }
    out.entries(SettingDifferences::tr("Remote notifications"), u"RemoteNotify"_s, added, removed);

    // What the module knows of the notifications other Outposts send it.
    QStringList senders = device.remoteTexts.keys() + site.remoteTexts.keys();
    // A sender known to both sides is in the joined list twice and would be reported twice. With A
    // and B held and B and C sent, A, B and C remain, once each.
    senders.removeDuplicates();
    for (const QString &sender : std::as_const(senders)) {
        out.setScope(SettingDifferences::tr("Notification from %1").arg(out.deviceName(sender)),
                     u"RemoteText[%1]"_s.arg(sender));
        // value() gives an empty string for an unknown sender, so a text told by one side alone is
        // compared with an empty one.
        out.text(SettingDifferences::tr("Text"), u"Text"_s, device.remoteTexts.value(sender),
                 site.remoteTexts.value(sender));
        out.setScope({}, {});
    }
}

// The text is used for the Text kind alone, so callers may pass what reactionText found, even if
// that is empty, for any kind.
QString reactionKindText(ReactionType kind, const QString &text)
{
    switch (kind) {
    case ReactionType::None:
        return DifferenceList::none();
    case ReactionType::File:
        return SettingDifferences::tr("file");
    case ReactionType::Text:
        return SettingDifferences::tr("text %1").arg(DifferenceList::quoted(text));
    case ReactionType::VoiceOver:
        return SettingDifferences::tr("voiceover");
    }
    return {};
}

// Each entry carries one text and the positions of the reactions that share it. With "Leave" for 0
// and 2 and "Wait" for 1, reaction 2 gives "Leave". The first match wins, and a reaction named
// nowhere gives an empty text.
QString reactionText(const QList<OutpostDevice::ReactionText> &texts, int reaction)
{
    for (const OutpostDevice::ReactionText &text : texts) {
        if (text.reactions.contains(reaction))
            return text.text;
    }
    return {};
}

// Serves both the reactions compared here and their file places in fileSettingName, so that a
// reaction reads the same in both.
QString reactionName(qint32 camId, Iss::DetectorType detector)
{
    return SettingDifferences::tr("ISS · Id: %1, %2")
            .arg(camId)
            .arg(Iss::detectorDisplayText(detector));
}

// Reactions are matched by camera and detector together, so one camera may have several, one for
// each detector. As with remote notifications, what one side lacks is listed as added or removed,
// and the rest is compared inside a scope.
void compareIss(const OutpostDevice &device, const OutpostDevice &site, DifferenceList &out)
{
    const auto addressText = [](const QHostAddress &address) {
        return address.isNull() ? DifferenceList::none() : address.toString();
    };
    out.value(SettingDifferences::tr("ISS server address"), u"Integration.ServerAddress"_s,
              addressText(device.issServer), addressText(site.issServer));
    using Key = std::pair<qint32, int>;
    // The detector is cast to an int so that the pair consists of plain integers, which can be
    // hashed and compared as a key.
    const auto keyOf = [](const OutpostDevice::IssReaction &reaction) {
        return Key{reaction.camId, static_cast<int>(reaction.detectorType)};
    };
    // Positions are kept instead of records because the zone and personnel texts refer to a
    // reaction by its position in the list.
    QHash<Key, int> held;
    for (int i = 0; i < device.issReactions.size(); ++i)
        held.insert(keyOf(device.issReactions.at(i)), i);
    QSet<Key> sentKeys;
    QStringList added;
    for (int i = 0; i < site.issReactions.size(); ++i) {
        const OutpostDevice::IssReaction &sent = site.issReactions.at(i);
        sentKeys.insert(keyOf(sent));
        const QString name = reactionName(sent.camId, sent.detectorType);
        const auto found = held.constFind(keyOf(sent));
        if (found == held.cend()) {
            added.append(name);
            continue;
        }
        const OutpostDevice::IssReaction &had = device.issReactions.at(*found);
        out.setScope(
                name,
                u"IssReaction[%1/%2]"_s.arg(sent.camId).arg(Iss::detectorKey(sent.detectorType)));
        out.devices(SettingDifferences::tr("Zones"), u"Boosters"_s, had.amplifiers, sent.amplifiers,
                    false);
        // Each side looks up its text by its own position. If a reaction stands at 0 on the device
        // and at 2 in the site, using one position for both would fetch another reaction's text.
        out.value(SettingDifferences::tr("Zone message"), u"NotifyZones"_s,
                  reactionKindText(had.zoneType, reactionText(device.zoneTexts, *found)),
                  reactionKindText(sent.zoneType, reactionText(site.zoneTexts, i)));
        out.value(SettingDifferences::tr("Personnel message"), u"NotifyPersonnel"_s,
                  reactionKindText(had.personnelType, reactionText(device.personnelTexts, *found)),
                  reactionKindText(sent.personnelType, reactionText(site.personnelTexts, i)));
        // Cleared in each pass, so the list of added and removed reactions below stands outside
        // any single reaction.
        out.setScope({}, {});
    }
    QStringList removed;
    for (const OutpostDevice::IssReaction &reaction : device.issReactions) {
        if (!sentKeys.contains(keyOf(reaction)))
            removed.append(reactionName(reaction.camId, reaction.detectorType));
    }
    out.entries(SettingDifferences::tr("ISS reactions"), u"IssReaction"_s, added, removed);
}

// The inputs come first, then the settings of the module itself, then the two parts matched by
// key, which set and clear scopes of their own.
void compareOutpost(const OutpostDevice &device, const OutpostDevice &site,
                    const AlarmFileJudge &files, DifferenceList &out)
{
    compareInputs(DeviceType::Outpost, device.inputs, site.inputs, out);
    compareMessages(DeviceType::Outpost, device.inputs, site.inputs, files, out);
    out.devices(SettingDifferences::tr("Civdef notify targets"), u"AlertDevices"_s,
                device.alertDevices, site.alertDevices, false);
    out.flag(SettingDifferences::tr("Inversion of the fault relay"), u"InvertFaultRelayFlag"_s,
             device.invertFaultRelay, site.invertFaultRelay);
    out.flag(SettingDifferences::tr("Inversion of the fire relay"), u"InvertFireRelayFlag"_s,
             device.invertFireRelay, site.invertFireRelay);
    compareRemoteNotifications(device, site, out);
    compareIss(device, site, out);
}

// No file judge is needed: the form of an Expander judges no messages from the element.
void compareExpander(const ExpanderDevice &device, const ExpanderDevice &site, DifferenceList &out)
{
    out.deviceRef(SettingDifferences::tr("Target"), u"Target"_s, device.target, site.target);
    compareInputs(DeviceType::Expander, device.inputs, site.inputs, out);
}

// Anything below 1 counts as switched off, so 0 and -1 read the same and make no difference, while
// 15 reads "15 %".
QString deflectionText(int percent)
{
    return percent < 1 ? DifferenceList::onOff(false) : SettingDifferences::tr("%1 %").arg(percent);
}

// Just a negative load reads as off; 0 would be shown as "0 W".
QString loadText(int watts)
{
    return watts < 0 ? DifferenceList::onOff(false) : SettingDifferences::tr("%1 W").arg(watts);
}

// Also takes BoosterXDevice records, for the part they share with the plain amplifiers. The
// deflection is compared just for kinds whose line class uses it; for others the field is left
// out, whatever it holds.
void compareAmplifier(DeviceType kind, const BoosterDevice &device, const BoosterDevice &site,
                      DifferenceList &out)
{
    out.number(SettingDifferences::tr("Minimal priority"), u"MinPriority"_s, device.minPriority,
               site.minPriority);
    if (amplifierLineClass(kind) == Enums::AmplifierLineClass::LinkDeflection)
        out.value(SettingDifferences::tr("Link test required · Deflection (percents)"),
                  u"LinkDeflection"_s, deflectionText(device.linkDeflection),
                  deflectionText(site.linkDeflection));
}

// Line control is on only with both limits in their ranges, as a read-back takes them.
LineControl lineControlOf(const BoosterXDevice &record)
{
    // The limits count as a pair: 50 and 5 are accepted, while 200 and 4 give the default record,
    // so the 200 is dropped too.
    if (record.overallLineLoad >= 50 && record.leastSpeakerLoad >= 5)
        return {record.overallLineLoad, record.leastSpeakerLoad};
    return {};
}

// Both sides go through lineControlOf first, so numbers that do not amount to line control cannot
// differ: 30 and 4 on the device equal 40 and 3 in the site.
void compareLineControl(const BoosterXDevice &device, const BoosterXDevice &site,
                        DifferenceList &out)
{
    const LineControl held = lineControlOf(device);
    const LineControl sent = lineControlOf(site);
    out.value(SettingDifferences::tr("Line control · Overall line load"), u"OverallLineLoad"_s,
              loadText(held.overallLineLoad), loadText(sent.overallLineLoad));
    out.value(SettingDifferences::tr("Line control · Power of least speaker"),
              u"LeastSpeakerLoad"_s, loadText(held.leastSpeakerLoad),
              loadText(sent.leastSpeakerLoad));
}

// The part shared by Callpoint and Assist; both call it last, so these entries follow their own.
void compareCallpointCommon(const CallpointDeviceCommon &device, const CallpointDeviceCommon &site,
                            DifferenceList &out)
{
    out.flag(SettingDifferences::tr("Enable hidden calls"), u"HiddenCalls"_s, device.hiddenCalls,
             site.hiddenCalls);
    out.number(SettingDifferences::tr("Response waiting time(sec)"), u"ResponseWaitTime"_s,
               device.responseWaitTime, site.responseWaitTime);
    out.number(SettingDifferences::tr("Number of cycles"), u"QueueCallCycles"_s,
               device.queueCallCycles, site.queueCallCycles);
    // The last argument is true for this list and false for the other device lists here: it is a
    // sequence, so the order of its consoles is part of the setting.
    out.devices(SettingDifferences::tr("Calling sequence"), u"DeskQueue"_s, device.consoleQueue,
                site.consoleQueue, true);
}

void compareCallpoint(const CallpointDevice &device, const CallpointDevice &site,
                      DifferenceList &out)
{
    out.choice(SettingDifferences::tr("Work mode"), u"WorkMode"_s, device.workMode, site.workMode,
               {SettingDifferences::tr("Normal"), SettingDifferences::tr("Blink on calls")});
    out.deviceRef(SettingDifferences::tr("Controlling device"), u"ControlDevice"_s,
                  device.controlDevice, site.controlDevice);
    out.flag(SettingDifferences::tr("Open on fire events"), u"OpenOnFire"_s, device.openOnFire,
             site.openOnFire);
    out.flag(SettingDifferences::tr("Open on civdef events"), u"OpenOnCivdef"_s,
             device.openOnCivdef, site.openOnCivdef);
    compareCallpointCommon(device, site, out);
}

void compareAssist(const AssistDevice &device, const AssistDevice &site, DifferenceList &out)
{
    // The flag becomes a position in the list of names: false is "Notification", true is "Voice
    // call".
    out.choice(SettingDifferences::tr("External call button work mode"), u"ExtButMode"_s,
               device.externalButtonSpeaks ? 1 : 0, site.externalButtonSpeaks ? 1 : 0,
               {SettingDifferences::tr("Notification"), SettingDifferences::tr("Voice call")});
    // Position 0 is the off word shared with the flags; 1 and 2 are the two ways the glow ends.
    out.choice(SettingDifferences::tr("Banner work mode"), u"BannerMode"_s, device.bannerMode,
               site.bannerMode,
               {DifferenceList::onOff(false), SettingDifferences::tr("Continue glow until reset"),
                SettingDifferences::tr("Turn off on call finsih")});
    compareCallpointCommon(device, site, out);
}

void compareSentinel(const SentinelDevice &device, const SentinelDevice &site, DifferenceList &out)
{
    // The order follows the values of IndicatorMode, which the lambda below casts to positions.
    // All four mode settings share this list.
    const QStringList modes{SettingDifferences::tr("Off"), SettingDifferences::tr("Glow"),
                            SettingDifferences::tr("Blink")};
    const auto mode = [](SentinelDevice::IndicatorMode value) {
        return static_cast<int>(value);
    };
    out.choice(SettingDifferences::tr("StandBy mode line 1"), u"StandByMode1"_s,
               mode(device.standByMode1), mode(site.standByMode1), modes);
    out.choice(SettingDifferences::tr("Active mode line 1"), u"ActiveMode1"_s,
               mode(device.activeMode1), mode(site.activeMode1), modes);
    out.choice(SettingDifferences::tr("StandBy mode line 2"), u"StandByMode2"_s,
               mode(device.standByMode2), mode(site.standByMode2), modes);
    out.choice(SettingDifferences::tr("Active mode line 2"), u"ActiveMode2"_s,
               mode(device.activeMode2), mode(site.activeMode2), modes);
    out.value(SettingDifferences::tr("Channel 1 Line ctrl enabled · Deviation limit"),
              u"Link1Deflection"_s, deflectionText(device.link1Deflection),
              deflectionText(site.link1Deflection));
    out.value(SettingDifferences::tr("Channel 2 Line ctrl enabled · Deviation limit"),
              u"Link2Deflection"_s, deflectionText(device.link2Deflection),
              deflectionText(site.link2Deflection));
    out.deviceRef(SettingDifferences::tr("Controlling device"), u"ControlDevice"_s,
                  device.controlDevice, site.controlDevice);
    out.flag(SettingDifferences::tr("Relay ch.1 · Open on fire events"), u"Open1OnFire"_s,
             device.open1OnFire, site.open1OnFire);
    out.flag(SettingDifferences::tr("Relay ch.1 · Open on civdef events"), u"Open1OnCivdef"_s,
             device.open1OnCivdef, site.open1OnCivdef);
    out.flag(SettingDifferences::tr("Relay ch.2 · Open on fire events"), u"Open2OnFire"_s,
             device.open2OnFire, site.open2OnFire);
    out.flag(SettingDifferences::tr("Relay ch.2 · Open on civdef events"), u"Open2OnCivdef"_s,
             device.open2OnCivdef, site.open2OnCivdef);
}

} // namespace

// The special names apply to Evac and Outpost alone: index 8 is "Personal" there, but "Input9" for
// an Expander.
QString SettingDifferences::inputName(DeviceType kind, int index)
{
    if (kind == DeviceType::Evac || kind == DeviceType::Outpost) {
        if (index == 8)
            return tr("Personal");
        if (index == 9)
            return tr("Common message");
    }
    return tr("Input%1").arg(index + 1);
}

// A place is a path of parts: "expander/<MAC>/3" gives the device's name and "Input4". Missing
// parts read as empty strings, and as 0 where a number is expected, so a short place still gets a
// name.
QString SettingDifferences::fileSettingName(const QString &slot, const DifferenceList &names)
{
    const QStringList parts = slot.split(u'/');
    const QString place = parts.value(0);
    if (place == u"common")
        return tr("Common message (global alarm file)");
    if (place == u"remote")
        return tr("Notification from %1 · Alarm file").arg(names.deviceName(parts.value(1)));
    if (place == u"expander")
        return tr("%1 · %2 · Alarm file")
                .arg(names.deviceName(parts.value(1)),
                     inputName(DeviceType::Expander, parts.value(2).toInt()));
    if (place == u"issZone" || place == u"issPersonnel") {
        const QString reaction
                = reactionName(parts.value(1).toInt(), Iss::detectorFromKey(parts.value(2)));
        return place == u"issZone" ? tr("%1 · Zone message file").arg(reaction)
                                   : tr("%1 · Personnel message file").arg(reaction);
    }
    if (place == u"civdef")
        return tr("Alarm file · content");
    // A place of an unknown sort is shown as it is, so its difference is not lost.
    return slot;
}

namespace {

// The site's record of the same alternative as the device's, or null.
template<typename Record> const Record *same(const DeviceSettings &site)
{
    // The pointer leads into `site` and is valid as long as that is. It is null when the site
    // holds another type of record.
    return std::get_if<Record>(&site);
}

} // namespace

void SettingDifferences::compare(DeviceType kind, const DeviceSettings &device,
                                 const DeviceSettings &site, const AlarmFileJudge &files,
                                 DifferenceList &out)
{
    // Consoles and modules hold files their element does not name: those are judged even when
    // the elements are the same.
    if (device == site && kind != DeviceType::Desk && kind != DeviceType::Evac
        && kind != DeviceType::Outpost)
        return;
    // The visitor is built once for each record type the variant can hold, so the branches use "if
    // constexpr": a branch for another type would not compile against this one.
    std::visit(
            [&](const auto &held) {
                using Record = std::decay_t<decltype(held)>;
                const Record *sent = same<Record>(site);
                // Records of different types have no fields to set side by side, so nothing is
                // added. SiteComparison reports a different kind before it calls this.
                if (!sent)
                    return;
                if constexpr (std::is_same_v<Record, DeskDevice>) {
                    compareConsole(kind, held, *sent, files, out);
                } else if constexpr (std::is_same_v<Record, EvacDevice>) {
                    // One record type serves two kinds, so here the kind has to decide, not the
                    // type.
                    if (kind == DeviceType::Civdef)
                        compareCivdef(held, *sent, out);
                    else
                        compareEvac(held, *sent, files, out);
                } else if constexpr (std::is_same_v<Record, OutpostDevice>) {
                    compareOutpost(held, *sent, files, out);
                } else if constexpr (std::is_same_v<Record, ExpanderDevice>) {
                    compareExpander(held, *sent, out);
                } else if constexpr (std::is_same_v<Record, BoosterXDevice>) {
                    // The types are matched exactly, so a BoosterXDevice does not reach the
                    // BoosterDevice branch and must ask for the shared part itself. A record type
                    // without a branch adds no entries.
                    compareAmplifier(kind, held, *sent, out);
                    compareLineControl(held, *sent, out);
                } else if constexpr (std::is_same_v<Record, BoosterDevice>) {
                    compareAmplifier(kind, held, *sent, out);
                } else if constexpr (std::is_same_v<Record, CallpointDevice>) {
                    compareCallpoint(held, *sent, out);
                } else if constexpr (std::is_same_v<Record, AssistDevice>) {
                    compareAssist(held, *sent, out);
                } else if constexpr (std::is_same_v<Record, SentinelDevice>) {
                    compareSentinel(held, *sent, out);
                }
            },
            device);
}
