/*
 * Turns the path a site names into a file present on this computer: the path as written, then its
 * place relative to the saved folder, then ever shorter tails under the site's folder. Paths are
 * brought to forward slashes first so that they can be compared. The free function makes a
 * resolver for a single lookup; a resolver kept for a whole site carries its folder cache from one
 * lookup to the next.
 */
#include "core/site/alarm_file_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace AlarmFilePaths {

namespace {

// A path has never more parts than this; a longer one is not looked for part by part.
constexpr qsizetype maxParts = 64;

// A site prepared on Windows names its files with drive letters and backslashes.
bool isWindowsPath(const QString &path)
{
    static const QRegularExpression windows(u"^([A-Za-z]:[\\\\/]|\\\\\\\\)"_s);
    return windows.match(path).hasMatch();
}

QString withSlashes(const QString &path)
{
    // Outside Windows fromNativeSeparators leaves backslashes as they are, so a path of Windows
    // form has them replaced here.
    return isWindowsPath(path) ? QString(path).replace(u'\\', u'/')
                               : QDir::fromNativeSeparators(path);
}

} // namespace

QString resolve(const QString &path, const QString &siteFolder, const QString &savedFolder)
{
    return Resolver(siteFolder, savedFolder).resolve(path);
}

Resolver::Resolver(const QString &siteFolder, const QString &savedFolder)
    : m_siteFolder(siteFolder)
    , m_savedFolder(savedFolder.isEmpty() ? QString() : QDir::cleanPath(withSlashes(savedFolder)))
{ }

bool Resolver::isFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString folder = QFileInfo(path).path();
    auto known = m_folderExists.find(folder);
    // The answer is not refreshed: a folder created after its first lookup stays missing for this
    // resolver.
    if (known == m_folderExists.end())
        known = m_folderExists.insert(folder, QFileInfo(folder).isDir());
    return *known && QFileInfo(path).isFile();
}

QString Resolver::resolve(const QString &path)
{
    if (path.isEmpty())
        return {};
    QString cleaned = QDir::cleanPath(withSlashes(path));
    // Outside Windows Qt counts "C:/x" as relative; the test of the path as given keeps it for the
    // search by tails.
    if (QDir::isRelativePath(cleaned) && !isWindowsPath(path)) {
        const QString underSite = QDir::cleanPath(QDir(m_siteFolder).filePath(cleaned));
        return !m_siteFolder.isEmpty() && isFile(underSite) ? underSite : QString();
    }
    if (isFile(cleaned))
        return cleaned;
    if (m_siteFolder.isEmpty())
        return {};
    const QDir site(m_siteFolder);
    QString tried = cleaned;
    if (!m_savedFolder.isEmpty()) {
        const QString relative = QDir(m_savedFolder).relativeFilePath(cleaned);
        // Only a file inside the saved folder has a place to carry over: saved in /srv/a,
        // /srv/a/alarms/fire.mp3 gives alarms/fire.mp3, while /srv/b/fire.mp3 gives ../b/fire.mp3
        // and is passed over.
        if (!relative.startsWith(QLatin1String("../")) && relative != QLatin1String("..")
            && !QDir::isAbsolutePath(relative)) {
            QString moved = QDir::cleanPath(site.filePath(relative));
            if (moved != tried && isFile(moved))
                return moved;
            tried = moved;
        }
    }
    // Drive letters and the root are no part of a tail.
    QStringList parts = cleaned.split(u'/', Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.first().endsWith(u':'))
        parts.removeFirst();
    // The parts nearest the file name are kept, the leading folders dropped.
    if (parts.size() > maxParts)
        parts = parts.mid(parts.size() - maxParts);
    // For /home/x/fire.mp3 the tails are home/x/fire.mp3, x/fire.mp3 and fire.mp3; going from the
    // longest makes the closest match win over a file that merely shares the name.
    for (qsizetype first = 0; first < parts.size(); ++first) {
        QString tail = QDir::cleanPath(site.filePath(parts.mid(first).join(u'/')));
        if (tail != tried && tail != cleaned && isFile(tail))
            return tail;
    }
    return {};
}

} // namespace AlarmFilePaths
