#include "gui/mainwindow/configuration_saver.h"

#include "core/common/file_dialog_service.h"
#include "core/common/message_service.h"
#include "core/document/configuration_document.h"
#include "core/document/site_files.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

ConfigurationSaver::ConfigurationSaver(MessageService &messages, FileDialogService &files)
    : m_messages(messages)
    , m_files(files)
{ }

QString ConfigurationSaver::save(const UsersModel &users, const DocumentSources &sources,
                                 const QString &startPath)
{
    const ConfigurationDocument::Built built = ConfigurationDocument::build(users, sources);
    if (!built.usersFault.isEmpty()) {
        m_messages.warning(tr("Warning"), built.usersFault);
        return {};
    }
    if (built.bytes.isEmpty())
        return {};
    QString path = m_files.saveFileNameFrom(tr("Save configuration"),
                                            tr("Configuration files (*.xml)"), startPath);
    if (path.isEmpty())
        return {};
    // The filter names the suffix; a name typed without it gets it. The dialog asked about
    // replacing the name as typed only, so a file under the longer name is asked about here.
    if (!path.endsWith(u".xml"_s, Qt::CaseInsensitive)) {
        path += u".xml"_s;
        if (QFileInfo::exists(path)
            && m_messages.show(MessageService::Icon::Question, tr("Confirmation"),
                               tr("%1 already exists.\nDo you want to replace it?")
                                       .arg(QDir::toNativeSeparators(path)),
                               {MessageService::Button::Yes, MessageService::Button::No})
                    != MessageService::Button::Yes)
            return {};
    }
    // The files the messages name, with the folder they are saved from, so that the site opens
    // again wherever its folder is copied.
    const QByteArray site = SiteFilesForm::withElement(
            built.bytes, SiteFilesForm::collect(sources, QFileInfo(path).absolutePath()));
    const QString error = ConfigurationDocument::writeFile(path, site);
    if (!error.isEmpty()) {
        m_messages.show(MessageService::Icon::Critical, tr("Error"), error,
                        {MessageService::Button::Ok});
        return {};
    }
    return path;
}
