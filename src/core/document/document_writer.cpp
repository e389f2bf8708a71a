#include "core/document/document_writer.h"

#include "core/devices/device_table_model.h"
#include "core/model/device_settings.h"
#include "core/model/secret_hash.h"

using namespace Qt::StringLiterals;
using namespace DeviceTable;
using Enums::DeviceType;

namespace {

// What XML 1.0 lets a document hold at all: no other control character, no lone surrogate, and
// neither U+FFFE nor U+FFFF. Such characters (a device may report them in its name) are left out,
// since no reference can stand for them either; tab, line feed and carriage return are written as
// references, so that an attribute keeps them instead of reading them back as spaces.
bool isPlain(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == u'&' || u == u'<' || u == u'>' || u == u'"' || c.isSurrogate()
            || u >= 0xFFFE)
            return false;
    }
    return true;
}

// `text` with every character escaped that the attribute's quoting needs.
QString escaped(const QString &text, bool escapeDoubleQuote)
{
    if (isPlain(text))
        return text;
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
            continue;
        }
        switch (u) {
        case u'&':
            out += u"&amp;";
            break;
        case u'<':
            out += u"&lt;";
            break;
        case u'>':
            out += u"&gt;";
            break;
        case u'\t':
            out += u"&#9;";
            break;
        case u'\n':
            out += u"&#10;";
            break;
        case u'\r':
            out += u"&#13;";
            break;
        case u'"':
            if (escapeDoubleQuote)
                out += u"&quot;";
            else
                out += c;
            break;
        default:
            if (u >= 0x20 && !c.isSurrogate() && u < 0xFFFE)
                out += c;
            break;
        }
    }
    return out;
}

} // namespace

QString quotedAttribute(const QString &value)
{
    const bool hasDouble = value.contains(u'"');
    const bool hasSingle = value.contains(u'\'');
    // With both kinds of quote the double quotes become &quot; and the value goes in double
    // quotes: in single quotes its own apostrophe would end the attribute and break the document.
    if (hasDouble && hasSingle)
        return u'"' + escaped(value, true) + u'"';
    return hasDouble ? u'\'' + escaped(value, false) + u'\'' : u'"' + escaped(value, false) + u'"';
}

QString escapedText(const QString &text)
{
    return escaped(text, true);
}

namespace {

// Inside the template's double quotes. Free texts and MACs alike are escaped: MACs come from the
// devices' own reports, and numbers and fixed words pass unchanged.
QString literal(const QString &name, const QString &value)
{
    return name + u"=\""_s + escapedText(value) + u'"';
}

QString quoted(const QString &name, const QString &value)
{
    return name + u'=' + quotedAttribute(value);
}

QString number(const QString &name, int value)
{
    return literal(name, QString::number(value));
}

QString list(const QStringList &items)
{
    return items.join(u',');
}

template<typename T> T slotValue(const DeviceTableModel &table, int row, Role role)
{
    const QVariant value = table.slot(row, role);
    return value.canConvert<T>() ? value.value<T>() : T{};
}

QList<ConfAlarmInput> inputsOf(const DeviceTableModel &table, int row)
{
    QList<ConfAlarmInput> inputs;
    const QVariantList values = table.slot(row, InputsRole).toList();
    for (const QVariant &value : values)
        inputs.append(value.value<ConfAlarmInput>());
    return inputs;
}

QString indicatorName(SentinelDevice::IndicatorMode mode)
{
    switch (mode) {
    case SentinelDevice::IndicatorMode::Glow:
        return u"Glow"_s;
    case SentinelDevice::IndicatorMode::Blink:
        return u"Blink"_s;
    default:
        return u"Off"_s;
    }
}

// Collects a Device start tag's kind attributes, each followed by a space as written.
struct StartTag
{
    QString text;
    void add(const QString &attribute) { text += attribute + u' '; }
    void addIf(bool condition, const QString &attribute)
    {
        if (condition)
            add(attribute);
    }
};

class Writer
{
public:
    explicit Writer(const DocumentSources &sources)
        : m_sources(sources)
        , m_table(*sources.table)
    { }

