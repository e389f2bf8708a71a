/*
 * Loads a journal from its oldest file to its newest, gathering everything in one JournalReading
 * that read passes down to readFile and readLine. A line that cannot be used is counted and
 * reading goes on; a file that cannot be opened sets the error and ends it, with what came before
 * still returned.
 */
#include "core/journal/journal_reader.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

JournalReading JournalReader::read(const QString &journal, int keptFiles)
{
    JournalReading reading;
    for (const QString &file : JournalFiles::existing(journal, keptFiles)) {
        reading.found = true;
        readFile(file, reading);
        if (!reading.error.isEmpty())
            break;
    }
    return reading;
}

void JournalReader::readFile(const QString &path, JournalReading &reading)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reading.error = tr("The journal %1 cannot be read: %2")
                                .arg(QDir::toNativeSeparators(path), file.errorString());
        return;
    }
    reading.files.append(path);
    const qint64 size = file.size();
    bool startsInsideLine = false;
    if (size > maximumFileBytes) {
        reading.leftOutBytes += size - maximumFileBytes;
        // With a bound of 32 MiB, a file of 40 MiB is read from 8 MiB on and leftOutBytes grows by
        // 8 MiB, so the newest lines are the ones kept.
        file.seek(size - maximumFileBytes);
        startsInsideLine = true;
    }
    const QByteArray bytes = file.read(maximumFileBytes);
    qsizetype start = 0;
    if (startsInsideLine) {
        // The first line read is the end of one left out.
        const qsizetype end = bytes.indexOf('\n');
        // Without a line feed in the part read, start lands at its end and the loop below does not
        // run.
        start = end < 0 ? bytes.size() : end + 1;
    }
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size(); // the last line, cut off before its line feed
        const QByteArrayView line(bytes.constData() + start, end - start);
        if (!line.trimmed().isEmpty())
            readLine(line, reading);
        start = end + 1;
    }
}

void JournalReader::readLine(QByteArrayView line, JournalReading &reading)
{
    if (line.size() > maximumLineBytes) {
        ++reading.unreadableLines;
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line.toByteArray(), &error);
    const QJsonObject object = document.object();
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        ++reading.unreadableLines;
        return;
    }
    // The writer's line about dropped entries has no operation or result, so it has to be caught
    // before fromJson, which would turn it down and have it counted as unreadable.
    if (const QJsonValue lost = object.value(u"lostEntries"_s); lost.isDouble()) {
        reading.lostEntries += lost.toInteger();
        return;
    }
    if (std::optional<JournalEntry> entry = JournalEntry::fromJson(object))
        reading.entries.append(std::move(*entry));
    else
        ++reading.unreadableLines;
}
