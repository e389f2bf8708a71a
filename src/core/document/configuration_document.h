#pragma once

#include "core/document/document_reader.h"
#include "core/document/document_writer.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QString>

class UsersModel;

// The installation-wide alarm message, held by the main window.
struct CommonMessageState
{
    AlarmMessage message;
    bool severalOutposts = false;
};

// What is done with the configuration document: built for a file or an upload, written to a
// file, and a device's document merged back into the table and the users. Nothing here asks or
// shows anything: results carry their texts, and the window turns them into boxes.
class ConfigurationDocument
{
    Q_DECLARE_TR_FUNCTIONS(ConfigurationDocument)

public:
    struct Built
    {
        QByteArray bytes; // empty when nothing was built
        QString usersFault; // the users check's message when it failed
    };

    // Users check, then the document (new salts every time).
    static Built build(const UsersModel &users, DocumentSources sources);

    // Writes the document to `path`, replacing the file atomically and making missing folders.
    // Empty when written, else the error text naming the file.
    static QString writeFile(const QString &path, const QByteArray &bytes);

    // Where documents downloaded from devices are kept: a folder of this user's own (the engine
    // makes it, owner-only, when a download needs it).
    static QString downloadFolder();

    // A downloaded document as read, before anything of it is applied. Reading touches neither
    // the table nor the users, so it may run away from the window's thread.
    struct Downloaded
    {
        ReadResult result = ReadResult::Unreadable;
        ParsedConfiguration configuration;
        QString problem; // why it was not read
    };
    static Downloaded readDownloaded(const QString &path,
                                     const QList<QHostAddress> &localAddresses
                                     = QNetworkInterface::allAddresses());

    struct Merge
    {
        bool merged = false;
        QString error; // why nothing was merged
        QString missingDevices; // the devices of the document that are not in the table
        QString refusedDevices; // devices whose MAC names a row of another kind: not applied
        // Devices whose MAC more than one row holds (announced from several addresses): not
        // applied to any of them, each line naming the addresses.
        QString ambiguousDevices;
        // Devices applied to a row whose address is not the one the document gives them.
        QString movedDevices;
        // The hash of the configuration password the document carries (raw stored form; empty
        // when it carries none). The password itself never travels, so the next document
        // carries this hash again unless a new password is typed.
        QByteArray configPassword;
    };

    // The message that refuses a document naming one MAC twice (the MAC and both devices'
    // names); empty when every MAC is named once.
    static QString duplicateMac(const ParsedConfiguration &configuration);

    // Applies a document read with readDownloaded to the rows with the same MAC (of the same kind),
    // replaces the users and takes its common message text (the configuration password's hash is
    // returned for the caller to hold). A document naming one MAC twice is not applied. Only a
    // document that was read (code 0 or 1) changes anything: for any other `error` says why, and
    // the table, the users and the common message stay as they are.
    static Merge applyDownloaded(const Downloaded &downloaded, DeviceTableModel &table,
                                 UsersModel &users, CommonMessageState &common);
    // Both at once, for callers on one thread.
    static Merge mergeDownloaded(const QString &path, DeviceTableModel &table, UsersModel &users,
                                 CommonMessageState &common,
                                 const QList<QHostAddress> &localAddresses
                                 = QNetworkInterface::allAddresses());
};
