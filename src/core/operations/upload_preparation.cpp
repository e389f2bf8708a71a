#include "core/operations/upload_preparation.h"

#include "core/common/message_service.h"
#include "core/devices/device_table_model.h"
#include "core/document/configuration_document.h"
#include "core/iss/attachment.h"
#include "core/model/users_model.h"

#include <QDebug>

#include <memory>

using namespace Qt::StringLiterals;
using Button = MessageService::Button;
using Icon = MessageService::Icon;

namespace {

// The version from which devices speak the current protocol, as the warning names it.
constexpr int currentProtocolVersion = 80;

} // namespace

std::optional<QByteArray> UploadPreparation::prepareConfigUpload(const UsersModel &users,
                                                                 const DocumentSources &sources,
                                                                 bool selectionEnabled,
                                                                 MessageService &messages)
{
    const UsersModel::Check check = users.checkUsers();
    if (!check.passed) {
        messages.warning(tr("Warning"), check.message);
        return std::nullopt;
    }
    const VersionFlags versions = classifyWorkList(*sources.table, sources.workList);
    if (versions.oldProtocol) {
        messages.show(Icon::Critical, tr("Warning"),
                      tr("Exchange protocol has been generally changed in version %1. You are "
                         "unable to configure "
                         "older devices with this version on Configurator. Update the devices or "
                         "use lower "
                         "version on Configurator.")
                              .arg(currentProtocolVersion),
                      {Button::Cancel});
        return std::nullopt;
    }
    // Nothing is sent while a file the upload needs cannot be read: a device would otherwise be
    // told there is no file, and the user would see success.
    const QStringList unreadable
            = unreadableFiles(*sources.table, sources.workList, sources.commonMessage);
    if (!unreadable.isEmpty()) {
        messages.show(Icon::Critical, tr("Error"),
                      tr("The configuration was not sent: these files cannot be read.\n\n%1")
                              .arg(unreadable.join(u'\n')),
                      {Button::Ok});
        return std::nullopt;
    }
    if ((versions.outdatedMajor || versions.downgradeMajor || versions.downgradeMinor)
        && messages.show(
                   Icon::Warning, tr("Warning"),
                   tr("There are deviecs with different versions. Consider update. \nContinue?"),
                   {Button::Ok, Button::Cancel})
                != Button::Ok)
        return std::nullopt;
    if (selectionEnabled) {
        // This confirmation has always been written in Russian.
        QString text = tr("Будут сконфигурированы:\n");
        for (int row : sources.workList.rowNumbers()) {
            text += sources.table->textOf(row, DeviceTable::SerialColumn) + u':'
                    + sources.table->textOf(row, DeviceTable::AddressColumn) + u'\n';
        }
        text.chop(1);
        if (messages.show(Icon::Warning, tr("Предупреждение"), text, {Button::Ok, Button::Cancel})
            != Button::Ok)
            return std::nullopt;
    }
    if (removesConfigPassword(*sources.table, sources.workList, sources.newConfigPassword,
                              sources.heldConfigPassword)
        && messages.show(Icon::Question, tr("Confirmation"), passwordRemovalQuestion(),
                         {Button::Yes, Button::No})
                != Button::Yes)
        return std::nullopt;
    const ConfigurationDocument::Built built = ConfigurationDocument::build(users, sources);
    if (built.bytes.isEmpty())
        return std::nullopt;
    return built.bytes;
}

bool UploadPreparation::removesConfigPassword(const DeviceTableModel &table,
                                              const WorkList &workList,
                                              const QString &newConfigPassword,
                                              const QByteArray &heldConfigPassword)
{
    // A new password replaces the old one; the hash the configuration holds keeps it.
    if (!newConfigPassword.isEmpty() || !heldConfigPassword.isEmpty())
        return false;
    for (int row : workList.rowNumbers()) {
        // A device without a configuration holds no password, whatever was typed for it.
        if (!table.textOf(row, DeviceTable::ConfigPassColumn).isEmpty()
            && !table.textOf(row, DeviceTable::ConfigHashColumn).isEmpty())
            return true;
    }
    return false;
}

QString UploadPreparation::passwordRemovalQuestion()
{
    return tr("The devices are protected by a configuration password; the upload removes it. "
              "Continue?");
}

QStringList UploadPreparation::unreadableFiles(const DeviceTableModel &table,
                                               const WorkList &workList,
                                               const AlarmMessage &commonMessage)
{
    using Enums::DeviceType;
    QStringList problems;
    for (int row : workList.rowNumbers()) {
        const DeviceType kind = table.kindOf(row);
        if (kind == DeviceType::Desk || kind == DeviceType::Evac || kind == DeviceType::Outpost)
            problems += Attachment::unreadableFiles(table, row, workList, commonMessage);
        else if (kind == DeviceType::Civdef) {
            const CivdefSettings civdef = table.record(row).settingsOr<CivdefSettings>();
            if (civdef.sendFile.value_or(false))
                problems += alarmFileProblem(civdef.alarmFile);
        }
    }
    problems.removeAll(QString());
    problems.removeDuplicates();
    return problems;
}

QByteArray UploadPreparation::configExtraFor(const DeviceTableModel &table, int row,
                                             const WorkList &workList,
                                             const AlarmMessage &commonMessage,
                                             const QHash<QString, QByteArray> &civdefFiles,
                                             Attachment::FileCache *attachmentFiles)
{
    using Enums::DeviceType;
    const DeviceType kind = table.kindOf(row);
    if (kind == DeviceType::Desk || kind == DeviceType::Evac || kind == DeviceType::Outpost) {
        QStringList unreadableFiles;
        QByteArray attachment = Attachment::build(table, row, workList, commonMessage,
                                                  &unreadableFiles, attachmentFiles);
        // Checked before the upload began; a file that went since then is at least on record.
        for (const QString &line : std::as_const(unreadableFiles))
            qWarning().noquote() << line;
        return attachment;
    }
    if (kind == DeviceType::Civdef
        && table.record(row).settingsOr<CivdefSettings>().sendFile.value_or(false))
        return civdefFiles.value(table.record(row).address);
    return {};
}

std::function<QByteArray(int row)> UploadPreparation::configExtraSource(
        const DeviceTableModel &table, WorkList workList, AlarmMessage commonMessage,
        QHash<QString, QByteArray> civdefFiles)
{
    return [&table, workList = std::move(workList), commonMessage = std::move(commonMessage),
            civdefFiles = std::move(civdefFiles),
            attachmentFiles = std::make_shared<Attachment::FileCache>()](int row) {
        return configExtraFor(table, row, workList, commonMessage, civdefFiles,
                              attachmentFiles.get());
    };
}

bool UploadPreparation::confirmSoftwareUpdate(const DeviceTableModel &table,
                                              const WorkList &workList, MessageService &messages)
{
    const VersionFlags versions = classifyWorkList(table, workList);
    QStringList lines;
    if (versions.below55)
        lines.append(tr("Some devices has version less than 55 and are unable to update"));
    if (versions.downgradeMajor)
        lines.append(tr("You are decreasing major version on some device. This may cause "
                        "incompatibilities"));
    if (versions.downgradeMinor)
        lines.append(tr("You are decreasing minor version on some device"));
    if (lines.isEmpty())
        return true;
    const QString text = lines.join(u'\n') + u'\n' + tr("Continue?");
    return messages.show(Icon::Warning, tr("Warning"), text, {Button::Ok, Button::Cancel})
            == Button::Ok;
}
