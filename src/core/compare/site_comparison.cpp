/*
 * Sets what each device of a site holds against what the site would send it, and gives it a state
 * with a reason or a list of differences. SiteComparison::compare first asks withoutReading, which
 * settles the entries whose record alone tells the answer; the others go to compareDevice when a
 * reading came back, or are marked not readable. compareDevice gathers settings, secrets, files,
 * users and the common message in one DifferenceList, and an empty list means unchanged. Readings
 * are keyed by the index in site.entries, not by the table row.
 */
#include "core/compare/site_comparison.h"

#include "core/common/device_version.h"
#include "core/compare/setting_differences.h"
#include "core/devices/device_table_model.h"
#include "core/model/secret_hash.h"
#include "core/model/users_model.h"
#include "core/site/site_match.h"

#include <QFileInfo>
#include <QSet>

using namespace Qt::StringLiterals;
using Comparison::State;
using Enums::DeviceType;
using Secret = DifferenceList::Secret;

namespace {

// A secret the site gives as typed (checked against the device's hash) or as the hash it keeps.
Secret judgeSecret(const QString &typed, const QByteArray &kept, const QByteArray &held)
{
    // A typed secret goes first, and the kept hash is then not looked at.
    if (!typed.isEmpty()) {
        if (held.isEmpty())
            return Secret::Added;
        // The device's hash is salted, so the typed text has to be verified against it; comparing
        // bytes would not do.
        return verifySecret(typed, held) ? Secret::Same : Secret::Changed;
    }
    if (kept.isEmpty())
        return held.isEmpty() ? Secret::Same : Secret::Removed;
    if (held.isEmpty())
        return Secret::Added;
    if (kept == held)
        return Secret::Same;
    // The salt is what comes before the first "$": with the same salt another digest is another
    // secret; with another salt it may be the same one, hashed anew.
    const auto salt = [](const QByteArray &stored) {
        return stored.left(stored.indexOf('$'));
    };
    // "a1$77" against "a1$90" is Changed; against "b2$90" it is Resalted, since two digests made
    // with different salts cannot tell whether the secret is the same.
    return salt(kept) == salt(held) ? Secret::Changed : Secret::Resalted;
}

QString userEntry(const QString &name, int accessLevel)
{
    const QStringList levels = UsersModel::accessLevelNames();
    // A level outside the list is shown by the nearest name: with three names, 7 takes the last
    // and -1 the first.
    return SiteComparison::tr("%1 (%2)", "user name (access level)")
            .arg(name, levels.value(std::clamp(accessLevel, 0, int(levels.size()) - 1)));
}

// Users are matched by name, so a renamed user appears as one removed and one added.
void compareUsers(const QList<SiteSide::User> &site, const QList<ParsedUser> &device,
                  DifferenceList &out)
{
    QHash<QString, const ParsedUser *> held;
    for (const ParsedUser &user : device) {
        // The first user of a name counts, and later ones do not replace it. The pointers lead
        // into `device`, which must stay unchanged while they are used.
        if (!held.contains(user.name))
            held.insert(user.name, &user);
    }
    QSet<QString> sent;
    QStringList added;
    for (const SiteSide::User &user : site) {
        sent.insert(user.name);
        const ParsedUser *had = held.value(user.name);
        if (!had) {
            added.append(userEntry(user.name, user.accessLevel));
            continue;
        }
        out.setScope(SiteComparison::tr("User %1").arg(user.name), u"User[%1]"_s.arg(user.name));
        out.number(SiteComparison::tr("Priority"), u"Priority"_s, had->priority, user.priority);
        const QStringList levels = UsersModel::accessLevelNames();
        out.choice(SiteComparison::tr("Access Level"), u"AccessLevel"_s, had->accessLevel,
                   user.accessLevel, levels);
        // The list receives just the verdict, not the typed password or either hash.
        out.secret(SiteComparison::tr("Password"), u"Password"_s,
                   judgeSecret(user.typedPassword, user.storedPassword, had->password));
        out.setScope({}, {});
    }
    QStringList removed;
    for (const ParsedUser &user : device) {
        if (!sent.contains(user.name))
            removed.append(userEntry(user.name, user.accessLevel));
    }
    out.entries(SiteComparison::tr("Users"), u"User"_s, added, removed);
}

// Makes a result with a single difference, for cases where comparing further has no sense. Mind
// the order: the key is the third parameter but the fourth field of the difference.
Comparison::Device differs(Comparison::Device device, const QString &setting, const QString &key,
                           const QString &held, const QString &site)
{
    device.state = State::Differs;
    device.differences.append({setting, held, site, key, {}});
    return device;
}

} // namespace

