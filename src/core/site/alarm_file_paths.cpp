#include "core/site/alarm_file_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace AlarmFilePaths {

namespace {

// A path has never more parts than this; a longer one is not looked for part by part.
constexpr qsizetype maxParts = 64;

bool isFile(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// A site prepared on Windows names its files with drive letters and backslashes.
bool isWindowsPath(const QString &path)
{
    static const QRegularExpression windows(u"^([A-Za-z]:[\\\\/]|\\\\\\\\)"_s);
    return windows.match(path).hasMatch();
}

QString withSlashes(const QString &path)
{
    return isWindowsPath(path) ? QString(path).replace(u'\\', u'/')
                               : QDir::fromNativeSeparators(path);
}

} // namespace

QString resolve(const QString &path, const QString &siteFolder, const QString &savedFolder)
{
    if (path.isEmpty())
        return {};
    QString cleaned = QDir::cleanPath(withSlashes(path));
    if (QDir::isRelativePath(cleaned) && !isWindowsPath(path)) {
        const QString underSite = QDir::cleanPath(QDir(siteFolder).filePath(cleaned));
        return !siteFolder.isEmpty() && isFile(underSite) ? underSite : QString();
    }
    if (isFile(cleaned))
        return cleaned;
    if (siteFolder.isEmpty())
        return {};
    const QDir site(siteFolder);
    if (!savedFolder.isEmpty()) {
        const QString saved = QDir::cleanPath(withSlashes(savedFolder));
        const QString relative = QDir(saved).relativeFilePath(cleaned);
        if (!relative.startsWith(QLatin1String("../")) && relative != QLatin1String("..")
            && !QDir::isAbsolutePath(relative)) {
            QString moved = QDir::cleanPath(site.filePath(relative));
            if (isFile(moved))
                return moved;
        }
    }
    // Drive letters and the root are no part of a tail.
    QStringList parts = cleaned.split(u'/', Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.first().endsWith(u':'))
        parts.removeFirst();
    if (parts.size() > maxParts)
        parts = parts.mid(parts.size() - maxParts);
    for (qsizetype first = 0; first < parts.size(); ++first) {
        QString tail = QDir::cleanPath(site.filePath(parts.mid(first).join(u'/')));
        if (isFile(tail))
            return tail;
    }
    return {};
}

} // namespace AlarmFilePaths
