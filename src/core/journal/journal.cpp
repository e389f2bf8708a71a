#include "core/journal/journal.h"

#include "core/journal/journal_writer.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <QThread>

#ifdef Q_OS_UNIX
#    include <pwd.h>
#    include <unistd.h>
#endif

using namespace Qt::StringLiterals;

Journal::Stamp Journal::localStamp()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    if (user.isEmpty())
        user = qEnvironmentVariable("LOGNAME");
#ifdef Q_OS_UNIX
    // A service or a container may set none of them.
    if (user.isEmpty()) {
        if (const passwd *entry = ::getpwuid(::geteuid()))
            user = QString::fromLocal8Bit(entry->pw_name);
    }
#endif
    return {user, QSysInfo::machineHostName(), QStringLiteral(HALVION_VERSION)};
}

Journal::Journal(const QString &path, QObject *parent)
    : QObject(parent)
    , m_stamp(localStamp())
    , m_path(path)
    , m_thread(new QThread(this))
    , m_writer(
              std::make_unique<JournalWriter>(JournalFiles::rotationBytes, JournalFiles::keptFiles))
{
    qRegisterMetaType<JournalEntry>();
    m_thread->setObjectName(u"journal"_s);
    m_writer->moveToThread(m_thread);
    connect(m_writer.get(), &JournalWriter::failed, this, &Journal::writeFailed);
    m_thread->start(QThread::LowPriority);
}

Journal::~Journal()
{
    flush();
    m_thread->quit();
    m_thread->wait();
}

void Journal::setPath(const QString &path)
{
    m_path = path;
}

QString Journal::path() const
{
    return m_path;
}

void Journal::setRotation(qint64 rotationBytes, int keptFiles)
{
    m_writer->setRotation(rotationBytes, keptFiles);
}

QString Journal::beginRun()
{
    // Unique across the programs that share a journal: the time, the process and a count.
    return u"%1-%2-%3"_s.arg(QDateTime::currentDateTimeUtc().toString(u"yyyyMMddTHHmmsszzz"_s))
            .arg(QCoreApplication::applicationPid())
            .arg(++m_runs);
}

void Journal::append(JournalEntry entry)
{
    if (!entry.time.isValid()) {
        const QDateTime now = QDateTime::currentDateTime();
        entry.time = now.toUTC();
        entry.utcOffsetSeconds = now.offsetFromUtc();
    }
    if (entry.user.isEmpty())
        entry.user = m_stamp.user;
    if (entry.computer.isEmpty())
        entry.computer = m_stamp.computer;
    if (entry.program.isEmpty())
        entry.program = m_stamp.program;
    entry.reason.truncate(JournalEntry::maximumReasonLength);
    Q_EMIT appended(entry);
    if (m_writer->enqueue(m_path, std::move(entry), maximumPendingEntries))
        QMetaObject::invokeMethod(m_writer.get(), &JournalWriter::drain, Qt::QueuedConnection);
}

void Journal::flush()
{
    if (!m_thread->isRunning())
        return;
    QMetaObject::invokeMethod(m_writer.get(), &JournalWriter::drain, Qt::BlockingQueuedConnection);
    // A failure the drain told is told before this returns.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void Journal::waitUntilWritten()
{
    if (QThread::currentThread() == thread()) {
        flush();
        return;
    }
    if (m_thread->isRunning())
        QMetaObject::invokeMethod(m_writer.get(), &JournalWriter::drain,
                                  Qt::BlockingQueuedConnection);
}
