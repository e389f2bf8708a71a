#include "core/iss/attachment_slots.h"

#include "core/devices/device_table_model.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>

#include <functional>

using namespace Qt::StringLiterals;
using namespace DeviceTable;
using Enums::DeviceType;

namespace AttachmentSlots {

QString input(int index)
{
    return u"input/%1"_s.arg(index);
}

QString common()
{
    return u"common"_s;
}

QString remote(const QString &notifyingMac)
{
    return u"remote/"_s + notifyingMac;
}

QString expander(const QString &expanderMac, int index)
{
    return u"expander/%1/%2"_s.arg(expanderMac).arg(index);
}

QString issZone(qint32 camId, Iss::DetectorType detector)
{
    return u"issZone/%1/%2"_s.arg(camId).arg(Iss::detectorKey(detector));
}

QString issPersonnel(qint32 camId, Iss::DetectorType detector)
{
    return u"issPersonnel/%1/%2"_s.arg(camId).arg(Iss::detectorKey(detector));
}

QString civdef()
{
    return u"civdef"_s;
}

namespace {

Sent sentValue(const QString &slot, const QCborValue &value)
{
    Sent sent{slot, Sent::Action::Drop, {}, {}};
    if (value.isTrue()) {
        sent.action = Sent::Action::Keep;
    } else if (value.isString()) {
        const auto decoded = QByteArray::fromBase64Encoding(
                value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded && !decoded.decoded.isEmpty()) {
            sent.action = Sent::Action::Store;
            sent.bytes = decoded.decoded;
        }
    }
    return sent;
}

void decodeInputs(const QCborArray &files, const std::function<QString(int)> &slotOf,
                  QList<Sent> &out)
{
    for (qsizetype i = 0; i < files.size(); ++i)
        out.append(sentValue(slotOf(static_cast<int>(i)), files.at(i)));
}

void decodeReactionFile(const QCborMap &reaction, const QString &prefix, const QString &slot,
                        QList<Sent> &out)
{
    if (reaction.value(prefix + u"Preserve"_s).isTrue()) {
        out.append({slot, Sent::Action::Keep, {}, {}});
        return;
    }
    const QCborValue rename = reaction.value(prefix + u"Rename"_s);
    if (rename.isMap()) {
        const QCborMap from = rename.toMap();
        const qint32 camId = static_cast<qint32>(from.value(u"camId"_s).toInteger());
        const Iss::DetectorType detector
                = Iss::detectorFromKey(from.value(u"detectorType"_s).toString());
        const QString old
                = prefix == u"zone"_s ? issZone(camId, detector) : issPersonnel(camId, detector);
        out.append({slot, Sent::Action::Rename, {}, old});
        return;
    }
    const QCborValue file = reaction.value(prefix + u"File"_s);
    if (!file.isUndefined())
        out.append(sentValue(slot, file));
}

} // namespace

std::optional<QList<Sent>> decode(const QByteArray &attachment)
{
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(attachment, &error);
    if (error.error != QCborError::NoError || !value.isMap())
        return std::nullopt;
    const QCborMap map = value.toMap();
    QList<Sent> out;
    decodeInputs(map.value(u"filesOutpost"_s).toArray(), input, out);
    const QCborMap remoteAlarms = map.value(u"remoteAlarms"_s).toMap();
    for (auto it = remoteAlarms.cbegin(); it != remoteAlarms.cend(); ++it)
        out.append(sentValue(remote(it.key().toString()), it.value()));
    for (const QCborValue entry : map.value(u"filesExpander"_s).toArray()) {
        const QCborMap expanderFiles = entry.toMap();
        for (auto it = expanderFiles.cbegin(); it != expanderFiles.cend(); ++it) {
            const QString mac = it.key().toString();
            decodeInputs(
                    it.value().toArray(), [&mac](int index) { return expander(mac, index); }, out);
        }
    }
    if (const QCborValue global = map.value(u"outpostGlobal"_s); !global.isUndefined())
        out.append(sentValue(common(), global));
    for (const QCborValue entry : map.value(u"issIntegrationData"_s).toArray()) {
        const QCborMap reaction = entry.toMap();
        const qint32 camId = static_cast<qint32>(reaction.value(u"camId"_s).toInteger());
        const Iss::DetectorType detector
                = Iss::detectorFromKey(reaction.value(u"detectorType"_s).toString());
        decodeReactionFile(reaction, u"zone"_s, issZone(camId, detector), out);
        decodeReactionFile(reaction, u"personnel"_s, issPersonnel(camId, detector), out);
    }
    return out;
}

namespace {

// The rule of the attachment's "filesOutpost": no file for the line input's audio or a text;
// the device's own when it is kept; the file chosen; else none.
Planned plannedInput(const QString &slot, const ConfAlarmInput &input)
{
    if (input.settings.useLineInputAudio || input.message.kind == ReactionType::Text)
        return {slot, Planned::Kind::None, {}, {}};
    if (input.message.preserve)
        return {slot, Planned::Kind::Keep, {}, {}};
    if (!input.message.string.isEmpty())
        return {slot, Planned::Kind::File, input.message.string, {}};
    return {slot, Planned::Kind::None, {}, {}};
}

void plannedReaction(const QString &slot, ReactionType kind, bool preserve, const QString &path,
                     const QList<IssRename> &renames, const ConfIssIntegrationData &reaction,
                     bool zone, QList<Planned> &out)
{
    if (kind != ReactionType::File)
        return;
    if (preserve) {
        out.append({slot, Planned::Kind::Keep, {}, {}});
        return;
    }
    for (const IssRename &rename : renames) {
        if (rename.newCamId == reaction.camId
            && rename.newDetectorType == static_cast<qint32>(reaction.detectorType)) {
            const auto old = static_cast<Iss::DetectorType>(rename.oldDetectorType);
            out.append({slot,
                        Planned::Kind::Keep,
                        {},
                        zone ? issZone(rename.oldCamId, old) : issPersonnel(rename.oldCamId, old)});
            return;
        }
    }
    out.append({slot, Planned::Kind::File, path, {}});
}

} // namespace

QList<Planned> planned(const DeviceTableModel &table, int row, const WorkList &workList,
                       const AlarmMessage &commonMessage)
{
    QList<Planned> out;
    const DeviceType kind = table.kindOf(row);
    const DeviceRecord &record = table.record(row);
    if (kind == DeviceType::Civdef) {
        const CivdefSettings settings = record.settingsOr<CivdefSettings>();
        if (settings.sendFile.value_or(false))
            out.append({civdef(), Planned::Kind::File, settings.alarmFile, {}});
        else
            out.append({civdef(), Planned::Kind::Keep, {}, {}});
        return out;
    }
    if (kind != DeviceType::Desk && kind != DeviceType::Evac && kind != DeviceType::Outpost)
        return out;
    const ModuleSettings module = record.settingsOr<ModuleSettings>();
    for (int i = 0; i < module.inputs.size(); ++i)
        out.append(plannedInput(input(i), module.inputs.at(i)));
    if (kind != DeviceType::Outpost)
        return out;

    const QString ownMac = table.textOf(row, MacColumn);
    for (int other : workList.rowNumbers()) {
        if (other == row)
            continue;
        const DeviceType otherKind = table.kindOf(other);
        const QString otherMac = table.textOf(other, MacColumn);
        if (otherKind == DeviceType::Outpost) {
            for (const OutpostRemoteData &notification :
                 table.record(other).settingsOr<ModuleSettings>().remoteNotifications) {
                if (notification.targetMac != ownMac)
                    continue;
                const AlarmMessage &message = notification.message;
                if (message.preserve)
                    out.append({remote(otherMac), Planned::Kind::Keep, {}, {}});
                else if (message.kind == ReactionType::File && !message.string.isEmpty())
                    out.append({remote(otherMac), Planned::Kind::File, message.string, {}});
                else
                    out.append({remote(otherMac), Planned::Kind::None, {}, {}});
            }
        } else if (otherKind == DeviceType::Expander && !ownMac.isEmpty()
                   && table.expanderTarget(other) == ownMac) {
            const QList<ConfAlarmInput> inputs
                    = table.record(other).settingsOr<ModuleSettings>().inputs;
            for (int i = 0; i < inputs.size(); ++i)
                out.append(plannedInput(expander(otherMac, i), inputs.at(i)));
        }
    }
    if (commonMessage.preserve)
        out.append({common(), Planned::Kind::Keep, {}, {}});
    else if (commonMessage.kind == ReactionType::File && !commonMessage.string.isEmpty())
        out.append({common(), Planned::Kind::File, commonMessage.string, {}});
    const IssIntegration &iss = module.iss;
    for (const ConfIssIntegrationData &reaction : iss.reactions) {
        plannedReaction(issZone(reaction.camId, reaction.detectorType), reaction.zoneType,
                        reaction.zonePreserve, reaction.zoneString, iss.zoneRenames, reaction, true,
                        out);
        plannedReaction(issPersonnel(reaction.camId, reaction.detectorType), reaction.personnelType,
                        reaction.personnelPreserve, reaction.personnelString, iss.personnelRenames,
                        reaction, false, out);
    }
    return out;
}

} // namespace AttachmentSlots
