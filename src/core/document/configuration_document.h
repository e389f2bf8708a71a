#pragma once

#include "core/document/document_writer.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QString>

#include <optional>

class FileDialogService;
class MessageService;
class UsersModel;

// The installation-wide alarm message, held by the main window.
struct CommonMessageState {
    AlarmMessage message;
    bool severalOutposts = false;
};

// What is done with the configuration document: saved to a file, built once for an upload, and
// a device's document merged back into the table and the users.
class ConfigurationDocument
{
    Q_DECLARE_TR_FUNCTIONS(ConfigurationDocument)

public:
    // Users check, build, ask for the file, write it. The file is replaced atomically, never
    // left half written; a failure is told in an error box. True when it was written.
    static bool save(const UsersModel &users, DocumentSources sources, FileDialogService &files,
                     MessageService &messages);

    // The bytes every device of one upload receives; nullopt when the users check fails (its
    // message is shown) or nothing was built.
    static std::optional<QByteArray> buildForUpload(const UsersModel &users, DocumentSources sources,
                                                    MessageService &messages);

    // Where a document downloaded from a device is kept: a folder of this user's own.
    static QString downloadedDocumentPath();

    // Applies a downloaded document to the rows with the same MAC and replaces the users.
    // False (after "Error parsing Config") when the document cannot be read.
    static bool mergeDownloaded(const QString &path, DeviceTableModel &table, UsersModel &users,
                                CommonMessageState &common, MessageService &messages,
                                const QList<QHostAddress> &localAddresses = QNetworkInterface::allAddresses());
};
