#pragma once

// Folders that cannot take a file, for the tests of writing: a full disk (a 4 KiB tmpfs), a
// read-only folder, a file-size limit. Mounts are made only inside a mount namespace of the
// test's own (run_with_own_mounts.sh), never in the machine's.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ScratchDisks {

inline QByteArray namespaceOf(const QByteArray &process)
{
    char target[128] = {};
    const QByteArray link = "/proc/" + process + "/ns/mnt";
    const ssize_t length = ::readlink(link.constData(), target, sizeof target - 1);
    return length > 0 ? QByteArray(target, length) : QByteArray();
}

// True only when the launcher put this test into a mount namespace other than its parent's.
inline bool inOwnMountNamespace()
{
    if (qEnvironmentVariableIsEmpty("HALVION_OWN_MOUNT_NAMESPACE"))
        return false;
    const QByteArray own = namespaceOf("self");
    const QByteArray parent = namespaceOf(QByteArray::number(::getppid()));
    return !own.isEmpty() && !parent.isEmpty() && own != parent;
}

// A tmpfs on `folder` (made when missing), detached again when this goes. `why` says what went
// wrong when it could not be mounted.
class Tmpfs
{
public:
    Tmpfs(const QString &folder, const QByteArray &options, bool readOnly)
        : m_folder(QFile::encodeName(folder))
    {
        if (!inOwnMountNamespace()) {
            why = QStringLiteral("needs a mount namespace of its own (root and unshare)");
            return;
        }
        QDir().mkpath(folder);
        const unsigned long flags = MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
        if (::mount("halvion-test", m_folder.constData(), "tmpfs", flags, options.constData())
            != 0) {
            why = QStringLiteral("tmpfs cannot be mounted: %1")
                          .arg(QString::fromLocal8Bit(strerror(errno)));
            return;
        }
        m_mounted = true;
    }
    ~Tmpfs()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    Tmpfs(const Tmpfs &) = delete;
    Tmpfs &operator=(const Tmpfs &) = delete;

    bool mounted() const { return m_mounted; }
    QString why;

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

// A folder nobody may write into: without root a mode of 0555; as root (whom modes do not stop)
// a read-only tmpfs, which needs a mount namespace of the test's own.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &folder)
    {
        QDir().mkpath(folder);
        if (::geteuid() != 0) {
            ready = ::chmod(QFile::encodeName(folder).constData(), 0555) == 0;
            m_folder = QFile::encodeName(folder);
            return;
        }
        m_tmpfs = std::make_unique<Tmpfs>(folder, QByteArray("size=64k"), true);
        ready = m_tmpfs->mounted();
        why = m_tmpfs->why;
    }
    ~ReadOnlyFolder()
    {
        if (!m_folder.isEmpty())
            ::chmod(m_folder.constData(), 0755);
    }

    bool ready = false;
    QString why;

private:
    QByteArray m_folder;
    std::unique_ptr<Tmpfs> m_tmpfs;
};

// Files of this process may not grow beyond `bytes` while this lives; the write that would
// fails (EFBIG) instead of raising SIGXFSZ.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        ready = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool ready = false;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

// What a folder holds, hidden files included (a temporary file left behind would show here).
inline QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace ScratchDisks
