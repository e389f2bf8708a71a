#pragma once

#include "core/journal/journal_entry.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>

// The journal's lines as a CSV file (RFC 4180: comma-separated, fields with a comma, quote or
// line break quoted, quotes doubled; UTF-8 with a byte order mark, so that a spreadsheet reads the
// Russian texts), with the columns of the journal view and the UTC time and run beside them.
class JournalCsv
{
    Q_DECLARE_TR_FUNCTIONS(JournalCsv)

public:
    static QByteArray text(const QList<JournalEntry> &entries);
    // Written whole or not at all; the reason (in the user's language) when it was not.
    static QString write(const QString &path, const QList<JournalEntry> &entries);
    static QString field(const QString &value);
};
