#pragma once

#include "core/devices/device_record.h"
#include "core/journal/journal_reader.h"
#include "core/model/alarm_input.h"
#include "core/report/report_pdf.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QString>

class DeviceTableModel;
class UsersModel;

// The commissioning report: the evidence a site is handed over with, made from the site's rows,
// its users and common message, and its journal. Its sections: the site, the devices (with their
// last upload and whether they matched the site at the last comparison), the users (never a
// password), the common message, the alarm files per device with their digests, the line
// measurements run, the open faults (a device whose last run of an operation failed, until the
// same operation succeeds on it; a device of the site that no search found), and the journal's
// summary. The texts are in the language the program runs in. It is made from copies of the
// rows and users, so that it can be laid out away from the window's thread.
class CommissioningReport
{
    Q_DECLARE_TR_FUNCTIONS(CommissioningReport)

public:
    struct User
    {
        QString name;
        QString priority;
        int accessLevel = 0;
    };
    struct Inputs
    {
        QString siteFile; // empty: no site file is open (the window's devices)
        QList<DeviceRecord> devices; // the rows, in the table's order
        QList<User> users; // never a password
        AlarmMessage commonMessage;
        QString journalFile;
        JournalReading journal;
        QString installer; // who makes the report
        QString computer;
        QString program;
        QDateTime made; // when (local time)
    };

    static QList<DeviceRecord> devicesOf(const DeviceTableModel &table);
    static QList<User> usersOf(const UsersModel &users);

    // The report's pieces, in reading order. It reads the alarm files for their digests.
    static QList<ReportPiece> pieces(const Inputs &inputs);
    // The line of the page header: the report, the site and the date.
    static QString pageHeader(const Inputs &inputs);
    // "Page %1 of %2".
    static QString pageFooter(int page, int pages);

    // The SHA-256 digest of a file in hexadecimal; empty when it cannot be read.
    static QString fileDigest(const QString &path);
};
