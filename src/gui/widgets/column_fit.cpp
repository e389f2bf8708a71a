#include "gui/widgets/column_fit.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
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
    const int hinted = header->sectionSizeHint(section) + std::max(0, extra);
    if (header->orientation() != Qt::Horizontal || text.isEmpty())
        return hinted;
    // The style sheet's header draws the title in its label's room less the room of a sort
    // arrow, which it keeps beside every title whether an arrow is shown there or not. (A style
    // that puts the arrow outside the title's line, as Fusion does above it, keeps none.)
    QStyleOptionHeader option;
    option.initFrom(header);
    option.section = section;
    option.orientation = Qt::Horizontal;
    option.text = text;
    // (A header not laid out yet is as high as it will be.)
    option.rect = QRect(0, 0, std::max(header->sectionSize(section), 100),
                        std::max(header->height(), header->sizeHint().height()));
    const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
    const QRect arrow = header->style()->subElementRect(QStyle::SE_HeaderArrow, &option, header);
    if (!option.rect.contains(arrow))
        return hinted;
    const int drawn = option.rect.width() - label.width() + arrow.width()
            + QFontMetrics(semiBold).horizontalAdvance(text);
    return std::max(hinted, drawn);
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
