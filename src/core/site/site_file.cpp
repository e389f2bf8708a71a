/*
 * Opens a site file into the device table, the users model and the common message, and builds the
 * bytes of one to be saved. Opening parses first and returns on failure before it changes any of
 * them. It then matches the site's devices with those already found, works on copies of their
 * records while the alarm files are looked up, and writes the finished records to the table last.
 * Each file found elsewhere or not at all leaves a note, which filesText turns into words for the
 * user. Building adds the alarm file references to the finished configuration document.
 */
#include "core/site/site_file.h"

#include "core/devices/device_table_model.h"
#include "core/devices/kind_rules.h"
#include "core/model/users_model.h"
#include "core/site/alarm_file_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

using namespace Qt::StringLiterals;
using Enums::DeviceType;
using Place = AlarmFileReference::Place;

namespace {

// The own-device search of the reader needs an address; a laptop without any network still has
// its loopback, and a site is opened with no device at hand anyway.
QList<QHostAddress> readingAddresses()
{
    QList<QHostAddress> addresses = QNetworkInterface::allAddresses();
    addresses.append(QHostAddress(QHostAddress::LocalHost));
    return addresses;
}

// A device without a name gives its kind alone, as the trailing space is trimmed.
QString deviceText(const DeviceRecord &record)
{
    // Named as the Type column names the kind, in the window's language.
    return u"%1 %2"_s.arg(deviceTypeName(record.kind), record.name).trimmed();
}

// Puts the files of the site into the records: a file found here is sent, one that is not is kept
// as the file the device holds (and named in the notes).
class FilePlacer
{
public:
    // The notes are written straight into the caller's list, which must outlive the placer. One
    // resolver serves all lookups, so its folder cache covers the whole site.
    FilePlacer(const SiteFiles &files, const QString &siteFolder, QList<SiteFile::FileNote> &notes)
        : m_paths(siteFolder, files.folder)
        , m_notes(notes)
    { }

    // The message of a File reference, with the note for the user.
    AlarmMessage message(const AlarmFileReference &reference, const QString &device)
    {
        // The site itself says that the device keeps its file: the path stays as named, and there
        // is neither a lookup nor a note.
        if (reference.keep)
            return {ReactionType::File, reference.path, true};
        const QString found = m_paths.resolve(reference.path);
        note(device, reference.path, found);
        // The last field is the preserve flag. A missing file is kept under the name the site gave
        // it, so the message still says which file it was.
        if (found.isEmpty())
            return {ReactionType::File, reference.path, true};
        return {ReactionType::File, found, false};
    }

    // Sets sendFile to one of three states: unset when no file is named, false when the device
    // keeps its own, true when a file here is to be sent. Only in the last case is the path
    // replaced by the one found.
    void placeCivdef(CivdefSettings &civdef, bool keep, const QString &device)
    {
        // An empty name or a lone "+" is not looked up as a path, and leaves no note.
        if (civdef.alarmFile.isEmpty() || civdef.alarmFile == u"+"_s) {
            civdef.sendFile.reset();
            return;
        }
        if (keep) {
            civdef.sendFile = false;
            return;
        }
        const QString found = m_paths.resolve(civdef.alarmFile);
        note(device, civdef.alarmFile, found);
        if (found.isEmpty()) {
            civdef.sendFile = false;
            return;
        }
        civdef.alarmFile = found;
        civdef.sendFile = true;
    }

private:
    void note(const QString &device, const QString &named, const QString &found)
    {
        // A file found exactly where it was named needs no note; both sides are compared in
        // cleaned form, so separators alone make no difference. An empty result differs from the
        // name and is noted as missing; a relative name found under the site's folder is noted as
        // moved.
        if (found != QDir::cleanPath(QDir::fromNativeSeparators(named)))
            m_notes.append({device, named, found});
    }

    AlarmFilePaths::Resolver m_paths;
    QList<SiteFile::FileNote> &m_notes;
};

// Gives one reference to the message it belongs to. A record without module settings, an index
// past the end of its list, or a message that is a text in the settings leaves the record as it
// is.
void placeReference(const AlarmFileReference &reference, DeviceRecord &record, FilePlacer &placer)
{
    auto *module = std::get_if<ModuleSettings>(&record.settings);
    if (!module)
        return;
    const qsizetype index = reference.index;
    const QString device = deviceText(record);
    switch (reference.place) {
    case Place::Input:
        if (index < module->inputs.size()
            && module->inputs.at(index).message.kind != ReactionType::Text) {
            module->inputs[index].message = placer.message(reference, device);
            // The message is now a file, so no text may stay beside it in the input's settings.
            module->inputs[index].settings.text.clear();
        }
        break;
    case Place::RemoteNotify:
        if (index < module->remoteNotifications.size()
            && module->remoteNotifications.at(index).message.kind != ReactionType::Text)
            module->remoteNotifications[index].message = placer.message(reference, device);
        break;
    case Place::IssZone:
        if (index < module->iss.reactions.size()
            && module->iss.reactions.at(index).zoneType == ReactionType::File) {
            // A reaction holds its message as separate fields. The type is already File, as tested
            // above, so only the path and the preserve flag are copied.
            const AlarmMessage placed = placer.message(reference, device);
            module->iss.reactions[index].zoneString = placed.string;
            module->iss.reactions[index].zonePreserve = placed.preserve;
        }
        break;
    case Place::IssPersonnel:
        if (index < module->iss.reactions.size()
            && module->iss.reactions.at(index).personnelType == ReactionType::File) {
            const AlarmMessage placed = placer.message(reference, device);
            module->iss.reactions[index].personnelString = placed.string;
            module->iss.reactions[index].personnelPreserve = placed.preserve;
        }
        break;
    // These are not tied to module settings; openBytes handles both itself.
    case Place::Civdef:
    case Place::GlobalAlarm:
        break;
    }
}

} // namespace

