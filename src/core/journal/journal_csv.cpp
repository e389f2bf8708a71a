#include "core/journal/journal_csv.h"

#include "core/journal/journal_table_model.h"

#include <QDir>
#include <QSaveFile>

using namespace Qt::StringLiterals;

QString JournalCsv::field(const QString &value)
{
    if (!value.contains(u',') && !value.contains(u'"') && !value.contains(u'\n')
        && !value.contains(u'\r'))
        return value;
    QString quoted = value;
    quoted.replace(u"\""_s, u"\"\""_s);
    return u'"' + quoted + u'"';
}

QByteArray JournalCsv::text(const QList<JournalEntry> &entries)
{
    const JournalTableModel headers;
    QStringList header;
    for (int column = 0; column < JournalTableModel::ColumnCount; ++column)
        header.append(field(headers.headerData(column, Qt::Horizontal).toString()));
    header << field(tr("Time (UTC)")) << field(tr("Run"));
    QString text = header.join(u',') + u"\r\n"_s;
    for (const JournalEntry &entry : entries) {
        QStringList row;
        for (int column = 0; column < JournalTableModel::ColumnCount; ++column)
            row.append(field(JournalTableModel::text(entry, column)));
        row << field(entry.time.toString(Qt::ISODateWithMs)) << field(entry.run);
        text += row.join(u',') + u"\r\n"_s;
    }
    return "\xEF\xBB\xBF" + text.toUtf8();
}

QString JournalCsv::write(const QString &path, const QList<JournalEntry> &entries)
{
    QSaveFile file(path);
    const QByteArray bytes = text(entries);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return {};
    return tr("The journal could not be exported to %1: %2")
            .arg(QDir::toNativeSeparators(path), file.errorString());
}
