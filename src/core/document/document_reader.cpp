#include "core/document/document_reader.h"

#include "core/model/secret_hash.h"

#include <QCryptographicHash>
#include <QDomDocument>
#include <QFile>
#include <QMultiHash>

using namespace Qt::StringLiterals;
using Enums::DeviceType;

namespace {

int number(const QDomElement &element, const QString &name, int fallback = 0)
{
    bool ok = false;
    const int value = element.attribute(name).toInt(&ok, 10);
    return ok ? value : fallback;
}

bool flag(const QDomElement &element, const QString &name)
{
    return element.attribute(name) == u"1"_s;
}

// The flags some older writers spelled as words.
bool flagOrTrue(const QDomElement &element, const QString &name)
{
    const QString value = element.attribute(name);
    return value == u"1"_s || value.compare(u"true"_s, Qt::CaseInsensitive) == 0;
}

QStringList list(const QDomElement &element, const QString &name)
{
    return element.attribute(name).split(u',', Qt::SkipEmptyParts);
}

// The child elements whose tag is a name or, for inputs, starts with it ("Input", and "Input3"
// in older documents); visited in place rather than collected first.
class ChildElements
{
public:
    enum Match { Exact, Prefix };
    ChildElements(const QDomElement &parent, const QString &name, Match match = Exact)
        : m_parent(parent), m_name(name), m_match(match) { }

    class Iterator
    {
    public:
        Iterator() = default;
        Iterator(const QDomElement &first, const ChildElements *range) : m_current(first), m_range(range) { skipOthers(); }
        const QDomElement &operator*() const { return m_current; }
        Iterator &operator++()
        {
            m_current = m_current.nextSiblingElement();
            skipOthers();
            return *this;
        }
        bool operator!=(const Iterator &other) const { return m_current != other.m_current; }

