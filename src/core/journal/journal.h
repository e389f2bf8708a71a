#pragma once

#include "core/journal/journal_entry.h"
#include "core/journal/journal_files.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class JournalWriter;
class QThread;

// The journal of the open site: every operation the window or the command line runs appends
// its lines here (through the adapter of its engine). Lines are written on a thread of their own,
// a batch at a time, each batch in one write of whole lines and synced, so that an interrupted
// run leaves whole lines (a line cut off by a power loss is set apart by a line feed before the
// next batch, and the reader passes over it). The file is rotated past a size (JournalFiles).
class Journal final : public QObject
{
    Q_OBJECT

public:
    // Who and what writes: filled into every entry appended without them.
    struct Stamp
    {
        QString user;
        QString computer;
        QString program;
    };
    static Stamp localStamp();

    // Entries waiting to be written beyond this many are dropped, and a line tells how many.
    static constexpr int maximumPendingEntries = 100000;

    explicit Journal(const QString &path = JournalFiles::perUser(), QObject *parent = nullptr);
    // Writes what is still pending.
    ~Journal() override;

    // Entries appended from now on go to this file.
    void setPath(const QString &path);
    QString path() const;
    void setStamp(const Stamp &stamp) { m_stamp = stamp; }
    const Stamp &stamp() const { return m_stamp; }
    void setRotation(qint64 rotationBytes, int keptFiles);

    // A new run of an operation: the id its lines share.
    QString beginRun();
    // Stamps the entry (time, user, computer, program, when it has none) and queues it.
    void append(JournalEntry entry);
    // Waits until every entry appended so far has been written (or failed to be).
    void flush();
    // The same from a thread of the pool (a reader of the files): a failure is told on the
    // journal's own thread as it comes.
    void waitUntilWritten();

Q_SIGNALS:
    // An entry was appended (as stamped); views of the journal add it.
    void appended(const JournalEntry &entry);
    // The file could not be written: once, until a write succeeds again.
    void writeFailed(const QString &text);

private:
    Stamp m_stamp;
    QString m_path;
    int m_runs = 0;
    QThread *m_thread;
    std::unique_ptr<JournalWriter> m_writer;
};
