/*
 * Names a journal and its numbered older files, finds those on disk and shifts them when the
 * journal is rotated. Both existing and rotate take the names from rotated, so they agree on which
 * file is which. Nothing is remembered between calls; the disk is looked at anew.
 */
#include "core/journal/journal_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

const QString suffix = u".jsonl"_s;

class JournalFileTexts
{
    Q_DECLARE_TR_FUNCTIONS(JournalFiles)

public:
    static QString notMoved(const QString &from, const QString &to, const QString &error)
    {
        return tr("The journal %1 could not be moved to %2: %3")
                .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to), error);
    }
};

} // namespace

QString JournalFiles::besideSite(const QString &siteFile)
{
    const QFileInfo site(siteFile);
    // Only an xml ending is dropped: "hotel.v2.xml" gives "hotel.v2.journal.jsonl", while
    // "hotel.dat" keeps its whole name and gives "hotel.dat.journal.jsonl", apart from the journal
    // of "hotel.xml".
    const QString base = site.suffix().compare(u"xml"_s, Qt::CaseInsensitive) == 0
            ? site.completeBaseName()
            : site.fileName();
    return site.dir().filePath(base + u".journal"_s + suffix);
}

QString JournalFiles::perUser()
{
    // The window and the command line share it, whatever their program names.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(data).filePath(u"HalvionIpConfigurator/journal"_s + suffix);
}

QString JournalFiles::rotated(const QString &journal, int generation)
{
    const QString base = journal.endsWith(suffix) ? journal.chopped(suffix.size()) : journal;
    return base + u'.' + QString::number(generation) + suffix;
}

QStringList JournalFiles::existing(const QString &journal, int keptFiles)
{
    QStringList files;
    // The highest number is the oldest file, so counting down puts the oldest first. A missing
    // number is passed over.
    for (int generation = keptFiles; generation >= 1; --generation) {
        const QString older = rotated(journal, generation);
        if (QFileInfo(older).isFile())
            files.append(older);
    }
    if (QFileInfo(journal).isFile())
        files.append(journal);
    return files;
}

bool JournalFiles::rotate(const QString &journal, int keptFiles, QString *error)
{
    QFile::remove(rotated(journal, keptFiles));
    // Runs from the oldest down because QFile::rename does not overwrite. With keptFiles 5, ".5"
    // is removed, then ".4" becomes ".5" and so on to ".1" becoming ".2", which leaves ".1" free
    // for the journal itself.
    for (int generation = keptFiles - 1; generation >= 1; --generation) {
        const QString from = rotated(journal, generation);
        if (QFileInfo::exists(from) && !QFile::rename(from, rotated(journal, generation + 1))) {
            *error = JournalFileTexts::notMoved(from, rotated(journal, generation + 1),
                                                QFile(from).errorString());
            return false;
        }
    }
    if (keptFiles < 1)
        return QFile::remove(journal);
    QFile current(journal);
    if (!current.rename(rotated(journal, 1))) {
        *error = JournalFileTexts::notMoved(journal, rotated(journal, 1), current.errorString());
        return false;
    }
    return true;
}