SiteFile::Opened SiteFile::open(const QString &path, DeviceTableModel &table, UsersModel &users,
                                CommonMessageState &common)
{
    Opened opened;
    const QFileInfo info(path);
    QFile file(path);
    // Tested apart from opening, so that the user learns whether the file is absent or merely
    // unreadable.
    if (!info.exists()) {
        opened.error
                = tr("The configuration %1 does not exist.").arg(QDir::toNativeSeparators(path));
        return opened;
    }
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        opened.error
                = tr("The configuration %1 cannot be read.").arg(QDir::toNativeSeparators(path));
        return opened;
    }
    // One byte over the limit is enough to tell an oversized file from one that just fits, without
    // loading a huge file whole.
    const QByteArray bytes = file.read(DocumentReader::maxBytes + 1);
    // Relative alarm files are looked up from the folder the site file is in now, not the one it
    // was saved in.
    opened = openBytes(bytes, info.absolutePath(), table, users, common);
    if (!opened.opened)
        opened.error = tr("The configuration %1 cannot be opened.\n\n%2")
                               .arg(QDir::toNativeSeparators(path), opened.error);
    return opened;
}

SiteFile::Opened SiteFile::openBytes(const QByteArray &bytes, const QString &siteFolder,
                                     DeviceTableModel &table, UsersModel &users,
                                     CommonMessageState &common)
{
    Opened opened;
    ParsedConfiguration parsed;
    const ReadResult result = readSiteFileBytes(bytes, parsed, readingAddresses(), &opened.error);
    // A site is readable whether or not one of its devices is this computer; any other result
    // returns here, with the table, users and common message untouched.
    if (result != ReadResult::OwnDeviceFound && result != ReadResult::OwnDeviceNotFound) {
        if (opened.error.isEmpty())
            opened.error = ConfigurationDocument::tr("Error parsing Config");
        return opened;
    }
    opened.opened = true;
    opened.configPassword = parsed.configPassword;
    opened.savedFolder = parsed.siteFiles.folder;

    // The earlier site goes (its planned rows); what was found stays.
    table.setSiteOpen(false);
    // Has to come before the search for found rows: they are remembered by row number, and rows
    // that go would shift those numbers.
    table.setSiteOpen(true);

    // The devices of the site: a device found already (same MAC, same kind) joins it, the
    // others are planned rows appended in the file's order.
    QList<DeviceRecord> planned;
    // Records are changed as copies here, and the table receives them once their files are placed.
    QHash<int, DeviceRecord> joined; // row -> its record as the site makes it
    QHash<QString, DeviceRecord *> byMac;
    planned.reserve(parsed.devices.size());
    int position = 0;
    for (const ParsedDevice &device : parsed.devices) {
        int foundRow = -1;
        for (int row : table.rowsWithMac(device.mac)) {
            // A row can be taken by one device only. If the file names the same MAC and kind twice
            // and one such row was found, the first device joins it and the second becomes a
            // planned row.
            if (!table.isInSite(row) && table.kindOf(row) == device.kind && !joined.contains(row)) {
                foundRow = row;
                break;
            }
        }
        DeviceRecord record;
        if (foundRow >= 0) {
            record = table.record(foundRow);
            // Serial and address stay as found, while the settings are emptied so that the site's
            // alone apply. A name in the site replaces the found one; an empty name does not.
            record.settings = {};
            record.settingsFilled = false;
            if (!device.name.isEmpty())
                record.name = device.name;
        } else {
            record.kind = device.kind;
            record.serial = device.serial;
            record.mac = device.mac;
            record.name = device.name;
            record.address = device.address.isNull() ? QString() : device.address.toString();
        }
        // The settings count as filled only when the rules of the device's kind report that they
        // took the document's.
        if (KindRules::of(device.kind).applyDocument(device.settings, device.kind, record))
            record.settingsFilled = true;
        record.site.inSite = true;
        record.site.planned = foundRow < 0;
        // Kept for joined devices too: their address is the one found, which may differ from the
        // one the site gives.
        record.site.plannedAddress
                = device.address.isNull() ? QString() : device.address.toString();
        // Counts joined and planned devices together. With A, B and C in the file and only B
        // found, they get 0, 1 and 2, so the site's order survives although B keeps its old row
        // and the others are appended.
        record.site.position = position++;
        if (foundRow >= 0)
            joined.insert(foundRow, record);
        else
            planned.append(record);
    }
    // The map points into joined and planned, so neither may gain or lose an entry until the files
    // are placed.
    for (auto it = joined.begin(); it != joined.end(); ++it)
        byMac.insert(it->mac, &it.value());
    for (DeviceRecord &record : planned) {
        // A joined record comes before a planned one with the same MAC, and among planned ones the
        // first in the file is used.
        if (!byMac.contains(record.mac))
            byMac.insert(record.mac, &record);
    }

    // Where the messages' files are on this computer.
    FilePlacer placer(parsed.siteFiles, siteFolder, opened.files);
    QHash<QString, bool> civdefKeeps;
    AlarmMessage commonFile;
    for (const AlarmFileReference &reference : std::as_const(parsed.siteFiles.references)) {
        if (reference.place == Place::GlobalAlarm) {
            // The empty device name marks the note as the common message's. The file is set aside,
            // since a text in the site takes precedence over it.
            commonFile = placer.message(reference, QString());
            continue;
        }
        if (reference.place == Place::Civdef) {
            // The reference only tells whether the file is kept; the path is in the device's own
            // settings. So the flags are collected first and the loop below applies them.
            civdefKeeps.insert(reference.device, reference.keep);
            continue;
        }
        if (DeviceRecord *record = byMac.value(reference.device))
            placeReference(reference, *record, placer);
    }
    for (DeviceRecord *record : std::as_const(byMac)) {
        // A civdef device without a reference gets false from value(), so its file is looked up
        // like any other.
        if (auto *civdef = std::get_if<CivdefSettings>(&record->settings))
            placer.placeCivdef(*civdef, civdefKeeps.value(record->mac), deviceText(*record));
    }

    // Done after the placing, because the table takes the records as they are now. Joined rows are
    // written by number before new ones are added.
    for (auto it = joined.cbegin(); it != joined.cend(); ++it)
        table.setRecord(it.key(), it.value());
    table.appendRecords(planned);
    opened.devices = int(parsed.devices.size());
    opened.joined = int(joined.size());

    QList<UsersModel::DocumentUser> readUsers;
    for (const ParsedUser &user : std::as_const(parsed.users))
        readUsers.append(
                {user.name, {}, user.password, QString::number(user.priority), user.accessLevel});
    users.readUsers(readUsers);

    // The common message: the site's text, or its file; with more than one Outpost the modules
    // keep the common file they hold unless the site names one here.
    common = {};
    // Here preserve is only a starting value: a text leaves it as it is, while a file replaces the
    // whole message, so preserve is then false if the file was found and true if it is missing.
    if (parsed.devicesOfKind(DeviceType::Outpost).size() > 1) {
        common.severalOutposts = true;
        common.message.preserve = true;
    }
    if (!parsed.commonMessageText.isEmpty()) {
        common.message.kind = ReactionType::Text;
        common.message.string = parsed.commonMessageText;
    } else if (commonFile.kind == ReactionType::File) {
        common.message = commonFile;
    }
    return opened;
}

