#pragma once

#include <QList>

class QTableView;

// Widens the shown columns of a table so that their titles and the texts of the rows in view fit,
// never below the given widths (by column; columns beyond the list have no minimum). A
// stretched last column is left to the header. Columns only grow, so a fit never undoes the
// room a longer text needed earlier.
void fitColumnsToContents(QTableView *view, const QList<int> &minimumWidths = {});

class QHeaderView;
// The width a section needs for its whole title: the header's own size hint measures the title
// in the header's font, while the program's style sheet draws titles semi-bold.
int headerTitleWidth(const QHeaderView *header, int section);
// Widens every shown section of a header that is narrower than its title (any kind of view).
void fitHeaderTitles(QHeaderView *header);
