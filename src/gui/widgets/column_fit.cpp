#include "gui/widgets/column_fit.h"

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
                            header->sectionSizeHint(column), header->sectionSize(column)});
        if (wanted != header->sectionSize(column))
            header->resizeSection(column, wanted);
    }
}
