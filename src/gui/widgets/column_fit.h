#pragma once

#include <QList>

class QTableView;

// Widens the shown columns of a table so that their titles and the texts of the rows in view fit,
// never below the given widths (by column; columns beyond the list have no minimum). A
// stretched last column is left to the header. Columns only grow, so a fit never undoes the
// room a longer text needed earlier.
void fitColumnsToContents(QTableView *view, const QList<int> &minimumWidths = {});