// Fills in who the device is; the state is left to the caller.
Comparison::Device SiteComparison::identity(const DeviceRecord &record, int row)
{
    Comparison::Device device;
    device.kind = record.kind;
    device.name = record.name;
    device.serial = record.serial;
    device.mac = record.mac;
    device.address = record.address;
    device.row = row;
    return device;
}

// The checks run in order and the first that applies gives the reason. An empty result means that
// the device has to be read.
std::optional<Comparison::Device> SiteComparison::withoutReading(const SiteSide::Entry &entry)
{
    const DeviceRecord &record = entry.record;
    Comparison::Device device = identity(record, entry.row);
    if (record.isPlanned()) {
        device.state = State::NotOnNetwork;
        return device;
    }
    // Set ahead for the four refusals below; the last check replaces it through differs().
    device.state = State::NotReadable;
    if (record.fake) {
        device.reason = tr("A fake device: nothing is sent to it.");
        return device;
    }
    if (!entry.sharedMacAddresses.isEmpty()) {
        device.reason = tr("Its MAC address %1 is announced from more than one address (%2): "
                           "nothing is asked of it, as nothing is sent to it.")
                                .arg(record.mac, entry.sharedMacAddresses.join(u", "_s));
        return device;
    }
    if (!offersConfigDownloadAndNetworkSetup(record.version)) {
        device.reason = tr("Its software (version %1) cannot give its configuration back.")
                                .arg(record.version);
        return device;
    }
    // A missing key matters just for the current protocol; a device with an older one passes on
    // without it.
    if (speaksCurrentProtocol(record.version) && record.announcedKey.isEmpty()) {
        device.reason = tr("It announced no key, so nothing can be asked of it.");
        return device;
    }
    // No configuration hash means the device holds no configuration, which is a difference known
    // without asking it.
    if (record.configHash.isEmpty())
        return differs(device, tr("Configuration"), u"Configuration"_s, tr("none"),
                       tr("the one of this site"));
    return std::nullopt;
}

