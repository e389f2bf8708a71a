#pragma once

#include "core/journal/journal_entry.h"
#include "core/journal/journal_files.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

// What was read of a journal: its files, oldest first, and every whole line of them.
struct JournalReading
{
    QList<JournalEntry> entries; // in the order they were written
    QStringList files; // the files read, oldest first
    bool found = false; // the journal (or an older file of it) exists
    QString error; // a file that exists could not be read; empty otherwise
    int unreadableLines = 0; // lines that are no journal line (one cut off by a power loss)
    qint64 lostEntries = 0; // entries the writer had to drop, as the journal tells
    qint64 leftOutBytes = 0; // of files past the bound, what was not read (their oldest part)
};

// Reads a journal with its older files. Everything read is bounded: a file is read up to
// maximumFileBytes (a larger one from its end), a line up to maximumLineBytes.
class JournalReader
{
    Q_DECLARE_TR_FUNCTIONS(JournalReader)

public:
    static constexpr qint64 maximumFileBytes = 2 * JournalFiles::rotationBytes;
    static constexpr qsizetype maximumLineBytes = 64 * 1024;

    static JournalReading read(const QString &journal, int keptFiles = JournalFiles::keptFiles);
    // The lines of one file into the reading.
    static void readFile(const QString &path, JournalReading &reading);
    // One line; counts it as unreadable in the reading when it is no journal line.
    static void readLine(QByteArrayView line, JournalReading &reading);
};
