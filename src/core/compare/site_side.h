#pragma once

#include "core/compare/alarm_files.h"
#include "core/devices/device_record.h"
#include "core/document/document_writer.h"
#include "core/document/parsed_device.h"
#include "core/iss/attachment_slots.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class UsersModel;

// What would be sent, taken when a comparison starts (the table may change while the devices are
// read): each device of the work list with its element as the site's document has it (written
// and read by the same writer and reader as an upload and a read-back, so that both sides say the
// same things the same way) and the files its attachment would carry; the users as typed or
// kept; the common message; the new configuration password; the names of the devices.
struct SiteSide
{
    struct User
    {
        QString name;
        QString typedPassword; // typed since the table was filled; wins over the stored one
        QByteArray storedPassword; // raw stored form
        int priority = 0;
        int accessLevel = 0;
    };
    struct Entry
    {
        int row = -1;
        DeviceRecord record;
        std::optional<ParsedDevice> element; // none: the document leaves the device out
        QList<AttachmentSlots::Planned> files;
        // The addresses that announce the device's MAC, when more than one does: nothing is sent
        // to it, nor asked of it.
        QStringList sharedMacAddresses;
    };

    QList<Entry> entries; // the work list's, in its order
    QHash<QString, int> entryByMac;
    QList<User> users; // those a document carries (with a password)
    AlarmMessage commonMessage;
    QString newConfigPassword; // empty: none (or not confirmed)
    QByteArray heldConfigPassword; // raw stored form the site keeps its devices protected with
    QHash<QString, QString> names; // every device of the table by MAC, as the editors name it
    SiteFileDigests files; // filled by digestFiles()

    static SiteSide take(const DocumentSources &sources, const UsersModel &users);
    // Reads the alarm files the site would send (on any thread).
    void digestFiles();
    // The entry of the device with the MAC; null when it is not in the work list.
    const Entry *entryOf(const QString &mac) const;
};
