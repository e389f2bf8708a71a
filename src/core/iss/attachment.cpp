#include "core/iss/attachment.h"

#include "core/devices/device_table_model.h"
#include "core/model/iss_records.h"

#include <QCborValue>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;
using namespace DeviceTable;
using Enums::DeviceType;

namespace {

// The module settings of a row (an empty record for a row that keeps none).
ModuleSettings moduleOf(const DeviceTableModel &table, int row)
{
    return table.record(row).settingsOr<ModuleSettings>();
}

// Where the files of an attachment go: read into it, or only checked before an upload starts.
struct Files
{
    QStringList *errorLines = nullptr;
    bool checkOnly = false;
    Attachment::FileCache *cache = nullptr;
};

// The file's bytes in Base64, or false (and a line for the user) when it has none to give.
QJsonValue fileValue(const QString &path, const Files &files)
{
    if (files.checkOnly) {
        const QString problem = alarmFileProblem(path);
        if (!problem.isEmpty() && files.errorLines)
            files.errorLines->append(problem);
        return false;
    }
    std::optional<QJsonValue> value = files.cache ? files.cache->find(path) : std::nullopt;
    if (!value) {
        QFile file(path);
        const QByteArray bytes = QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly)
                ? file.readAll()
                : QByteArray();
        const QByteArray encoded = bytes.toBase64();
        value = bytes.isEmpty() ? QJsonValue(false) : QJsonValue(QString::fromLatin1(encoded));
        if (files.cache)
            files.cache->keep(path, *value, encoded.size());
    }
    if (value->isBool() && files.errorLines)
        files.errorLines->append(Attachment::tr("Can't read file") + u' ' + path);
    return *value;
}

QJsonArray inputFiles(const QList<ConfAlarmInput> &inputs, const Files &files)
{
    QJsonArray values;
    for (const ConfAlarmInput &input : inputs) {
        // false: no file (line input audio, a text, or no message); true: the device keeps its own.
        const bool noFile = input.settings.useLineInputAudio
                || input.message.kind == ReactionType::Text
                || (!input.message.preserve && input.message.string.isEmpty());
        if (noFile)
            values.append(false);
        else if (input.message.preserve)
            values.append(true);
        else
            values.append(fileValue(input.message.string, files));
    }
    return values;
}

QJsonObject remoteAlarms(const DeviceTableModel &table, int row, const WorkList &workList,
                         const Files &files)
{
    const QString ownMac = table.textOf(row, MacColumn);
    QJsonObject alarms;
    for (int other : workList.rowNumbers()) {
        if (other == row || table.kindOf(other) != DeviceType::Outpost)
            continue;
        for (const OutpostRemoteData &notification : moduleOf(table, other).remoteNotifications) {
            if (notification.targetMac != ownMac)
                continue;
            const AlarmMessage &message = notification.message;
            QJsonValue value = false;
            if (message.preserve)
                value = true;
            else if (message.kind == ReactionType::File && !message.string.isEmpty())
                value = fileValue(message.string, files);
            alarms.insert(table.textOf(other, MacColumn), value);
        }
    }
    return alarms;
}

QJsonArray expanderFiles(const DeviceTableModel &table, int row, const WorkList &workList,
                         const Files &files)
{
    // Routed by the Expander's target MAC, the same value the document names as its Target.
    const QString ownMac = table.textOf(row, MacColumn);
    QJsonArray expanders;
    for (int other : workList.rowNumbers()) {
        if (table.kindOf(other) != DeviceType::Expander || ownMac.isEmpty()
            || table.expanderTarget(other) != ownMac)
            continue;
        expanders.append(QJsonObject{{table.textOf(other, MacColumn),
                                      inputFiles(moduleOf(table, other).inputs, files)}});
    }
    return expanders;
}

// The old key of a reaction whose file moved with it to a new key, if any.
const IssRename *renameTo(const QList<IssRename> &renames, const ConfIssIntegrationData &reaction)
{
    for (const IssRename &rename : renames) {
        if (rename.newCamId == reaction.camId
            && rename.newDetectorType == static_cast<qint32>(reaction.detectorType))
            return &rename;
    }
    return nullptr;
}

void addReactionFile(QJsonObject &entry, const QString &prefix, ReactionType kind, bool preserve,
                     const QString &path, const QList<IssRename> &renames,
                     const ConfIssIntegrationData &reaction, const Files &files)
{
    if (kind != ReactionType::File)
        return; // texts travel in the configuration document
    if (preserve) {
        entry.insert(prefix + u"Preserve"_s, true);
    } else if (const IssRename *rename = renameTo(renames, reaction)) {
        entry.insert(prefix + u"Rename"_s,
                     QJsonObject{{u"camId"_s, rename->oldCamId},
                                 {u"detectorType"_s,
                                  Iss::detectorKey(static_cast<Iss::DetectorType>(
                                          rename->oldDetectorType))}});
    } else {
        entry.insert(prefix + u"File"_s, fileValue(path, files));
    }
}

