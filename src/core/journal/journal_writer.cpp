/*
 * Queues journal entries under a mutex and later appends them to their files in batches, rotating
 * a file that would outgrow its bound. enqueue does no file work; when it returns true, the caller
 * has to arrange for drain to run. drain takes the whole queue, joins lines bound for the same
 * file and hands them to appendLines, whose errors it reports through the failed signal.
 */
#include "core/journal/journal_writer.h"

#include "core/journal/journal_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QMutexLocker>

#ifdef Q_OS_UNIX
#    include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

class JournalWriterTexts
{
    Q_DECLARE_TR_FUNCTIONS(Journal)

public:
    static QString notWritten(const QString &path, const QString &error)
    {
        return tr("The journal %1 cannot be written: %2")
                .arg(QDir::toNativeSeparators(path), error);
    }
    static QString noFolder() { return tr("its folder cannot be made"); }
    static QString rotationLocked(const QString &path)
    {
        return tr("The journal %1 is being rotated by another program.")
                .arg(QDir::toNativeSeparators(path));
    }
};

// The line that tells how many entries were dropped because the writer fell behind.
QByteArray gapLine(qint64 dropped)
{
    // Carries a count in place of an operation and result; JournalReader adds the count to its
    // lostEntries.
    return QJsonDocument(QJsonObject{{u"v"_s, JournalEntry::formatVersion},
                                     {u"time"_s,
                                      QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                                     {u"lostEntries"_s, dropped}})
            .toJson(QJsonDocument::Compact);
}

// Whether the file ends inside a line (a write cut off by a power loss).
bool endsInsideLine(QFile &file)
{
    if (file.size() == 0 || !file.seek(file.size() - 1))
        return false;
    char last = '\n';
    return file.getChar(&last) && last != '\n';
}

void syncData(QFile &file)
{
#ifdef Q_OS_UNIX
    ::fdatasync(file.handle());
#else
    file.flush();
#endif
}

} // namespace

JournalWriter::JournalWriter(qint64 rotationBytes, int keptFiles)
    : m_rotationBytes(rotationBytes)
    , m_keptFiles(keptFiles)
{ }

void JournalWriter::setRotation(qint64 rotationBytes, int keptFiles)
{
    // drain copies both values under the same mutex, so a batch is written with a matching pair
    // and a change counts from the next drain.
    const QMutexLocker locker(&m_mutex);
    m_rotationBytes = rotationBytes;
    m_keptFiles = keptFiles;
}

bool JournalWriter::enqueue(const QString &path, JournalEntry entry, int maximumPending)
{
    const QMutexLocker locker(&m_mutex);
    if (m_pending.size() >= maximumPending) {
        ++m_dropped;
        return false;
    }
    m_pending.append({path, std::move(entry)});
    // True only when no drain was due yet: three entries in a row give true, false, false, and the
    // one drain takes all three. False is also the answer for a dropped entry, so it does not tell
    // whether the entry was kept.
    return !std::exchange(m_scheduled, true);
}

void JournalWriter::drain()
{
    QList<std::pair<QString, JournalEntry>> batch;
    qint64 dropped = 0;
    qint64 rotationBytes = 0;
    int keptFiles = 0;
    {
        const QMutexLocker locker(&m_mutex);
        // Swapping keeps the lock short, so callers of enqueue do not wait for the disk.
        // m_scheduled is cleared under the same lock: an entry that arrives later is not in this
        // batch, and its enqueue returns true to ask for another drain.
        batch.swap(m_pending);
        dropped = std::exchange(m_dropped, 0);
        m_scheduled = false;
        rotationBytes = m_rotationBytes;
        keptFiles = m_keptFiles;
    }
    // The lines of each file in the order they came, one write per file.
    QList<std::pair<QString, QByteArray>> files;
    for (const auto &[path, entry] : std::as_const(batch)) {
        // Only neighbours with the same path are joined: entries for A, A, B, A make three writes,
        // in that order.
        if (files.isEmpty() || files.last().first != path)
            files.append({path, QByteArray()});
        files.last().second += entry.toLine() + '\n';
    }
    // Drops are counted without their path, so the gap line goes after the last file's entries.
    if (dropped > 0 && !files.isEmpty())
        files.last().second += gapLine(dropped) + '\n';
    for (const auto &[path, lines] : std::as_const(files)) {
        QString error;
        if (appendLines(path, lines, rotationBytes, keptFiles, &error)) {
            // A path that keeps failing is reported once, not with each batch; a successful write
            // to it clears the mark, so that a later failure is reported again.
            if (m_failingPath == path)
                m_failingPath.clear();
        } else if (m_failingPath != path) {
            m_failingPath = path;
            Q_EMIT failed(error);
        }
    }
}

bool JournalWriter::appendLines(const QString &path, const QByteArray &lines, qint64 rotationBytes,
                                int keptFiles, QString *error)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        *error = JournalWriterTexts::notWritten(path, JournalWriterTexts::noFolder());
        return false;
    }
    // With a bound of 1000 bytes, a file of 900 is rotated before 200 more are added, one of 800
    // is not. An empty file is left alone, so a batch larger than the bound is still written,
    // whole.
    if (info.exists() && info.size() > 0 && info.size() + lines.size() > rotationBytes) {
        // Another program writing the same journal may rotate it at the same time: one does.
        QLockFile lock(path + u".lock"_s);
        if (!lock.tryLock(5000)) {
            *error = JournalWriterTexts::rotationLocked(path);
            return false;
        }
        // Looks again with a new QFileInfo, as the first may hold a cached size. If another
        // program rotated while this one waited for the lock, a second rotation would push out an
        // older file for nothing.
        const QFileInfo now(path);
        if (now.exists() && now.size() > 0 && now.size() + lines.size() > rotationBytes
            && !JournalFiles::rotate(path, keptFiles, error))
            return false;
    }
    QFile file(path);
    // Reading is needed too, for endsInsideLine to look at the last byte.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append)) {
        *error = JournalWriterTexts::notWritten(path, file.errorString());
        return false;
    }
    // A line feed first closes a line that was cut off, so that only that line is lost and the
    // first new one is not glued to it.
    const QByteArray bytes = endsInsideLine(file) ? '\n' + lines : lines;
    // Append mode writes at the end whatever the position the check above left.
    if (file.write(bytes) != bytes.size()) {
        *error = JournalWriterTexts::notWritten(path, file.errorString());
        return false;
    }
    // Hands QFile's own buffer to the system first; fdatasync knows only the descriptor and would
    // miss bytes still held in the buffer.
    file.flush();
    syncData(file);
    return true;
}