    private:
        void skipOthers()
        {
            while (!m_current.isNull() && !m_range->matches(m_current.tagName()))
                m_current = m_current.nextSiblingElement();
        }
        QDomElement m_current;
        const ChildElements *m_range = nullptr;
    };
    Iterator begin() const { return {m_parent.firstChildElement(), this}; }
    Iterator end() const { return {}; }
    bool matches(const QString &tag) const { return m_match == Exact ? tag == m_name : tag.startsWith(m_name); }

private:
    const QDomElement &m_parent;
    const QString m_name;
    const Match m_match;
};

// The pair of an input, under its current name or an older one; only within 0..limit-1 and
// never the input itself.
int duplicateIndex(const QDomElement &input, int index, int limit)
{
    for (const QString &name : {u"DuplicateInput"_s, u"DuplicateToInput"_s, u"DuplicatedInput"_s}) {
        if (input.hasAttribute(name)) {
            const int pair = number(input, name, -1);
            return pair >= 0 && pair < limit && pair != index ? pair : -1;
        }
    }
    return -1;
}

// The index of an input element: its Number, or in older documents the digits of its tag
// ("Input3"); -1 when neither reads.
int inputIndex(const QDomElement &input)
{
    bool ok = false;
    const int index = input.tagName() == u"Input"_s ? input.attribute(u"Number"_s).toInt(&ok)
                                                    : input.tagName().mid(5).toInt(&ok);
    return ok ? index : -1;
}

void readInputs(const QDomElement &device, DeviceType kind, QList<AlarmInputSettings> &inputs)
{
    for (const QDomElement &child : ChildElements(device, u"Input"_s, ChildElements::Prefix)) {
        const bool exact = child.tagName() == u"Input"_s;
        const int index = inputIndex(child);
        if (index < 0 || index >= inputs.size())
            continue;
        AlarmInputSettings &input = inputs[index];
        input.boosters = list(child, u"Boosters"_s);
        if (kind == DeviceType::Outpost && index < 8)
            input.duplicateInput = duplicateIndex(child, index, 8);
        input.useLineInputAudio = flag(child, u"UseLineInputAudio"_s);
        if (kind == DeviceType::Desk) {
            input.useCallpointRelay = flagOrTrue(child, u"UseCallpointRelay"_s);
            input.relayMode = number(child, u"RelayMode"_s);
            input.relayTimerSec = number(child, u"RelayTimerSec"_s);
            input.relayCallpointMac = child.attribute(u"RelayCallpointMac"_s);
            input.autoOff = exact && number(child, u"AutoOff"_s) != 0;
        } else {
            input.duration = number(child, u"PlayingDuration"_s);
            // Evac inputs carry their check flag and text as Outpost inputs do; reading them
            // keeps what the writer wrote.
            if ((kind == DeviceType::Outpost || kind == DeviceType::Evac) && index < 8)
                input.checkPpkp = flag(child, u"Ppkp"_s);
            if ((kind == DeviceType::Outpost || kind == DeviceType::Evac) && child.hasAttribute(u"Text"_s))
                input.text = child.attribute(u"Text"_s);
        }
    }
}

ReactionType zoneKind(const QString &text)
{
    return text == u"File"_s ? ReactionType::File : text == u"Text"_s ? ReactionType::Text : ReactionType::None;
}

ReactionType personnelKind(const QString &text)
{
    if (text == u"Voiceover"_s)
        return ReactionType::VoiceOver;
    return zoneKind(text);
}

void addText(QList<OutpostDevice::ReactionText> &texts, const QString &text, int reaction)
{
    for (OutpostDevice::ReactionText &entry : texts) {
        if (entry.text == text) {
            entry.reactions.append(reaction);
            return;
        }
    }
    texts.append({text, {reaction}});
}

// Every notification one Outpost sends another: target MAC -> (sender MAC, text). Built once
// per document, so that each Outpost does not search all the others.
using RemoteNotifications = QMultiHash<QString, std::pair<QString, QString>>;

RemoteNotifications remoteNotificationsOf(const QList<QDomElement> &allDevices)
{
    RemoteNotifications notifications;
    for (const QDomElement &device : allDevices) {
        if (deviceTypeFromText(device.attribute(u"Type"_s)) != DeviceType::Outpost)
            continue;
        for (const QDomElement &notify : ChildElements(device, u"RemoteNotify"_s))
            notifications.insert(notify.attribute(u"Outpost"_s), {device.attribute(u"Mac"_s), notify.attribute(u"Text"_s)});
    }
    return notifications;
}

OutpostDevice readOutpost(const QDomElement &device, const RemoteNotifications &notifications)
{
    OutpostDevice outpost;
    outpost.inputs.resize(10);
    readInputs(device, DeviceType::Outpost, outpost.inputs);
    outpost.invertFaultRelay = flagOrTrue(device, u"InvertFaultRelayFlag"_s);
    outpost.invertFireRelay = flagOrTrue(device, u"InvertFireRelayFlag"_s);
    outpost.alertDevices = list(device, u"AlertDevices"_s);
    for (const QDomElement &notify : ChildElements(device, u"RemoteNotify"_s))
        outpost.remoteNotifications.append({notify.attribute(u"Outpost"_s), number(notify, u"Delay"_s)});
    for (const QDomElement &integration : ChildElements(device, u"Integration"_s)) {
        outpost.issServer = QHostAddress(integration.attribute(u"ServerAddress"_s));
        for (const QDomElement &element : ChildElements(integration, u"IssReaction"_s)) {
            OutpostDevice::IssReaction reaction;
            reaction.camId = number(element, u"CamId"_s);
            reaction.detectorType = Iss::detectorFromKey(element.attribute(u"Event"_s));
            if (element.hasAttribute(u"NotifyZones"_s)) {
                reaction.zoneType = zoneKind(element.attribute(u"NotifyZones"_s));
                reaction.amplifiers = list(element, u"Boosters"_s);
            }
            reaction.personnelType = personnelKind(element.attribute(u"NotifyPersonnel"_s));
            const int index = static_cast<int>(outpost.issReactions.size());
            if (reaction.zoneType == ReactionType::Text)
                addText(outpost.zoneTexts, element.attribute(u"ZoneText"_s), index);
            if (reaction.personnelType == ReactionType::Text)
                addText(outpost.personnelTexts, element.attribute(u"PersonnelText"_s), index);
            outpost.issReactions.append(reaction);
        }
    }
    makeDuplicatesSymmetric(outpost.inputs, 8);
    const QString ownMac = device.attribute(u"Mac"_s);
    for (auto it = notifications.constFind(ownMac); it != notifications.cend() && it.key() == ownMac; ++it) {
        if (it->first != ownMac)
            outpost.remoteTexts.insert(it->first, it->second);
    }
    return outpost;
}

template<typename Record>
void readCallpointCommon(const QDomElement &device, Record &record)
{
    record.hiddenCalls = flag(device, u"HiddenCalls"_s);
    record.consoleQueue = normaliseConsoleQueue(device.attribute(u"DeskQueue"_s), device.attribute(u"Desk"_s));
    record.responseWaitTime = number(device, u"ResponseWaitTime"_s, 30);
    record.queueCallCycles = std::max(1, number(device, u"QueueCallCycles"_s, 1));
}

SentinelDevice::IndicatorMode indicator(const QDomElement &device, const QString &name,
                                        SentinelDevice::IndicatorMode fallback)
{
    const QString value = device.attribute(name);
    if (value == u"Off"_s)
        return SentinelDevice::IndicatorMode::Off;
    if (value == u"Glow"_s)
        return SentinelDevice::IndicatorMode::Glow;
    if (value == u"Blink"_s)
        return SentinelDevice::IndicatorMode::Blink;
    return fallback;
}

// Nullopt stops the whole reading (an Expander without a usable target).
std::optional<DeviceSettings> readSettings(const QDomElement &device, DeviceType kind,
                                           const QList<QDomElement> &allDevices,
                                           const RemoteNotifications &notifications)
{
    switch (kind) {
    case DeviceType::Desk:
    case DeviceType::Helm: {
        DeskDevice desk;
        desk.inputs.resize(kind == DeviceType::Desk ? 3 : 10);
        readInputs(device, DeviceType::Desk, desk.inputs);
        desk.responseWaitTime = number(device, u"ResponseWaitTime"_s, 30);
        desk.outpostResetCode = textToStored(device.attribute(u"OutpostResetCode"_s));
        return desk;
    }
    case DeviceType::Evac:
    case DeviceType::Civdef: {
        EvacDevice evac;
        evac.inputs.resize(10);
        readInputs(device, kind, evac.inputs);
        evac.workMode = workModeFromText(device.attribute(u"Mode"_s));
        evac.alarmFile = device.attribute(u"AlarmFile"_s);
        evac.launchDevices = list(device, u"LaunchDevices"_s);
        evac.microphoneDevices = list(device, u"MicrophoneDevices"_s);
        evac.alertDevices = list(device, u"AlertDevices"_s);
        // Written for evacuation modules as for Outposts; read back the same way.
        evac.invertFaultRelay = flagOrTrue(device, u"InvertFaultRelayFlag"_s);
        evac.invertFireRelay = flagOrTrue(device, u"InvertFireRelayFlag"_s);
        return evac;
    }
    case DeviceType::Outpost:
        return readOutpost(device, notifications);
    case DeviceType::Booster:
    case DeviceType::BoosterM:
    case DeviceType::BoosterL:
    case DeviceType::BoosterS:
    case DeviceType::BoosterX: {
        const auto lineClass = amplifierLineClass(kind);
        BoosterXDevice booster;
        booster.minPriority = number(device, u"MinPriority"_s);
        if (lineClass == Enums::AmplifierLineClass::LinkDeflection) {
            const int deflection = number(device, u"LinkDeflection"_s);
            booster.linkDeflection = deflection < 1 ? -1 : deflection;
        }
        if (lineClass != Enums::AmplifierLineClass::LineLoad)
            return static_cast<const BoosterDevice &>(booster);
        booster.overallLineLoad = number(device, u"OverallLineLoad"_s);
        booster.leastSpeakerLoad = number(device, u"LeastSpeakerLoad"_s);
        return booster;
    }
    case DeviceType::Callpoint: {
        CallpointDevice callpoint;
        readCallpointCommon(device, callpoint);
        callpoint.workMode = device.attribute(u"WorkMode"_s) == u"BlinkOnCall"_s ? 1 : 0;
        callpoint.controlDevice = device.attribute(u"ControlDevice"_s);
        callpoint.openOnFire = flag(device, u"OpenOnFire"_s);
        callpoint.openOnCivdef = flag(device, u"OpenOnCivdef"_s);
        return callpoint;
    }
    case DeviceType::AssistPanel: {
        AssistDevice assist;
        readCallpointCommon(device, assist);
        assist.externalButtonSpeaks = device.attribute(u"ExtButMode"_s) == u"Voice"_s;
        const QString banner = device.attribute(u"BannerMode"_s);
        assist.bannerMode = banner == u"Off"_s ? 2 : banner == u"Continue"_s ? 1 : 0;
        return assist;
    }
    case DeviceType::Expander: {
        ExpanderDevice expander;
        expander.target = device.attribute(u"Target"_s);
        if (expander.target.isEmpty()) {
            // Older documents name the target Outpost by its address.
            const QString address = device.attribute(u"Outpost"_s);
            for (const QDomElement &other : allDevices) {
                if (!address.isEmpty() && other.attribute(u"Ip"_s) == address) {
                    expander.target = other.attribute(u"Mac"_s);
                    break;
                }
            }
        }
        if (expander.target.isEmpty())
            return std::nullopt;
        expander.inputs.resize(12);
        for (const QDomElement &child : ChildElements(device, u"Input"_s, ChildElements::Prefix)) {
            const int index = inputIndex(child);
            if (index < 0 || index >= 12)
                continue;
            AlarmInputSettings &input = expander.inputs[index];
            input.boosters = list(child, u"Boosters"_s);
            input.duration = number(child, u"PlayingDuration"_s);
            input.checkPpkp = flag(child, u"Ppkp"_s);
            input.duplicateInput = duplicateIndex(child, index, 12);
        }
        makeDuplicatesSymmetric(expander.inputs, 12);
        return expander;
    }
    case DeviceType::Sentinel: {
        SentinelDevice sentinel;
        sentinel.standByMode1 = indicator(device, u"StandByMode1"_s, sentinel.standByMode1);
        sentinel.activeMode1 = indicator(device, u"ActiveMode1"_s, sentinel.activeMode1);
        sentinel.standByMode2 = indicator(device, u"StandByMode2"_s, sentinel.standByMode2);
        sentinel.activeMode2 = indicator(device, u"ActiveMode2"_s, sentinel.activeMode2);
        sentinel.link1Deflection = number(device, u"Link1Deflection"_s);
        sentinel.link2Deflection = number(device, u"Link2Deflection"_s);
        sentinel.controlDevice = device.attribute(u"ControlDevice"_s);
        sentinel.open1OnFire = flag(device, u"Open1OnFire"_s);
        sentinel.open1OnCivdef = flag(device, u"Open1OnCivdef"_s);
        sentinel.open2OnFire = flag(device, u"Open2OnFire"_s);
        sentinel.open2OnCivdef = flag(device, u"Open2OnCivdef"_s);
        return sentinel;
    }
    default: // Hub and the rest keep the default record
        return DeviceSettings{};
    }
}

} // namespace