QJsonArray issIntegration(const DeviceTableModel &table, int row, const Files &files)
{
    const IssIntegration iss = moduleOf(table, row).iss;
    const QList<IssRename> &zoneRenames = iss.zoneRenames;
    const QList<IssRename> &personnelRenames = iss.personnelRenames;
    QJsonArray reactions;
    for (const ConfIssIntegrationData &reaction : iss.reactions) {
        // One substitution for all: a "%N" inside a path must stay as it is.
        qDebug().noquote()
                << u"ConfIssIntegrationData: Detector type: %1, CamId: %2\nZone data: "
                   "String: %3; Preserve: %4; Reaction type: %5\nPersonnel data: String: "
                   "%6; Preserve: %7; Reaction type: %8"_s.arg(
                           Iss::detectorDisplayText(reaction.detectorType),
                           QString::number(reaction.camId), reaction.zoneString,
                           QString::number(int(reaction.zonePreserve)),
                           Iss::reactionKindName(reaction.zoneType), reaction.personnelString,
                           QString::number(int(reaction.personnelPreserve)),
                           Iss::reactionKindName(reaction.personnelType));
        QJsonObject entry{{u"camId"_s, reaction.camId},
                          {u"detectorType"_s, Iss::detectorKey(reaction.detectorType)}};
        addReactionFile(entry, u"zone"_s, reaction.zoneType, reaction.zonePreserve,
                        reaction.zoneString, zoneRenames, reaction, files);
        addReactionFile(entry, u"personnel"_s, reaction.personnelType, reaction.personnelPreserve,
                        reaction.personnelString, personnelRenames, reaction, files);
        reactions.append(entry);
    }
    return reactions;
}

QJsonObject attachment(const DeviceTableModel &table, int row, const WorkList &workList,
                       const AlarmMessage &commonMessage, const Files &files)
{
    const QList<ConfAlarmInput> inputs = moduleOf(table, row).inputs;
    QJsonArray preserveFlags;
    for (const ConfAlarmInput &input : inputs)
        preserveFlags.append(input.message.preserve);

    QJsonObject document{{u"filesOutpost"_s, inputFiles(inputs, files)},
                         {u"preserveFilesOutpost"_s, preserveFlags}};
    if (table.kindOf(row) == DeviceType::Outpost) {
        const QJsonObject alarms = remoteAlarms(table, row, workList, files);
        if (!alarms.isEmpty())
            document.insert(u"remoteAlarms"_s, alarms);
        document.insert(u"filesExpander"_s, expanderFiles(table, row, workList, files));
        if (commonMessage.preserve)
            document.insert(u"outpostGlobal"_s, true);
        else if (commonMessage.kind == ReactionType::File && !commonMessage.string.isEmpty())
            document.insert(u"outpostGlobal"_s, fileValue(commonMessage.string, files));
        const QJsonArray reactions = issIntegration(table, row, files);
        if (!reactions.isEmpty())
            document.insert(u"issIntegrationData"_s, reactions);
    }
    return document;
}

} // namespace

std::optional<QJsonValue> Attachment::FileCache::find(const QString &path) const
{
    const auto found = m_values.constFind(path);
    return found == m_values.cend() ? std::nullopt : std::optional<QJsonValue>(*found);
}

void Attachment::FileCache::keep(const QString &path, const QJsonValue &value,
                                 qsizetype encodedBytes)
{
    if (m_heldBytes + encodedBytes > m_budgetBytes)
        return;
    m_heldBytes += encodedBytes;
    m_values.insert(path, value);
}

QByteArray Attachment::build(const DeviceTableModel &table, int row, const WorkList &workList,
                             const AlarmMessage &commonMessage, QStringList *errorLines,
                             FileCache *cache)
{
    return QCborValue::fromJsonValue(
                   attachment(table, row, workList, commonMessage, {errorLines, false, cache}))
            .toCbor();
}

QStringList Attachment::unreadableFiles(const DeviceTableModel &table, int row,
                                        const WorkList &workList, const AlarmMessage &commonMessage)
{
    QStringList problems;
    attachment(table, row, workList, commonMessage, {&problems, true});
    problems.removeDuplicates();
    return problems;
}
