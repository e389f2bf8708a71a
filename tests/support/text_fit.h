#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTextDocument>

// Finds the texts of a window that do not fit where they are shown: button, check box, label,
// group box and header texts, and the cells of item views, each measured with the font metrics
// of the widget that draws it against the room the style gives it. Hidden widgets, word-wrapped
// and rich-text labels and cells holding widgets are left out. Each finding reads
// "<object name or class>: "<text>" needs N px, has M px".
namespace TextFit {

inline QString plain(QString text)
{
    // "&&" is a literal ampersand, a single "&" marks the accelerator and is not drawn.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

inline QString nameOf(const QObject *object)
{
    return object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className())
                                          : object->objectName();
}

inline QString finding(const QWidget *where, const QString &text, int needs, int has)
{
    return QStringLiteral("%1 in %2: \"%3\" needs %4 px, has %5 px")
            .arg(nameOf(where), nameOf(where->window()), text)
            .arg(needs)
            .arg(has);
}

// The widest line of a text.
inline int textWidth(const QFontMetrics &metrics, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

inline void checkButton(QAbstractButton *button, QStringList &findings)
{
    const QString text = plain(button->text());
    if (text.isEmpty())
        return;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle *style = button->style();
    int room = 0;
    int needs = textWidth(button->fontMetrics(), text);
    if (auto *push = qobject_cast<QPushButton *>(button)) {
        if (push->menu())
            option.features |= QStyleOptionButton::HasMenu;
        room = style->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
        if (push->menu())
            room -= style->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, button);
        if (!button->icon().isNull())
            needs += button->iconSize().width() + 4;
    } else if (qobject_cast<QCheckBox *>(button)) {
        room = style->subElementRect(QStyle::SE_CheckBoxContents, &option, button).width();
    } else if (qobject_cast<QRadioButton *>(button)) {
        room = style->subElementRect(QStyle::SE_RadioButtonContents, &option, button).width();
    } else {
        return;
    }
    if (needs > room)
        findings.append(finding(button, text, needs, room));
}

inline void checkLabel(QLabel *label, QStringList &findings)
{
    if (label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull())
        return;
    if (label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
        return;
    const QString text = label->buddy() ? plain(label->text()) : label->text();
    const int margin = label->margin() * 2 + std::max(0, label->indent());
    const int needs = textWidth(label->fontMetrics(), text);
    const int room = label->contentsRect().width() - margin;
    if (needs > room)
        findings.append(finding(label, text, needs, room));
}

inline void checkGroupBox(QGroupBox *box, QStringList &findings)
{
    const QString text = plain(box->title());
    if (text.isEmpty())
        return;
    const int needs = textWidth(box->fontMetrics(), text);
    if (needs > box->width())
        findings.append(finding(box, text, needs, box->width()));
}

inline void checkHeader(QHeaderView *header, QStringList &findings)
{
    if (header->orientation() != Qt::Horizontal || !header->model())
        return;
    QStyle *style = header->style();
    const int margin = style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        const QString text = header->model()->headerData(section, Qt::Horizontal).toString();
        if (text.isEmpty())
            continue;
        int needs = textWidth(header->fontMetrics(), text) + 2 * margin;
        if (header->isSortIndicatorShown() && header->sortIndicatorSection() == section)
            needs += style->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + margin;
        // What the style asks for the title (a style sheet's paddings included), the sort
        // indicator left out where it is not shown there.
        // (The program's style sheet draws titles semi-bold, which the hint does not measure.)
        QFont bold = header->font();
        bold.setWeight(QFont::DemiBold);
        int hinted = header->sectionSizeHint(section)
                + std::max(0,
                           textWidth(QFontMetrics(bold), text)
                                   - textWidth(header->fontMetrics(), text));
        if (header->isSortIndicatorShown() && header->sortIndicatorSection() != section)
            hinted -= style->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + margin;
        needs = std::max(needs, hinted);
        // A section that runs past the end of the view is cut there.
        const int position = header->sectionViewportPosition(section);
        const int room = std::min(header->sectionSize(section),
                                  std::max(0, header->viewport()->width() - position));
        if (position < header->viewport()->width() && needs > room) {
            findings.append(finding(header->parentWidget() ? header->parentWidget() : header, text,
                                    needs, room));
            continue;
        }
        // Where the style draws it: the label's room at the section's width, less the room the
        // style sheet keeps for a sort arrow beside every title, shown there or not.
        QStyleOptionHeader option;
        option.initFrom(header);
        option.section = section;
        option.orientation = Qt::Horizontal;
        option.text = text;
        option.rect = QRect(0, 0, header->sectionSize(section), header->height());
        const QRect arrow = style->subElementRect(QStyle::SE_HeaderArrow, &option, header);
        // (A style that draws the arrow outside the title's line, as Fusion does, keeps no room.)
        const int textRoom = style->subElementRect(QStyle::SE_HeaderLabel, &option, header).width()
                - (option.rect.contains(arrow) ? arrow.width() : 0);
        const int drawn = textWidth(QFontMetrics(bold), text);
        if (position < header->viewport()->width() && drawn > textRoom)
            findings.append(finding(header->parentWidget() ? header->parentWidget() : header, text,
                                    drawn, textRoom));
    }
}

// Cells of a view: the delegate's own size for a cell against the cell's width, for the rows and
// columns shown (at most the first 300 rows).
inline void checkCells(QAbstractItemView *view, QStringList &findings)
{
    QAbstractItemModel *model = view->model();
    if (!model)
        return;
    const int rows = std::min(model->rowCount(view->rootIndex()), 300);
    auto *table = qobject_cast<QTableView *>(view);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
            if (table && (table->isColumnHidden(column) || table->isRowHidden(row)))
                continue;
            if (!table && column > 0)
                break;
            const QModelIndex index = model->index(row, column, view->rootIndex());
            const QString text = index.data(Qt::DisplayRole).toString();
            if (text.isEmpty() || view->indexWidget(index))
                continue;
            const QRect cell = view->visualRect(index);
            if (cell.isEmpty())
                continue;
            QStyleOptionViewItem option;
            option.initFrom(view);
            option.font = view->font();
            option.fontMetrics = view->fontMetrics();
            option.rect = cell;
            option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(16, 16);
            option.showDecorationSelected = true;
            option.features = QStyleOptionViewItem::HasDisplay;
            const int needs = view->itemDelegateForIndex(index)->sizeHint(option, index).width();
            // A list's items take the whole width of its viewport.
            const int room = table ? cell.width() : view->viewport()->width();
            if (needs > room + 1)
                findings.append(finding(view, text, needs, room));
        }
    }
}

// Every text of the window and of its visible child widgets.
inline QStringList textsThatDoNotFit(QWidget *window)
{
    QStringList findings;
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *widget : std::as_const(widgets)) {
        if (!widget->isVisibleTo(window) || widget->width() <= 0)
            continue;
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            checkButton(button, findings);
        else if (auto *label = qobject_cast<QLabel *>(widget))
            checkLabel(label, findings);
        else if (auto *box = qobject_cast<QGroupBox *>(widget))
            checkGroupBox(box, findings);
        else if (auto *header = qobject_cast<QHeaderView *>(widget))
            checkHeader(header, findings);
        else if (auto *view = qobject_cast<QAbstractItemView *>(widget))
            checkCells(view, findings);
    }
    return findings;
}

} // namespace TextFit
