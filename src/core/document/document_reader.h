#pragma once

#include "core/document/parsed_device.h"

#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>
#include <QList>
#include <QNetworkInterface>
#include <QString>

// A configuration document as read from its XML form.
struct ParsedUser {
    QString name;
    QByteArray password; // raw stored form
    int priority = 0;
    int accessLevel = 0;
};

struct ParsedConfiguration {
    QList<ParsedDevice> devices;
    QList<ParsedUser> users;
    QByteArray configPassword; // raw stored form; empty when absent
    QDateTime creationTime;
    QString commonMessageText;
    bool holdsOutpost = false;
    QByteArray md5; // digest of the file's bytes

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
    Unreadable = 4, // unreadable, empty, not well-formed, or an Expander without target
};

// Codes 0 to 2 count as success. Nothing of a document is returned when the code is above 2.
ReadResult readDocument(const QString &path, ParsedConfiguration &configuration,
                        const QList<QHostAddress> &localAddresses = QNetworkInterface::allAddresses());
ReadResult readDocumentBytes(const QByteArray &bytes, ParsedConfiguration &configuration,
                             const QList<QHostAddress> &localAddresses);