int ParsedConfiguration::deviceIndexByAddress(const QHostAddress &address) const
{
    for (int i = 0; i < devices.size(); ++i) {
        if (devices.at(i).address == address)
            return i;
    }
    return -1;
}

int ParsedConfiguration::deviceIndexByMac(const QString &mac) const
{
    for (int i = 0; i < devices.size(); ++i) {
        if (devices.at(i).mac == mac)
            return i;
    }
    return -1;
}

QList<int> ParsedConfiguration::devicesOfKind(DeviceType kind) const
{
    QList<int> indexes;
    for (int i = 0; i < devices.size(); ++i) {
        if (devices.at(i).kind == kind)
            indexes.append(i);
    }
    return indexes;
}

int ParsedConfiguration::checkUser(const QString &name, const QString &password) const
{
    for (int i = 0; i < users.size(); ++i) {
        if (users.at(i).name == name)
            return verifySecret(password, users.at(i).password) ? i : -1;
    }
    return -1;
}

ReadResult readDocumentBytes(const QByteArray &bytes, ParsedConfiguration &configuration,
                             const QList<QHostAddress> &localAddresses)
{
    configuration = {};
    if (localAddresses.isEmpty())
        return ReadResult::NoNetworkAddresses;
    if (bytes.isEmpty())
        return ReadResult::Unreadable;
    QDomDocument document;
    if (!document.setContent(bytes))
        return ReadResult::Unreadable;

    ParsedConfiguration parsed;
    const QDomElement root = document.documentElement();
    if (root.tagName() == u"HalvionData"_s) {
        parsed.md5 = QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
        parsed.creationTime = QDateTime::fromString(root.attribute(u"CreationTime"_s), u"dd.MM.yyyy HH:mm:ss"_s);
        QList<QDomElement> allDevices;
        for (const QDomElement &device : ChildElements(root, u"Device"_s))
            allDevices.append(device);
        const RemoteNotifications notifications = remoteNotificationsOf(allDevices);
        for (QDomElement element = root.firstChildElement(); !element.isNull(); element = element.nextSiblingElement()) {
            const QString tag = element.tagName();
            if (tag == u"Device"_s) {
                ParsedDevice device;
                device.kind = deviceTypeFromText(element.attribute(u"Type"_s));
                if (device.kind == DeviceType::Unknown)
                    continue;
                device.serial = element.attribute(u"Serial"_s);
                device.mac = element.attribute(u"Mac"_s);
                device.name = element.attribute(u"Name"_s);
                device.address = QHostAddress(element.attribute(u"Ip"_s));
                std::optional<DeviceSettings> settings = readSettings(element, device.kind, allDevices, notifications);
                if (!settings)
                    return ReadResult::Unreadable;
                device.settings = std::move(*settings);
                parsed.devices.append(std::move(device));
            } else if (tag == u"GlobalAlarm"_s) {
                parsed.commonMessageText = element.attribute(u"Text"_s);
            } else if (tag == u"User"_s) {
                parsed.users.append({element.attribute(u"Name"_s), textToStored(element.attribute(u"Password"_s)),
                                     number(element, u"Priority"_s), number(element, u"AccessLevel"_s)});
            } else if (tag == u"ConfigurationPassword"_s) {
                parsed.configPassword = textToStored(element.attribute(u"Value"_s));
            }
        }
    }

    bool ownFound = false;
    for (int i = 0; i < parsed.devices.size(); ++i) {
        ParsedDevice &device = parsed.devices[i];
        device.port = 7000 + i;
        if (!ownFound && localAddresses.contains(device.address))
            device.ownDevice = ownFound = true;
        parsed.holdsOutpost = parsed.holdsOutpost || device.kind == DeviceType::Outpost;
    }
    configuration = std::move(parsed);
    return ownFound ? ReadResult::OwnDeviceFound : ReadResult::OwnDeviceNotFound;
}

ReadResult readDocument(const QString &path, ParsedConfiguration &configuration,
                        const QList<QHostAddress> &localAddresses)
{
    configuration = {};
    if (localAddresses.isEmpty())
        return ReadResult::NoNetworkAddresses;
    QFile file(path);
    if (!file.exists())
        return ReadResult::FileMissing;
    if (!file.open(QIODevice::ReadOnly))
        return ReadResult::Unreadable;
    return readDocumentBytes(file.readAll(), configuration, localAddresses);
}
