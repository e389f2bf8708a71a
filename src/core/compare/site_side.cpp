#include "core/compare/site_side.h"

#include "core/devices/device_table_model.h"
#include "core/devices/mac_ambiguity.h"
#include "core/document/document_reader.h"
#include "core/model/users_model.h"

#include <QHostAddress>

using namespace Qt::StringLiterals;
using namespace DeviceTable;

namespace {

QString nameOf(const DeviceRecord &record)
{
    // As the editors list devices: the name, or the address when it has none.
    return record.name.isEmpty() ? record.address : record.name;
}

} // namespace

SiteSide SiteSide::take(const DocumentSources &sources, const UsersModel &users)
{
    SiteSide site;
    const DeviceTableModel &table = *sources.table;
    for (int row = 0; row < table.rowCount(); ++row) {
        const DeviceRecord &record = table.record(row);
        if (!record.mac.isEmpty() && !site.names.contains(record.mac))
            site.names.insert(record.mac, nameOf(record));
    }

    // The site's elements as devices would read them. Secrets are compared on their own (a new
    // salt every time would make every hash differ), so they are not hashed here.
    DocumentSources document = sources;
    document.users.clear();
    document.newConfigPassword.clear();
    document.confirmConfigPassword.clear();
    document.heldConfigPassword.clear();
    document.hashSecret = [](const QString &) {
        return u"compared$"_s;
    };
    ParsedConfiguration parsed;
    readDocumentBytes(writeDocument(document), parsed, {QHostAddress(QHostAddress::LocalHost)});
    QHash<QString, int> elementByMac;
    for (int i = 0; i < parsed.devices.size(); ++i) {
        if (!elementByMac.contains(parsed.devices.at(i).mac))
            elementByMac.insert(parsed.devices.at(i).mac, i);
    }

    for (int row : sources.workList.rowNumbers()) {
        Entry entry;
        entry.row = row;
        entry.record = table.record(row);
        if (const auto found = elementByMac.constFind(entry.record.mac);
            found != elementByMac.cend())
            entry.element = parsed.devices.at(*found);
        entry.files = AttachmentSlots::planned(table, row, sources.workList, sources.commonMessage);
        entry.sharedMacAddresses = MacAmbiguity::sharingAddresses(table, entry.record.mac);
        if (!site.entryByMac.contains(entry.record.mac))
            site.entryByMac.insert(entry.record.mac, static_cast<int>(site.entries.size()));
        site.entries.append(std::move(entry));
    }

    for (int row = 0; row < users.userCount(); ++row) {
        User user;
        user.name = users.item(row, UsersModel::NameColumn)->text();
        user.typedPassword = users.item(row, UsersModel::PasswordColumn)->text();
        user.storedPassword = users.item(row, UsersModel::PasswordColumn)
                                      ->data(UsersModel::StoredPasswordRole)
                                      .toByteArray();
        user.priority = users.item(row, UsersModel::PriorityColumn)->text().toInt();
        user.accessLevel = users.accessLevel(row);
        // A user without any password is left out of every document.
        if (!user.typedPassword.isEmpty() || !user.storedPassword.isEmpty())
            site.users.append(user);
    }
    site.commonMessage = sources.commonMessage;
    if (sources.newConfigPassword == sources.confirmConfigPassword)
        site.newConfigPassword = sources.newConfigPassword;
    site.heldConfigPassword = sources.heldConfigPassword;
    return site;
}

void SiteSide::digestFiles()
{
    QStringList paths;
    for (const Entry &entry : std::as_const(entries)) {
        for (const AttachmentSlots::Planned &place : entry.files) {
            if (place.kind == AttachmentSlots::Planned::Kind::File)
                paths.append(place.path);
        }
    }
    paths.removeDuplicates();
    files.digest(paths);
}

const SiteSide::Entry *SiteSide::entryOf(const QString &mac) const
{
    const auto found = entryByMac.constFind(mac);
    return found == entryByMac.cend() ? nullptr : &entries.at(*found);
}