ConfigurationDocument::Built SiteFile::build(const UsersModel &users,
                                             const DocumentSources &sources, const QString &path)
{
    ConfigurationDocument::Built built = ConfigurationDocument::build(users, sources);
    // Empty bytes mean that nothing was built; the result then goes back as it is, without the
    // files element.
    if (!built.bytes.isEmpty()) {
        // The references are collected for the folder the site is being saved in, which is why the
        // path is needed although nothing is written here.
        built.bytes = SiteFilesForm::withElement(
                built.bytes, SiteFilesForm::collect(sources, QFileInfo(path).absolutePath()));
    }
    return built;
}

// Sorts the notes into missing and moved files. A missing file is shown by the name in the site, a
// moved one by the place where it was found. Without notes the text is empty, so the caller can
// tell that there is nothing to show.
QString SiteFile::filesText(const QList<FileNote> &files)
{
    QStringList missing;
    QStringList moved;
    for (const FileNote &note : files) {
        const QString who = note.device.isEmpty() ? tr("Common message") : note.device;
        if (note.found.isEmpty())
            missing.append(u"%1: %2"_s.arg(who, QDir::toNativeSeparators(note.named)));
        else
            moved.append(u"%1: %2"_s.arg(who, QDir::toNativeSeparators(note.found)));
    }
    QString text;
    if (!missing.isEmpty())
        text += tr("These alarm files are not on this computer. The devices keep the files they "
                   "hold; a file is sent again only when one on this computer is chosen in the "
                   "device's editor:\n%1")
                        .arg(missing.join(u'\n'));
    if (!moved.isEmpty()) {
        // The blank line parts the two lists only when both are there.
        if (!text.isEmpty())
            text += u"\n\n"_s;
        text += tr("These alarm files were found in the site's folder:\n%1").arg(moved.join(u'\n'));
    }
    return text;
}
