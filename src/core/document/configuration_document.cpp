#include "core/document/configuration_document.h"

#include "core/common/file_dialog_service.h"
#include "core/common/message_service.h"
#include "core/document/apply_to_row.h"
#include "core/document/document_reader.h"
#include "core/devices/device_table_model.h"
#include "core/model/users_model.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

bool usersPass(const UsersModel &users, MessageService &messages)
{
    const UsersModel::Check check = users.checkUsers();
    if (!check.passed)
        messages.warning(ConfigurationDocument::tr("Warning"), check.message);
    return check.passed;
}

} // namespace

bool ConfigurationDocument::save(const UsersModel &users, DocumentSources sources, FileDialogService &files,
                                 MessageService &messages)
{
    if (!usersPass(users, messages))
        return false;
    sources.users = users.usersForDocument();
    const QByteArray document = writeDocument(sources);
    if (document.isEmpty())
        return false;
    const QString path = files.saveFileName(tr("Save configuration"), tr("Configuration files (*.xml)"));
    if (path.isEmpty())
        return false;

    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size() || !file.commit()) {
        messages.show(MessageService::Icon::Critical, tr("Error"),
                      tr("The configuration could not be saved to %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()),
                      {MessageService::Button::Ok});
        return false;
    }
    return true;
}

std::optional<QByteArray> ConfigurationDocument::buildForUpload(const UsersModel &users, DocumentSources sources,
                                                                MessageService &messages)
{
    if (!usersPass(users, messages))
        return std::nullopt;
    sources.users = users.usersForDocument();
    const QByteArray document = writeDocument(sources);
    if (document.isEmpty())
        return std::nullopt;
    return document;
}

QString ConfigurationDocument::downloadedDocumentPath()
{
    // Not the shared temporary folder: there another local user could plant or redirect the
    // file before it is read.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + u"/download"_s;
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder + u"/Halvion.xml"_s;
}

bool ConfigurationDocument::mergeDownloaded(const QString &path, DeviceTableModel &table, UsersModel &users,
                                            CommonMessageState &common, MessageService &messages,
                                            const QList<QHostAddress> &localAddresses)
{
    ParsedConfiguration parsed;
    if (int(readDocument(path, parsed, localAddresses)) > 2) {
        messages.show(MessageService::Icon::Critical, tr("Error"), tr("Error parsing Config"),
                      {MessageService::Button::Ok});
        return false;
    }
    if (parsed.devicesOfKind(Enums::DeviceType::Outpost).size() > 1) {
        common.severalOutposts = true;
        common.message.preserve = true;
    }
    QString missing;
    for (const ParsedDevice &device : std::as_const(parsed.devices)) {
        const int row = table.findRowByMac(device.mac);
        if (row < 0)
            missing += u"%1, S/N: %2, MAC address: %3\n"_s.arg(deviceTypeDisplayName(device.kind), device.serial, device.mac);
        else
            applyToRow(device, table, row);
    }
    QList<UsersModel::DocumentUser> readUsers;
    for (const ParsedUser &user : std::as_const(parsed.users))
        readUsers.append({user.name, {}, user.password, QString::number(user.priority), user.accessLevel});
    users.readUsers(readUsers);
    if (!missing.isEmpty()) {
        messages.warning(tr("Devices has been removed"),
                         tr("The follwoing devices are not longer present:\n\n") + missing);
    }
    return true;
}
