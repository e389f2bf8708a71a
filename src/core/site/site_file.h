#pragma once

#include "core/document/configuration_document.h"
#include "core/document/site_files.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

class DeviceTableModel;
class UsersModel;

// A site: a configuration file opened as the plan of an installation. Every device of the file
// becomes a row of the table with all its settings, planned until a device with its MAC and of
// its kind announces itself (a device found already joins at once); the users, the common
// message and the configuration password's hash come from the file. Saved, it is the document
// with the files its messages name (SiteFiles), which is never what devices are sent.
class SiteFile
{
    Q_DECLARE_TR_FUNCTIONS(SiteFile)

public:
    // A file named by the site that is not on this computer, or that was found in the site's
    // folder instead of where the site names it.
    struct FileNote
    {
        QString device; // kind and name of the device, empty for the common message
        QString named; // the path the site names
        QString found; // where it was found; empty: not on this computer, the device keeps its own
    };

    struct Opened
    {
        bool opened = false;
        QString error; // why nothing was opened (the table, users and message are unchanged)
        int devices = 0; // rows of the site
        int joined = 0; // of them, devices found already
        QList<FileNote> files; // files found elsewhere or not at all
        // The hash of the configuration password the site protects its devices with (raw stored
        // form; empty: none). Only the hash is in the file: the devices keep that password.
        QByteArray configPassword;
        QString savedFolder; // where the site file was saved, as it says
    };

    // Reads the file and, only when it could be read, makes it the table's site. An earlier
    // site's planned rows go; devices found stay, and those the file holds take its settings.
    static Opened open(const QString &path, DeviceTableModel &table, UsersModel &users,
                       CommonMessageState &common);
    static Opened openBytes(const QByteArray &bytes, const QString &siteFolder,
                            DeviceTableModel &table, UsersModel &users, CommonMessageState &common);

    // The site file of the sources for `path`: the document (users check first, as every
    // document) and the files it names.
    static ConfigurationDocument::Built build(const UsersModel &users,
                                              const DocumentSources &sources, const QString &path);
    // The text told after opening, listing the files that were not where the site names them;
    // empty when every file was.
    static QString filesText(const QList<FileNote> &files);
};
