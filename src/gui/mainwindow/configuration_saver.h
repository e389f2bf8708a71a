#pragma once

#include <QCoreApplication>
#include <QString>

class FileDialogService;
class MessageService;
class UsersModel;
struct DocumentSources;

// "&Save config": the users check, the configuration document, the file dialog and the file.
class ConfigurationSaver
{
    Q_DECLARE_TR_FUNCTIONS(ConfigurationSaver)

public:
    ConfigurationSaver(MessageService &messages, FileDialogService &files);

    // The path written; empty when nothing was (a failed check or write has been told, a
    // cancelled dialog is not).
    QString save(const UsersModel &users, const DocumentSources &sources);

private:
    MessageService &m_messages;
    FileDialogService &m_files;
};
