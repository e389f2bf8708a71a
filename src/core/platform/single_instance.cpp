#include "core/platform/single_instance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

QString SingleInstance::defaultFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

SingleInstance::SingleInstance(const QString &folder)
    : m_portFile(folder + u"/HalvionIpConfigurator.port"_s)
    , m_lockFile(folder + u"/HalvionIpConfigurator.lock"_s)
{ }

SingleInstance::~SingleInstance()
{
    if (m_lockDescriptor >= 0)
        ::close(m_lockDescriptor); // lets the lock go
}

bool SingleInstance::acquire()
{
    if (m_lockDescriptor >= 0)
        return true;
    QDir().mkpath(QFileInfo(m_portFile).path());
    const int descriptor
            = ::open(QFile::encodeName(m_lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return true; // no folder to lock in: running twice is the lesser harm than not at all
    // The lock belongs to this open file: a second program (or a second object) is refused, and
    // a program that died holds nothing.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return false;
    }
    m_lockDescriptor = descriptor;
    QFile::remove(m_portFile);
    return true;
}

void SingleInstance::publishPort(quint16 port)
{
    // Written beside and renamed, so that a second start never reads half a number.
    const QString written = m_portFile + u".new"_s;
    QFile file(written);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(QByteArray::number(port));
    file.close();
    if (::rename(QFile::encodeName(written).constData(), QFile::encodeName(m_portFile).constData())
        != 0)
        QFile::remove(written);
}

quint16 SingleInstance::runningPort() const
{
    QFile file(m_portFile);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const uint port = file.read(16).trimmed().toUInt(&ok);
    return ok && port <= 65535 ? quint16(port) : 0;
}
