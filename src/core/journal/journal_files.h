#pragma once

#include <QString>
#include <QStringList>

// Where a journal lives and how it is kept bounded. The journal of a site is the file beside the
// site file ("hotel.xml": "hotel.journal.jsonl"); without a site it is the one in this user's data
// folder. Past rotationBytes the file becomes "<name>.1.jsonl" (the one before that ".2", ...) and
// a new one begins; keptFiles older files are kept, the oldest beyond them removed.
namespace JournalFiles {

// 16 MiB is some 35,000 device lines: seven operations over a whole site of 5,000 devices, or
// hundreds over a site of 100; with five older files the journal holds at most 96 MiB, which the
// window's view and the report read in a few seconds.
inline constexpr qint64 rotationBytes = 16 * 1024 * 1024;
inline constexpr int keptFiles = 5;

// The journal of the site file.
QString besideSite(const QString &siteFile);
// The journal of this user when no site file is open.
QString perUser();
// The older file `generation` (1: the newest of them).
QString rotated(const QString &journal, int generation);
// The files of a journal that exist, oldest first, the journal itself last (when it exists).
QStringList existing(const QString &journal, int keptFiles = JournalFiles::keptFiles);

// Moves the journal to ".1" (and the older files one further, dropping the oldest past
// `keptFiles`). False with *error when a file could not be moved.
bool rotate(const QString &journal, int keptFiles, QString *error);

} // namespace JournalFiles
