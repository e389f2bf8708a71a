#include "gui/widgets/column_fit.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>

void fitColumnsToContents(QTableView *view, const QList<int> &minimumWidths)
{
    QHeaderView *header = view->horizontalHeader();
    // The table view hides the size hint the item view offers publicly.
    const QAbstractItemView *items = view;
    const int columns = header->count();
    for (int column = 0; column < columns; ++column) {
        if (view->isColumnHidden(column))
            continue;
        if (column == columns - 1 && header->stretchLastSection())
            continue;
        const int wanted
                = std::max({minimumWidths.value(column, 0), items->sizeHintForColumn(column),
                            headerTitleWidth(header, column), header->sectionSize(column)});
        if (wanted != header->sectionSize(column))
            header->resizeSection(column, wanted);
    }
}

int headerTitleWidth(const QHeaderView *header, int section)
{
    const QString text = header->model()
            ? header->model()->headerData(section, header->orientation()).toString()
            : QString();
    QFont semiBold = header->font();
    semiBold.setWeight(QFont::DemiBold);
    const int extra = QFontMetrics(semiBold).horizontalAdvance(text)
            - header->fontMetrics().horizontalAdvance(text);
    return header->sectionSizeHint(section) + std::max(0, extra);
}

void fitHeaderTitles(QHeaderView *header)
{
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        const int wanted = headerTitleWidth(header, section);
        if (header->sectionSize(section) < wanted)
            header->resizeSection(section, wanted);
    }
}
