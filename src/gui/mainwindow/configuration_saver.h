#pragma once

#include <QCoreApplication>
#include <QString>

class FileDialogService;
class MessageService;
class UsersModel;
struct DocumentSources;

// "&Save config": the users check, the configuration document, the file dialog and the file. The
// file is a site file: the document and the alarm files its messages name (core/site).
class ConfigurationSaver
{
    Q_DECLARE_TR_FUNCTIONS(ConfigurationSaver)

public:
    ConfigurationSaver(MessageService &messages, FileDialogService &files);

    // The path written; empty when nothing was (a failed check or write has been told, a
    // cancelled dialog is not). The dialog starts at `startPath` (the open site's file).
    QString save(const UsersModel &users, const DocumentSources &sources,
                 const QString &startPath = {});

private:
    MessageService &m_messages;
    FileDialogService &m_files;
};