Comparison::Device SiteComparison::compareDevice(const SiteSide &site, int entryIndex,
                                                 const HeldConfiguration &held)
{
    const SiteSide::Entry &entry = site.entries.at(entryIndex);
    Comparison::Device device = identity(entry.record, entry.row);
    if (!held.readable) {
        device.state = State::NotReadable;
        device.reason = held.problem;
        return device;
    }
    if (!held.device)
        return differs(device, tr("Configuration"), u"Configuration"_s,
                       tr("one that does not name this device"), tr("the one of this site"));
    if (!entry.element)
        return differs(device, tr("Configuration"), u"Configuration"_s,
                       tr("one that names this device"), tr("one that leaves it out"));
    const ParsedDevice &had = *held.device;
    const ParsedDevice &sent = *entry.element;
    // Must come before the settings are compared: SettingDifferences adds nothing for records of
    // different types, so the change would go unseen.
    if (had.kind != sent.kind)
        return differs(device, tr("Kind"), u"Type"_s, deviceTypeName(had.kind),
                       deviceTypeName(sent.kind));

    DifferenceList out(site.names);
    out.value(tr("Name"), u"Name"_s, had.name, sent.name);
    out.value(tr("Address"), u"Ip"_s, had.address.toString(), sent.address.toString());
    // Without digests the judge gets a null pointer and the text to give as the reason. It points
    // into `held`, which must outlive it.
    AlarmFileJudge files(entry.files, held.fileDigests ? &*held.fileDigests : nullptr, site.files,
                         tr("the device tells no digests of its files"));
    // For Civdef the element itself names the file, so the judge is told that name before the file
    // places are judged below.
    if (const auto *civdef = std::get_if<EvacDevice>(&had.settings);
        civdef && had.kind == DeviceType::Civdef && !civdef->alarmFile.isEmpty())
        files.setHeldName(AttachmentSlots::civdef(), QFileInfo(civdef->alarmFile).fileName());
    SettingDifferences::compare(sent.kind, had.settings, sent.settings, files, out);
    // The code is judged here and not with the console's settings because the site may have it as
    // typed or as a kept hash.
    if (sent.kind == DeviceType::Desk || sent.kind == DeviceType::Helm) {
        const ModuleSettings console = entry.record.settingsOr<ModuleSettings>();
        const auto *desk = std::get_if<DeskDevice>(&had.settings);
        out.secret(tr("Outpost reset code"), u"OutpostResetCode"_s,
                   judgeSecret(console.resetCode, console.heldResetCode,
                               desk ? desk->outpostResetCode : QByteArray()));
    }
    // The files of the other places the device holds (its own inputs were judged above).
    for (const QString &slot : files.sentSlots()) {
        // SettingDifferences has already judged these with the input's message; judging them again
        // would report a file twice.
        if (slot.startsWith(u"input/"))
            continue;
        if (const auto judged = files.judge(slot))
            out.value(SettingDifferences::fileSettingName(slot, out), u"File[%1]"_s.arg(slot),
                      judged->device, judged->site);
    }

    // Its view of the installation.
    compareUsers(site.users, held.users, out);
    // If the site's common message is not a text, an empty one is compared, so a text the device
    // still holds shows as a difference.
    const QString commonText
            = site.commonMessage.kind == ReactionType::Text ? site.commonMessage.string : QString();
    out.text(tr("Common message (global alarm text)"), u"GlobalAlarm.Text"_s,
             held.commonMessageText, commonText);
    out.secret(tr("Password for configuration"), u"ConfigurationPassword"_s,
               judgeSecret(site.newConfigPassword, site.heldConfigPassword, held.configPassword));

    device.differences = out.take();
    // The state follows from the list alone, so whatever is to count as a difference must have
    // been added before take().
    device.state = device.differences.isEmpty() ? State::Unchanged : State::Differs;
    return device;
}

QList<Comparison::Device> SiteComparison::outsideTheSite(const DeviceTableModel &table)
{
    QList<Comparison::Device> outside;
    // With no site open, no device can be outside it, so the list is empty.
    if (!table.isSiteOpen())
        return outside;
    for (int row : SiteMatch::of(table).outside) {
        Comparison::Device device = identity(table.record(row), row);
        device.state = State::NotInSite;
        outside.append(device);
    }
    return outside;
}

ComparisonOutcome SiteComparison::compare(const SiteSide &site,
                                          const QHash<int, HeldConfiguration> &held,
                                          const QHash<int, QString> &unread)
{
    ComparisonOutcome outcome;
    outcome.devices.reserve(site.entries.size());
    // One result is added for each entry, in the order of the entries.
    for (int i = 0; i < site.entries.size(); ++i) {
        const SiteSide::Entry &entry = site.entries.at(i);
        // What the record settles goes before a reading, even if one is there for this entry.
        if (std::optional<Comparison::Device> judged = withoutReading(entry)) {
            outcome.devices.append(std::move(*judged));
        } else if (const auto found = held.constFind(i); found != held.cend()) {
            outcome.devices.append(compareDevice(site, i, *found));
        } else {
            Comparison::Device device = identity(entry.record, entry.row);
            device.state = State::NotReadable;
            // The reason stays empty if none was given for this index.
            device.reason = unread.value(i);
            outcome.devices.append(std::move(device));
        }
    }
    outcome.finishedAt = QDateTime::currentDateTime();
    return outcome;
}
