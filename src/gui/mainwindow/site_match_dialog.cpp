/*
 * Shows how the open site and the devices found disagree, and lets the user add found devices to
 * the site or put one in the place of a planned one. A change of the table starts a short timer,
 * at whose end the match is computed again and the whole tree rebuilt. The tree items carry their
 * table rows as persistent indexes and their section as a number, and the buttons and both editing
 * methods read the selection back through these roles. Each edit ends in a refresh at once,
 * without waiting for the timer.
 */
#include "gui/mainwindow/site_match_dialog.h"

#include "gui/widgets/column_fit.h"

#include "ui_site_match_dialog.h"

#include "core/devices/device_table_model.h"

#include <QPersistentModelIndex>
#include <QPushButton>

using namespace Qt::StringLiterals;

SiteMatchDialog::SiteMatchDialog(DeviceTableModel &table, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::SiteMatchDialog>())
    , m_table(table)
{
    m_ui->setupUi(this);
    // Reports of a large site arrive in bursts: the list follows once they pause.
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(200);
    connect(&m_refreshTimer, &QTimer::timeout, this, &SiteMatchDialog::refresh);
    // Starting a running timer begins its interval again, so ten changes 50 ms apart give one
    // refresh, 200 ms after the last of them.
    const auto later = [this] {
        m_refreshTimer.start();
    };
    connect(&table, &QAbstractItemModel::dataChanged, this, later);
    connect(&table, &QAbstractItemModel::rowsInserted, this, later);
    connect(&table, &QAbstractItemModel::rowsRemoved, this, later);
    connect(&table, &QAbstractItemModel::layoutChanged, this, later);
    connect(&table, &QAbstractItemModel::modelReset, this, later);
    connect(m_ui->m_matchTree, &QTreeWidget::itemSelectionChanged, this,
            &SiteMatchDialog::updateButtons);
    connect(m_ui->m_addToSiteButton, &QPushButton::clicked, this,
            &SiteMatchDialog::addSelectedToSite);
    connect(m_ui->m_replaceButton, &QPushButton::clicked, this, &SiteMatchDialog::replaceSelected);
    connect(m_ui->m_closeButton, &QPushButton::clicked, this, &QDialog::close);
    refresh();
}

SiteMatchDialog::~SiteMatchDialog() = default;

QTreeWidgetItem *SiteMatchDialog::rowItem(int row, Section section, const QString &what) const
{
    const DeviceRecord &record = m_table.record(row);
    auto *item = new QTreeWidgetItem({u"%1 \"%2\""_s.arg(deviceTypeName(record.kind), record.name),
                                      record.mac, record.address, what});
    // Rows can come and go before the next refresh. A persistent index moves with its row and
    // turns invalid when the row is removed, where a plain number would then name another device.
    item->setData(0, RowRole, QVariant::fromValue(QPersistentModelIndex(m_table.index(row, 0))));
    item->setData(0, SectionRole, int(section));
    return item;
}

void SiteMatchDialog::addSection(Section section, const QString &title, const QList<int> &rows)
{
    if (rows.isEmpty())
        return;
    auto *top = new QTreeWidgetItem({title.arg(rows.size())});
    // Enabled but not selectable, so a heading never gets into selectedItems(). It has no section
    // role, and a missing role reads as 0, which is Section::Unanswered.
    top->setFlags(Qt::ItemIsEnabled);
    top->setFirstColumnSpanned(false);
    m_ui->m_matchTree->addTopLevelItem(top);
    for (int row : rows) {
        QString what;
        if (section == Section::OtherKind) {
            for (int other : m_table.otherKindRows(row)) {
                what = tr("announced by a %1 at %2")
                               .arg(deviceTypeName(m_table.kindOf(other)),
                                    m_table.record(other).address);
            }
        } else if (section == Section::Moved) {
            what = tr("the site gives %1").arg(m_table.record(row).site.plannedAddress);
        }
        QTreeWidgetItem *item = rowItem(row, section, what);
        top->addChild(item);
        if (section != Section::Unanswered)
            continue;
        for (const SiteMatch::Replacement &replacement : std::as_const(m_match.replacements)) {
            if (replacement.planned != row)
                continue;
            QTreeWidgetItem *candidate = rowItem(replacement.found, Section::Replacement,
                                                 tr("found at its address: can replace it"));
            // rowItem() stored the found row under RowRole. It goes under FoundRole here, and
            // RowRole is then overwritten with the planned device's row, so this one item names
            // both sides of the replacement.
            candidate->setData(0, FoundRole,
                               QVariant::fromValue(
                                       QPersistentModelIndex(m_table.index(replacement.found, 0))));
            candidate->setData(0, RowRole, item->data(0, RowRole));
            item->addChild(candidate);
        }
    }
    top->setExpanded(true);
    for (int i = 0; i < top->childCount(); ++i)
        top->child(i)->setExpanded(true);
}

