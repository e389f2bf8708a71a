#pragma once

#include <QHash>
#include <QString>

// Where an alarm file a site names is on this computer. Sites name their files by the absolute
// paths of the computer they were prepared on; a site folder copied to another computer (the
// installer's laptop) still finds the files it carries.
namespace AlarmFilePaths {

// The path itself when the file is there. Otherwise, under the folder the site file is in now:
// the file at its place relative to the folder the site was saved in (`savedFolder`, when the
// site says), else the longest tail of its path that is there ("alarms/fire.mp3", then
// "fire.mp3"). A relative path is taken from the site's folder. Empty when none is a file.
QString resolve(const QString &path, const QString &siteFolder, const QString &savedFolder = {});

// The same for every file of one site: a folder found missing once is not asked again, so that a
// site of thousands of files that are not on the computer opens at once.
class Resolver
{
public:
    Resolver(const QString &siteFolder, const QString &savedFolder);
    QString resolve(const QString &path);

private:
    bool isFile(const QString &path);

    QString m_siteFolder;
    QString m_savedFolder;
    QHash<QString, bool> m_folderExists;
};

} // namespace AlarmFilePaths
