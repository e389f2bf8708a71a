/*
 * Describes the open site as JSON by writing it as a configuration document and reading the Device
 * elements back, so the settings carry the document's own names. Attribute values are typed by
 * looking their names up in fixed sets. The settings are then matched to the table's rows by
 * position and the alarm files by MAC, while identity comes from the records themselves. The site
 * object is built apart, from the work list, the users model, the common message and the
 * configuration password.
 */
#include "core/site/site_description.h"

#include "core/devices/device_table_model.h"
#include "core/document/document_writer.h"
#include "core/document/site_files.h"
#include "core/model/users_model.h"

#include <QJsonArray>
#include <QSet>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;
using Place = AlarmFileReference::Place;

namespace SiteDescription {

namespace {

// A name in none of these sets comes out as a string, so a new numeric, list or flag attribute has
// to be added to its set to be typed. Each set is built once, on first use.
const QSet<QString> &numberNames()
{
    static const QSet<QString> names{u"ResponseWaitTime"_s,
                                     u"MinPriority"_s,
                                     u"LinkDeflection"_s,
                                     u"OverallLineLoad"_s,
                                     u"LeastSpeakerLoad"_s,
                                     u"QueueCallCycles"_s,
                                     u"Link1Deflection"_s,
                                     u"Link2Deflection"_s,
                                     u"Number"_s,
                                     u"PlayingDuration"_s,
                                     u"DuplicateInput"_s,
                                     u"RelayMode"_s,
                                     u"RelayTimerSec"_s,
                                     u"Delay"_s,
                                     u"CamId"_s};
    return names;
}

// The document holds these as one comma-separated string.
const QSet<QString> &listNames()
{
    static const QSet<QString> names{u"Boosters"_s, u"DeskQueue"_s, u"MicrophoneDevices"_s,
                                     u"LaunchDevices"_s, u"AlertDevices"_s};
    return names;
}

// Only names listed here become booleans; another attribute holding "1" stays the string "1".
const QSet<QString> &flagNames()
{
    static const QSet<QString> names{u"HiddenCalls"_s,
                                     u"OpenOnFire"_s,
                                     u"OpenOnCivdef"_s,
                                     u"Ppkp"_s,
                                     u"UseLineInputAudio"_s,
                                     u"UseCallpointRelay"_s,
                                     u"AutoOff"_s,
                                     u"Open1OnFire"_s,
                                     u"Open1OnCivdef"_s,
                                     u"Open2OnFire"_s,
                                     u"Open2OnCivdef"_s,
                                     u"InvertFaultRelayFlag"_s,
                                     u"InvertFireRelayFlag"_s};
    return names;
}

// Secrets travel as salted hashes; a description says only that there is one.
const QSet<QString> &secretNames()
{
    static const QSet<QString> names{u"OutpostResetCode"_s};
    return names;
}

// Left out of a device's settings because devices() gives the identity beside them, from the
// record. Child elements keep attributes of these names.
const QSet<QString> &identityNames()
{
    static const QSet<QString> names{u"Type"_s, u"Serial"_s, u"Ip"_s, u"Mac"_s, u"Name"_s};
    return names;
}

QJsonValue typed(const QString &name, const QString &value)
{
    // Tested before the other sets, so the value itself goes no further whatever else its name
    // might match.
    if (secretNames().contains(name))
        return u"set"_s;
    // "12" becomes 12; an empty or malformed value stays a string rather than turning into a
    // misleading 0.
    if (numberNames().contains(name)) {
        bool ok = false;
        const int number = value.toInt(&ok);
        return ok ? QJsonValue(number) : QJsonValue(value);
    }
    // Empty entries are skipped: "a,,b" gives two elements, and an empty value gives an empty
    // array.
    if (listNames().contains(name))
        return QJsonArray::fromStringList(value.split(u',', Qt::SkipEmptyParts));
    // "1" and "true" in any case are true; everything else, an empty value included, is false.
    if (flagNames().contains(name))
        return value == u"1"_s || value.compare(u"true"_s, Qt::CaseInsensitive) == 0;
    return value;
}

QJsonObject attributesOf(const QXmlStreamAttributes &attributes, bool skipIdentity)
{
    QJsonObject object;
    for (const QXmlStreamAttribute &attribute : attributes) {
        const QString name = attribute.qualifiedName().toString();
        if (skipIdentity && identityNames().contains(name))
            continue;
        object.insert(name, typed(name, attribute.value().toString()));
    }
    return object;
}

QString placeKey(Place place)
{
    // There is no default case, so a compiler can warn when a new place has no key here.
    switch (place) {
    case Place::Input:
        return u"input"_s;
    case Place::RemoteNotify:
        return u"remoteNotify"_s;
    case Place::IssZone:
        return u"issZone"_s;
    case Place::IssPersonnel:
        return u"issPersonnel"_s;
    case Place::Civdef:
        return u"civdef"_s;
    case Place::GlobalAlarm:
        return u"commonMessage"_s;
    }
    return {};
}

// The Device elements of the document, in order, as settings objects.
QList<QJsonObject> deviceSettings(const QByteArray &document)
{
    // Depth counts open elements: the root is 1, a Device 2, its children 3 and an IssReaction 4.
    // One device is gathered at a time into these variables and put together when its element
    // closes, so all of them must be cleared when the next Device starts.
    QList<QJsonObject> devices;
    QXmlStreamReader xml(document);
    QJsonObject settings;
    QJsonObject integration;
    QJsonArray reactions;
    QHash<QString, QJsonArray> children;
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QString tag = xml.qualifiedName().toString();
            if (depth == 2 && tag == u"Device"_s) {
                settings = attributesOf(xml.attributes(), true);
                children.clear();
                integration = {};
                reactions = {};
            } else if (depth == 3 && tag == u"Integration"_s) {
                integration = attributesOf(xml.attributes(), false);
            } else if (depth == 4 && tag == u"IssReaction"_s) {
                // Collected apart from the integration, which receives the whole array only at the
                // end of the device.
                reactions.append(attributesOf(xml.attributes(), false));
            } else if (depth == 3) {
                // Other children are grouped by tag, in document order within a tag: two Input
                // elements become one "Input" array of two objects. A tag that occurs once is
                // still an array.
                children[tag].append(attributesOf(xml.attributes(), false));
            }
        } else if (token == QXmlStreamReader::EndElement) {
            // The end token is tested before the depth is lowered, so a Device closes at the same
            // depth 2 at which it opened.
            if (depth == 2 && xml.qualifiedName() == u"Device") {
                for (auto it = children.cbegin(); it != children.cend(); ++it)
                    settings.insert(it.key(), it.value());
                // The "Integration" key is present only when the element had attributes; a reader
                // of the description must allow for its absence.
                if (!integration.isEmpty()) {
                    integration.insert(u"IssReaction"_s, reactions);
                    settings.insert(u"Integration"_s, integration);
                }
                devices.append(settings);
            }
            --depth;
        }
    }
    // A parse error also ends the loop, so malformed input gives the devices completed before it.
    return devices;
}

} // namespace

