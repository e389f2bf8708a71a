#pragma once

#include "core/document/parsed_device.h"
#include "core/document/site_files.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QHostAddress>
#include <QList>
#include <QNetworkInterface>
#include <QString>

// A configuration document as read from its XML form.
struct ParsedUser
{
    QString name;
    QByteArray password; // raw stored form
    int priority = 0;
    int accessLevel = 0;
};

struct ParsedConfiguration
{
    QList<ParsedDevice> devices;
    QList<ParsedUser> users;
    QByteArray configPassword; // raw stored form; empty when absent
    QDateTime creationTime;
    QString commonMessageText;
    bool holdsOutpost = false;
    QByteArray md5; // digest of the file's bytes
    // The files a site file names (readSiteFile only: a device's document names none that the
    // configurator would read and send).
    SiteFiles siteFiles;

    int deviceIndexByAddress(const QHostAddress &address) const;
    int deviceIndexByMac(const QString &mac) const;
    QList<int> devicesOfKind(Enums::DeviceType kind) const;
    // The index of the user with that name whose stored password the plain one matches; -1.
    int checkUser(const QString &name, const QString &password) const;
};

enum class ReadResult {
    OwnDeviceFound = 0,
    OwnDeviceNotFound = 1,
    NoNetworkAddresses = 2, // nothing is read
    FileMissing = 3,
    // Unreadable, empty, too large, nested too deep, with a document type declaration, not
    // well-formed, not a configuration (another root element), or an Expander without target.
    Unreadable = 4,
};

// The limits a document must keep before anything of it is built, and the texts of the reader.
class DocumentReader
{
    Q_DECLARE_TR_FUNCTIONS(DocumentReader)

public:
    // 5000 devices with every input filled take 3 MiB.
    static constexpr qsizetype maxBytes = 32 * 1024 * 1024;
    // HalvionData > Device > Integration > IssReaction are four; elements the reader does not
    // know may add a few.
    static constexpr int maxDepth = 8;
};

// Codes 0 to 2 count as success for devices; the configurator takes only 0 and 1 (code 2 reads
// nothing). Nothing of a document is returned when the code is above 2, and `problem` (when
// given) then says why for the user. The reader is a single stream pass, so its time grows with
// the size only, whatever the nesting.
ReadResult readDocument(const QString &path, ParsedConfiguration &configuration,
                        const QList<QHostAddress> &localAddresses
                        = QNetworkInterface::allAddresses(),
                        QString *problem = nullptr);
ReadResult readDocumentBytes(const QByteArray &bytes, ParsedConfiguration &configuration,
                             const QList<QHostAddress> &localAddresses, QString *problem = nullptr);

// A site file: the document and the files the site names (its SiteFiles element).
ReadResult readSiteFile(const QString &path, ParsedConfiguration &configuration,
                        const QList<QHostAddress> &localAddresses
                        = QNetworkInterface::allAddresses(),
                        QString *problem = nullptr);
ReadResult readSiteFileBytes(const QByteArray &bytes, ParsedConfiguration &configuration,
                             const QList<QHostAddress> &localAddresses, QString *problem = nullptr);
