#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <functional>

// One piece of a report: rich text the pages never break (one taller than a page is broken at
// the page's edge). A table is its header row and then its rows, each a piece of its own with the
// same column widths: a row moves whole to the next page, and the header row is drawn again atop
// every page its table continues on.
struct ReportPiece
{
    enum class Kind {
        Text, // a heading, a paragraph; ends the table before it
        TableHeader,
        TableRow, // of the last table header
    };
    Kind kind = Kind::Text;
    QString html;
    bool keepWithNext = false; // a heading, a table's header: on the page of what follows it
};

// A report printed to a PDF file with Qt's own printing: A4 landscape, a header on every page and
// its number of all the pages under it. Black on white, so that it prints as it shows.
class ReportPdf
{
    Q_DECLARE_TR_FUNCTIONS(ReportPdf)

public:
    struct Written
    {
        int pages = 0;
        QString error; // why the file was not written; empty when it was
    };
    // `footer` makes the text under a page from its number and the number of pages.
    static Written write(const QString &path, const QList<ReportPiece> &pieces,
                         const QString &title, const QString &header,
                         const std::function<QString(int page, int pages)> &footer);
};