QList<QJsonObject> devices(const DeviceTableModel &table)
{
    DocumentSources sources;
    sources.table = &table;
    sources.workList = buildWorkList(table, false, {});
    const QList<int> rows = sources.workList.rowNumbers();
    // The i-th Device element is taken to be the i-th row of the work list. Both come from the
    // same sources, and they must stay in the same order, or settings would land on another
    // device.
    const QList<QJsonObject> settings = deviceSettings(writeDocument(sources));

    QHash<QString, QJsonArray> filesOf;
    for (const AlarmFileReference &reference : SiteFilesForm::collect(sources, {}).references) {
        QJsonObject file{{u"path"_s, reference.path}, {u"kept"_s, reference.keep}};
        // A civdef device has one file, so the key only marks the place; the other places carry
        // the index of the message within its list.
        if (reference.place == Place::Civdef)
            file.insert(u"civdef"_s, true);
        else
            file.insert(placeKey(reference.place), reference.index);
        // The reference names its device by MAC, which is how the records look up their files
        // below.
        filesOf[reference.device].append(file);
    }

    QList<QJsonObject> lines;
    lines.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const DeviceRecord &record = table.record(rows.at(i));
        QJsonArray files = filesOf.value(record.mac);
        // The file a civdef device is to be sent is added from its record, as not kept. An unset
        // or false sendFile adds nothing here.
        if (const auto *civdef = record.settingsAs<CivdefSettings>();
            civdef && civdef->sendFile == true) {
            files.append(QJsonObject{
                    {u"civdef"_s, true}, {u"path"_s, civdef->alarmFile}, {u"kept"_s, false}});
        }
        // value(i) gives an empty settings object, not a failed access, should the document hold
        // fewer devices than the work list.
        lines.append({{u"kind"_s, deviceTypeKey(record.kind)},
                      {u"name"_s, record.name},
                      {u"serial"_s, record.serial},
                      {u"address"_s, record.address},
                      {u"mac"_s, record.mac},
                      {u"state"_s, record.isPlanned() ? u"planned"_s : u"found"_s},
                      {u"settings"_s, settings.value(i)},
                      {u"alarmFiles"_s, files}});
    }
    return lines;
}

