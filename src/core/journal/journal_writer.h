#pragma once

#include "core/journal/journal_entry.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <utility>

// The journal's writing side, on a thread of its own: entries are queued from any thread and
// written a batch at a time, one write of whole lines per file and batch.
class JournalWriter final : public QObject
{
    Q_OBJECT

public:
    JournalWriter(qint64 rotationBytes, int keptFiles);

    void setRotation(qint64 rotationBytes, int keptFiles);
    // From any thread; true when the writer is to be asked to drain (nothing was waiting).
    bool enqueue(const QString &path, JournalEntry entry, int maximumPending);
    // On the writer's thread: writes everything queued.
    void drain();

    // One write of whole lines at the end of the file, rotating it first when the lines would
    // take it past the rotation size. False with *error when it could not be written.
    static bool appendLines(const QString &path, const QByteArray &lines, qint64 rotationBytes,
                            int keptFiles, QString *error);

Q_SIGNALS:
    void failed(const QString &text);

private:
    QMutex m_mutex;
    QList<std::pair<QString, JournalEntry>> m_pending;
    bool m_scheduled = false;
    qint64 m_dropped = 0;
    qint64 m_rotationBytes;
    int m_keptFiles;
    QString m_failingPath; // the last file that could not be written, told once
};