void SiteMatchDialog::refresh()
{
    // A direct call makes a waiting refresh needless; left running, it would rebuild the tree once
    // more and drop whatever the user has selected since.
    m_refreshTimer.stop();
    m_match = SiteMatch::of(m_table);
    m_ui->m_matchTree->clear();
    int found = 0;
    int devices = 0;
    for (int row = 0; row < m_table.rowCount(); ++row) {
        // A row that is in the site but still only planned counts as a device that did not answer:
        // ten rows in the site, three of them planned, read as 7 of 10.
        if (m_table.isInSite(row)) {
            ++devices;
            found += m_table.isPlanned(row) ? 0 : 1;
        }
    }
    m_ui->m_summaryLabel->setText(
            m_match.isEmpty() ? tr(
                    "Every device of the site answered, and every device found is in the site.")
                              : tr("%1 of the site's %2 devices answered.")
                                        .arg(found)
                                        .arg(devices));
    addSection(Section::Unanswered, tr("Planned, no device answered (%1)"), m_match.unanswered);
    addSection(Section::OtherKind, tr("A device of another kind has the site's MAC address (%1)"),
               m_match.otherKind);
    addSection(Section::Moved, tr("Found at another address than the site gives (%1)"),
               m_match.moved);
    addSection(Section::Outside, tr("Found, not in the site (%1)"), m_match.outside);
    for (int column = 0; column < m_ui->m_matchTree->columnCount(); ++column)
        m_ui->m_matchTree->resizeColumnToContents(column);
    fitHeaderTitles(m_ui->m_matchTree->header());
    // The rebuilt tree starts without a selection, so the buttons have to be set again.
    updateButtons();
}

// Gives -1 both for an item that has no index under this role and for one whose row was removed
// after the tree was built.
int SiteMatchDialog::rowOf(const QTreeWidgetItem *item, int role) const
{
    const auto index = item->data(0, role).value<QPersistentModelIndex>();
    return index.isValid() ? index.row() : -1;
}

// Turns the selection into a planned and a found row, or leaves -1 where it is not clear. One item
// is enough when it is a replacement candidate, or an unanswered device with exactly one candidate
// below it; with two candidates the user has to pick one. Two items may be selected in either
// order.
SiteMatchDialog::Choice SiteMatchDialog::chosenReplacement() const
{
    const QList<QTreeWidgetItem *> selected = m_ui->m_matchTree->selectedItems();
    Choice choice;
    if (selected.size() == 1) {
        const QTreeWidgetItem *item = selected.first();
        const auto section = Section(item->data(0, SectionRole).toInt());
        if (section == Section::Replacement)
            return {rowOf(item), rowOf(item, FoundRole)};
        // A planned device whose place one device found at its address can take.
        if (section == Section::Unanswered && item->childCount() == 1)
            return {rowOf(item), rowOf(item->child(0), FoundRole)};
        return {};
    }
    if (selected.size() != 2)
        return {};
    // Two planned devices leave found at -1 and two outside ones leave planned at -1, so both
    // pairs fail the test below. A moved device or a candidate fills neither side.
    for (const QTreeWidgetItem *item : selected) {
        const auto section = Section(item->data(0, SectionRole).toInt());
        if (section == Section::Unanswered || section == Section::OtherKind)
            choice.planned = rowOf(item);
        else if (section == Section::Outside)
            choice.found = rowOf(item);
    }
    // The tests for -1 stand first so that kindOf() is asked only about rows that were found.
    if (choice.planned < 0 || choice.found < 0
        || m_table.kindOf(choice.planned) != m_table.kindOf(choice.found))
        return {};
    return choice;
}

void SiteMatchDialog::updateButtons()
{
    bool outsideSelected = false;
    for (const QTreeWidgetItem *item : m_ui->m_matchTree->selectedItems())
        outsideSelected = outsideSelected
                || Section(item->data(0, SectionRole).toInt()) == Section::Outside;
    m_ui->m_addToSiteButton->setEnabled(outsideSelected);
    const Choice choice = chosenReplacement();
    m_ui->m_replaceButton->setEnabled(choice.planned >= 0 && choice.found >= 0);
}

int SiteMatchDialog::addSelectedToSite()
{
    // In a mixed selection the items of other sections are passed over without a message.
    QList<int> rows;
    for (const QTreeWidgetItem *item : m_ui->m_matchTree->selectedItems()) {
        if (Section(item->data(0, SectionRole).toInt()) == Section::Outside)
            rows.append(rowOf(item));
    }
    const int added = SiteEditing::addToSite(m_table, rows);
    refresh();
    return added;
}

int SiteMatchDialog::replaceSelected()
{
    // Worked out again instead of kept from updateButtons(), since a row may have left the table
    // after the button was enabled.
    const Choice choice = chosenReplacement();
    if (choice.planned < 0 || choice.found < 0)
        return -1;
    const int changed = SiteEditing::replaceDevice(m_table, choice.planned, choice.found);
    refresh();
    return changed;
}