    QByteArray write();

private:
    void writeDevice(int row);
    void kindAttributes(int row, DeviceType kind, StartTag &tag, QString &afterTag) const;
    void consoleInputs(int row);
    void moduleInputs(int row, bool isOutpost);
    void expanderInputs(int row);
    void outpostChildren(int row);
    void inputLine(int index, const QString &attributes)
    {
        m_out += u"      <Input Number=\"%1\""_s.arg(index) + attributes + u"/>\n"_s;
    }
    QString hash(const QString &plain) const
    {
        return m_sources.hashSecret ? m_sources.hashSecret(plain) : hashSecret(plain);
    }

    const DocumentSources &m_sources;
    const DeviceTableModel &m_table;
    QString m_out;
};

QByteArray Writer::write()
{
    m_out += u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"_s;
    m_out += u"<HalvionData CreationTime=\"%1\">\n"_s.arg(
            m_sources.creationTime.toString(u"dd.MM.yyyy HH:mm:ss"_s));
    for (int row : m_sources.workList.rowNumbers())
        writeDevice(row);
    const AlarmMessage &common = m_sources.commonMessage;
    if (common.kind == ReactionType::Text && !common.string.isEmpty())
        m_out += u"   <GlobalAlarm Text=\"%1\"/>\n"_s.arg(escapedText(common.string));
    for (const UsersModel::DocumentUser &user : m_sources.users) {
        m_out += u"   <User Name=%1 Password=%2 Priority=%3 AccessLevel=%4 />\n"_s.arg(
                quotedAttribute(user.name), quotedAttribute(user.password),
                quotedAttribute(user.priority), quotedAttribute(QString::number(user.accessLevel)));
    }
    if (!m_sources.newConfigPassword.isEmpty()
        && m_sources.newConfigPassword == m_sources.confirmConfigPassword)
        m_out += u"   <ConfigurationPassword Value=%1/>\n"_s.arg(
                quotedAttribute(hash(m_sources.newConfigPassword)));
    m_out += u"</HalvionData>\n"_s;
    return m_out.toUtf8();
}

void Writer::writeDevice(int row)
{
    // The Type is always the key, whatever language the table shows.
    const DeviceType kind = m_table.kindOf(row);
    m_out += u"   <Device Type=\"%1\" Serial=%2 Ip=%3 Mac=%4 Name=%5 "_s.arg(
            deviceTypeKey(kind), quotedAttribute(m_table.textOf(row, SerialColumn)),
            quotedAttribute(m_table.textOf(row, AddressColumn)),
            quotedAttribute(m_table.textOf(row, MacColumn)),
            quotedAttribute(m_table.textOf(row, NameColumn)));
    StartTag tag;
    QString afterTag;
    kindAttributes(row, kind, tag, afterTag);
    m_out += tag.text;
    m_out.chop(1); // the space after the last attribute
    m_out += afterTag;

    const bool hasChildren = kind == DeviceType::Desk || kind == DeviceType::Helm
            || kind == DeviceType::Evac || kind == DeviceType::Outpost
            || kind == DeviceType::Expander;
    if (!hasChildren) {
        m_out += u"/>\n"_s;
        return;
    }
    m_out += u">\n"_s;
    if (kind == DeviceType::Desk || kind == DeviceType::Helm)
        consoleInputs(row);
    else if (kind == DeviceType::Expander)
        expanderInputs(row);
    else
        moduleInputs(row, kind == DeviceType::Outpost);
    if (kind == DeviceType::Outpost)
        outpostChildren(row);
    m_out += u"   </Device>\n"_s;
}

void Writer::kindAttributes(int row, DeviceType kind, StartTag &tag, QString &afterTag) const
{
    const auto invertFlags = [&] {
        const auto flag = [&](Role role) {
            return slotValue<bool>(m_table, row, role) ? u"True"_s : u"False"_s;
        };
        afterTag += u' ' + literal(u"InvertFaultRelayFlag"_s, flag(InvertFaultRelayRole)) + u' '
                + literal(u"InvertFireRelayFlag"_s, flag(InvertFireRelayRole));
    };
    switch (kind) {
    case DeviceType::Desk:
    case DeviceType::Helm: {
        const QVariant deskSlot = m_table.slot(row, DeskOrTargetRole);
        const DeskDevice desk
                = deskSlot.canConvert<DeskDevice>() ? deskSlot.value<DeskDevice>() : DeskDevice();
        tag.add(number(u"ResponseWaitTime"_s, desk.responseWaitTime));
        // A code typed in the editor wins; otherwise the hash the console already holds (read back
        // from a device) travels again, so that reading back and sending never drops it.
        const QVariant code = m_table.slot(row, OutpostResetCodeRole);
        QString resetCode;
        if (code.typeId() == QMetaType::QString && !code.toString().isEmpty())
            resetCode = hash(code.toString());
        else
            resetCode = storedToText(desk.outpostResetCode);
        if (!resetCode.isEmpty())
            afterTag += u' ' + quoted(u"OutpostResetCode"_s, resetCode);
        break;
    }
    case DeviceType::Booster:
    case DeviceType::BoosterM:
    case DeviceType::BoosterL:
    case DeviceType::BoosterS:
    case DeviceType::BoosterX: {
        tag.add(quoted(u"MinPriority"_s, m_table.textOf(row, PriorityColumn)));
        if (amplifierLineClass(kind) == Enums::AmplifierLineClass::LinkDeflection) {
            bool ok = false;
            const int deflection = m_table.textOf(row, SettingsColumn).remove(u'%').toInt(&ok);
            tag.addIf(ok && deflection > 0, number(u"LinkDeflection"_s, deflection));
        } else if (kind == DeviceType::BoosterX) {
            const QVariant measurement = m_table.slot(row, BoosterMeasurementRole);
            if (measurement.canConvert<BoosterXDevice>()) {
                const auto limits = measurement.value<BoosterXDevice>();
                if (limits.overallLineLoad >= 0 && limits.leastSpeakerLoad >= 0) {
                    tag.add(number(u"OverallLineLoad"_s, limits.overallLineLoad));
                    tag.add(number(u"LeastSpeakerLoad"_s, limits.leastSpeakerLoad));
                }
            }
        }
        break;
    }
    case DeviceType::Callpoint: {
        const auto callpoint = slotValue<CallpointDevice>(m_table, row, CallpointSettingsRole);
        tag.addIf(!callpoint.consoleQueue.isEmpty(),
                  quoted(u"DeskQueue"_s, list(callpoint.consoleQueue)));
        tag.add(literal(u"WorkMode"_s, callpoint.workMode == 1 ? u"BlinkOnCall"_s : u"Normal"_s));
        tag.addIf(!callpoint.controlDevice.isEmpty(),
                  literal(u"ControlDevice"_s, callpoint.controlDevice));
        tag.addIf(callpoint.hiddenCalls, literal(u"HiddenCalls"_s, u"1"_s));
        tag.addIf(callpoint.openOnFire, literal(u"OpenOnFire"_s, u"1"_s));
        tag.addIf(callpoint.openOnCivdef, literal(u"OpenOnCivdef"_s, u"1"_s));
        tag.add(number(u"ResponseWaitTime"_s, callpoint.responseWaitTime));
        tag.add(number(u"QueueCallCycles"_s, callpoint.queueCallCycles));
        break;
    }
    case DeviceType::Evac: {
        tag.add(quoted(
                u"Mode"_s,
                workModeName(slotValue<EvacDevice::WorkMode>(m_table, row, EvacWorkModeRole))));
        const QStringList microphones = m_table.slot(row, MicrophoneDevicesRole).toStringList();
        tag.addIf(!microphones.isEmpty(), quoted(u"MicrophoneDevices"_s, list(microphones)));
        invertFlags();
        break;
    }
    case DeviceType::Outpost: {
        const QStringList alerts = m_table.slot(row, AlertDevicesRole).toStringList();
        tag.addIf(!alerts.isEmpty(), quoted(u"AlertDevices"_s, list(alerts)));
        invertFlags();
        break;
    }
    case DeviceType::Civdef: {
        const QString file = m_table.slot(row, CivdefAlarmFileRole).toString();
        tag.addIf(!file.isEmpty() && file != u"+"_s, quoted(u"AlarmFile"_s, file));
        for (const auto &[name, role] :
             {std::pair{u"LaunchDevices"_s, LaunchDevicesRole},
              std::pair{u"MicrophoneDevices"_s, CivdefMicrophoneDevicesRole},
              std::pair{u"AlertDevices"_s, CivdefAlertDevicesRole}}) {
            const QStringList devices = m_table.slot(row, role).toStringList();
            tag.addIf(!devices.isEmpty(), quoted(name, list(devices)));
        }
        break;
    }
    case DeviceType::Expander: {
        const QString target = m_table.expanderTarget(row);
        tag.addIf(!target.isEmpty(), literal(u"Target"_s, target));
        break;
    }
    case DeviceType::Sentinel: {
        const auto sentinel = slotValue<SentinelDevice>(m_table, row, SentinelSettingsRole);
        tag.add(literal(u"StandByMode1"_s, indicatorName(sentinel.standByMode1)));
        tag.add(literal(u"ActiveMode1"_s, indicatorName(sentinel.activeMode1)));
        tag.add(literal(u"StandByMode2"_s, indicatorName(sentinel.standByMode2)));
        tag.add(literal(u"ActiveMode2"_s, indicatorName(sentinel.activeMode2)));
        tag.addIf(sentinel.link1Deflection > 0,
                  number(u"Link1Deflection"_s, sentinel.link1Deflection));
        tag.addIf(sentinel.link2Deflection > 0,
                  number(u"Link2Deflection"_s, sentinel.link2Deflection));
        tag.addIf(!sentinel.controlDevice.isEmpty(),
                  literal(u"ControlDevice"_s, sentinel.controlDevice));
        tag.addIf(sentinel.open1OnFire, literal(u"Open1OnFire"_s, u"1"_s));
        tag.addIf(sentinel.open1OnCivdef, literal(u"Open1OnCivdef"_s, u"1"_s));
        tag.addIf(sentinel.open2OnFire, literal(u"Open2OnFire"_s, u"1"_s));
        tag.addIf(sentinel.open2OnCivdef, literal(u"Open2OnCivdef"_s, u"1"_s));
        break;
    }
    case DeviceType::AssistPanel: {
        const auto assist = slotValue<AssistDevice>(m_table, row, AssistSettingsRole);
        tag.addIf(!assist.consoleQueue.isEmpty(),
                  quoted(u"DeskQueue"_s, list(assist.consoleQueue)));
        tag.addIf(assist.hiddenCalls, literal(u"HiddenCalls"_s, u"1"_s));
        tag.addIf(assist.externalButtonSpeaks, literal(u"ExtButMode"_s, u"Voice"_s));
        tag.add(number(u"ResponseWaitTime"_s, assist.responseWaitTime));
        tag.add(number(u"QueueCallCycles"_s, assist.queueCallCycles));
        tag.addIf(assist.bannerMode == 1 || assist.bannerMode == 2,
                  literal(u"BannerMode"_s, assist.bannerMode == 1 ? u"Continue"_s : u"Off"_s));
        break;
    }
    default:
        break;
    }
}

void Writer::consoleInputs(int row)
{
    const QList<ConfAlarmInput> inputs = inputsOf(m_table, row);
    for (int i = 0; i < inputs.size(); ++i) {
        const AlarmInputSettings &input = inputs.at(i).settings;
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
        inputLine(i, attributes);
    }
}

// Boosters, PlayingDuration, Ppkp, DuplicateInput and (modules) Text, as the forms share them.
QString commonInputAttributes(const ConfAlarmInput &input, int duplicate, bool withText)
{
    const AlarmInputSettings &settings = input.settings;
    QString attributes;
    if (!settings.boosters.isEmpty())
        attributes += u' ' + literal(u"Boosters"_s, list(settings.boosters));
    if (settings.duration > 0)
        attributes += u' ' + number(u"PlayingDuration"_s, settings.duration);
    if (settings.checkPpkp)
        attributes += u' ' + literal(u"Ppkp"_s, u"1"_s);
    if (duplicate >= 0)
        attributes += u' ' + number(u"DuplicateInput"_s, duplicate);
    if (withText && input.message.kind == ReactionType::Text)
        attributes += u' ' + literal(u"Text"_s, input.message.string);
    return attributes;
}

void Writer::moduleInputs(int row, bool isOutpost)
{
    const QList<ConfAlarmInput> inputs = inputsOf(m_table, row);
    for (int i = 0; i < inputs.size(); ++i) {
        const AlarmInputSettings &input = inputs.at(i).settings;
        const int d = input.duplicateInput;
        const bool validPair = isOutpost && i < 8 && d >= 0 && d < 8 && d != i;
        if (validPair) {
            // Of a pair that names each other, the second is written only for its amplifiers.
            const bool namedBack = d < inputs.size() && inputs.at(d).settings.duplicateInput == i;
            if (namedBack && i > d) {
                if (!input.boosters.isEmpty())
                    inputLine(i, commonInputAttributes(inputs.at(i), -1, true));
            } else {
                inputLine(i, commonInputAttributes(inputs.at(i), d, true));
            }
            continue;
        }
        if (!input.boosters.isEmpty() || (i == 8 && input.duration > 0))
            inputLine(i, commonInputAttributes(inputs.at(i), -1, true));
    }
}

void Writer::expanderInputs(int row)
{
    const QList<ConfAlarmInput> inputs = inputsOf(m_table, row);
    for (int i = 0; i < inputs.size() && i < 12; ++i) {
        const AlarmInputSettings &input = inputs.at(i).settings;
        const int d = input.duplicateInput;
        int duplicate = -1;
        if (d >= 0 && d < 12 && d != i) {
            const bool namedBack = d < inputs.size() && inputs.at(d).settings.duplicateInput == i;
            if (!(namedBack && i > d))
                duplicate = d;
        }
        if (!input.boosters.isEmpty() || input.duration > 0 || duplicate >= 0)
            inputLine(i, commonInputAttributes(inputs.at(i), duplicate, false));
    }
}

void Writer::outpostChildren(int row)
{
    const QVariantList notifications = m_table.slot(row, RemoteNotifyRole).toList();
    for (const QVariant &value : notifications) {
        const auto notification = value.value<OutpostRemoteData>();
        m_out += u"      <RemoteNotify "_s + literal(u"Outpost"_s, notification.targetMac) + u' '
                + number(u"Delay"_s, notification.delay);
        if (notification.message.kind == ReactionType::Text)
            m_out += u' ' + literal(u"Text"_s, notification.message.string);
        m_out += u"/>\n"_s;
    }

    const QVariantList reactions = m_table.slot(row, IssReactionsRole).toList();
    const QHostAddress server = m_table.slot(row, IssServerRole).value<QHostAddress>();
    if (reactions.isEmpty() || server.isNull())
        return;
    m_out += u"      <Integration Type=\"Iss\" "_s + literal(u"ServerAddress"_s, server.toString())
            + u">\n"_s;
    for (const QVariant &value : reactions) {
        const auto reaction = value.value<ConfIssIntegrationData>();
        m_out += u"         <IssReaction "_s + number(u"CamId"_s, reaction.camId) + u' '
                + literal(u"Event"_s, Iss::detectorKey(reaction.detectorType));
        if (reaction.zoneType == ReactionType::File || reaction.zoneType == ReactionType::Text)
            m_out += u' '
                    + literal(u"NotifyZones"_s,
                              reaction.zoneType == ReactionType::File ? u"File"_s : u"Text"_s);
        if (reaction.zoneType != ReactionType::None) {
            m_out += u' ' + literal(u"Boosters"_s, list(reaction.zones));
            if (reaction.zoneType == ReactionType::Text && !reaction.zoneString.isEmpty())
                m_out += u' ' + literal(u"ZoneText"_s, reaction.zoneString);
        }
        if (reaction.personnelType == ReactionType::Text)
            m_out += u' ' + literal(u"NotifyPersonnel"_s, u"Text"_s);
        else if (reaction.personnelType == ReactionType::VoiceOver)
            m_out += u' ' + literal(u"NotifyPersonnel"_s, u"Voiceover"_s);
        else if (reaction.personnelType == ReactionType::File)
            m_out += u' ' + literal(u"NotifyPersonnel"_s, u"File"_s);
        if (reaction.personnelType == ReactionType::Text && !reaction.personnelString.isEmpty())
            m_out += u' ' + literal(u"PersonnelText"_s, reaction.personnelString);
        m_out += u"/>\n"_s;
    }
    m_out += u"      </Integration>\n"_s;
}

} // namespace

QByteArray writeDocument(const DocumentSources &sources)
{
    if (!sources.table)
        return {};
    return Writer(sources).write();
}