QJsonObject site(const QString &path, const DeviceTableModel &table, const UsersModel &users,
                 const CommonMessageState &common, const QByteArray &configPassword)
{
    // The same work list as in devices(), so the count given here agrees with the number of
    // objects there.
    const WorkList workList = buildWorkList(table, false, {});
    int planned = 0;
    for (int row : workList.rowNumbers())
        planned += table.isPlanned(row) ? 1 : 0;
    QJsonArray userList;
    for (int row = 0; row < users.userCount(); ++row) {
        const auto text = [&](int column) {
            // A cell may have no item yet; it reads as empty text.
            const QStandardItem *cell = users.item(row, column);
            return cell ? cell->text() : QString();
        };
        const QStandardItem *password = users.item(row, UsersModel::PasswordColumn);
        // A password counts when it is typed in the cell or held under the stored role. Looking at
        // the text alone would report "none" for a user whose password is known only in its stored
        // form.
        const bool hasPassword = password
                && (!password->text().isEmpty()
                    || !password->data(UsersModel::StoredPasswordRole).toByteArray().isEmpty());
        userList.append(QJsonObject{{u"name"_s, text(UsersModel::NameColumn)},
                                    {u"priority"_s, text(UsersModel::PriorityColumn)},
                                    {u"accessLevel"_s, users.accessLevel(row)},
                                    {u"password"_s, hasPassword ? u"set"_s : u"none"_s}});
    }
    QJsonObject message;
    // A text has no "kept", as there is no file to keep. With no message chosen it is still given,
    // since the devices may go on holding their common file.
    switch (common.message.kind) {
    case ReactionType::Text:
        message = {{u"kind"_s, u"text"_s}, {u"text"_s, common.message.string}};
        break;
    case ReactionType::File:
        message = {{u"kind"_s, u"file"_s},
                   {u"path"_s, common.message.string},
                   {u"kept"_s, common.message.preserve}};
        break;
    default:
        message = {{u"kind"_s, u"none"_s}, {u"kept"_s, common.message.preserve}};
        break;
    }
    // Only the presence of the configuration password is told, never its value.
    return {{u"site"_s, path},
            {u"devices"_s, int(workList.rows.size())},
            {u"planned"_s, planned},
            {u"users"_s, userList},
            {u"commonMessage"_s, message},
            {u"configurationPassword"_s, configPassword.isEmpty() ? u"none"_s : u"protected"_s}};
}

} // namespace SiteDescription
