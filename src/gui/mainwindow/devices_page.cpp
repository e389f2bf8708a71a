/*
 * Presents the device table with its summary, filter, selection switch and network choice, and
 * turns clicks, keys and menu actions into signals for the owner to carry out. In the model it
 * changes rows itself when it clears the table, removes a row or sets a configuration password.
 * Model changes start a zero-interval timer that ends in fitColumns. The selection check box is
 * the record of whether rows can be selected: workList, removeCurrentRow and the context menu's
 * operations all ask it.
 */
#include "gui/mainwindow/devices_page.h"

#include "core/common/device_version.h"
#include "core/devices/device_table_model.h"
#include "gui/widgets/column_fit.h"
#include "gui/widgets/password_delegate.h"
#include "ui_devices_page.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>

using namespace DeviceTable;

DevicesPage::DevicesPage(DeviceTableModel &table, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::DevicesPage>())
    , m_table(table)
    , m_passwordDelegate(new PasswordDelegate(this))
{
    m_ui->setupUi(this);
    m_ui->summaryTable->setModel(table.summary());
    m_ui->summaryTable->horizontalHeader()->setSortIndicatorShown(false);
    m_ui->summaryTable->verticalHeader()->setDefaultSectionSize(
            m_ui->summaryTable->fontMetrics().height() + 2);

    QTableView *view = m_ui->table;
    view->setModel(&table);
    for (int column = 0; column < int(m_columnWidths.size()); ++column)
        view->setColumnWidth(column, m_columnWidths.at(column));
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The header's own default is descending; the table starts in ascending order of kind.
    view->horizontalHeader()->setSortIndicator(TypeColumn, Qt::AscendingOrder);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 2);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->setColumnHidden(PriorityColumn, true);
    // Arrow keys move between cells; Tab leaves the table like any other control.
    view->setTabKeyNavigation(false);
    view->setItemDelegateForColumn(ConfigPassColumn, m_passwordDelegate);
    setSelectionEnabled(false);

    // The widths above are minimums: titles and texts of either language get the room they need,
    // once the changes of an event-loop turn are in (a search brings many reports at once).
    m_fitTimer.setSingleShot(true);
    m_fitTimer.setInterval(0);
    connect(&m_fitTimer, &QTimer::timeout, this, &DevicesPage::fitColumns);
    const auto scheduleFit = [this] {
        // Starting a running single-shot timer again just restarts it, so a burst of model signals
        // ends in one fit.
        m_fitTimer.start();
    };
    connect(&table, &QAbstractItemModel::rowsInserted, this, scheduleFit);
    connect(&table, &QAbstractItemModel::dataChanged, this, scheduleFit);
    connect(&table, &QAbstractItemModel::modelReset, this, scheduleFit);
    connect(&table, &QAbstractItemModel::layoutChanged, this, scheduleFit);
    connect(table.summary(), &QAbstractItemModel::rowsInserted, this, scheduleFit);
    connect(table.summary(), &QAbstractItemModel::dataChanged, this, scheduleFit);
    fitColumns();

    connectControls();
    // Lets eventFilter see the table's keys before the table handles them.
    view->installEventFilter(this);
}

void DevicesPage::connectControls()
{
    connect(m_ui->refreshBut, &QPushButton::clicked, this, [this] {
        // Both keys have to be held at the click; Ctrl or Shift alone still refreshes.
        const Qt::KeyboardModifiers held = QGuiApplication::keyboardModifiers();
        if (held.testFlag(Qt::ControlModifier) && held.testFlag(Qt::ShiftModifier))
            Q_EMIT quickSetupTestRequested();
        else
            Q_EMIT refreshRequested();
    });
    connect(m_ui->anotherNetworkBut, &QPushButton::clicked, this,
            &DevicesPage::anotherNetworkRequested);
    connect(m_ui->clearTableBut, &QPushButton::clicked, this, &DevicesPage::clearTable);
    connect(m_ui->m_quickSetupButton, &QPushButton::clicked, this,
            &DevicesPage::quickSetupRequested);
    connect(m_ui->m_scannerButton, &QPushButton::clicked, this, &DevicesPage::scannerRequested);
    connect(m_ui->filterEdit, &QLineEdit::textChanged, this, &DevicesPage::applyFilter);
    connect(m_ui->canSelectCheckBox, &QCheckBox::toggled, this, &DevicesPage::setSelectionEnabled);
    connect(m_ui->selectNetworkBut, &QComboBox::currentIndexChanged, this,
            &DevicesPage::interfaceChosen);
    connect(m_ui->table, &QTableView::customContextMenuRequested, this,
            [this](const QPoint &position) {
                // contextMenuAt returns null for devices that get no menu. The position is in
                // viewport coordinates, hence the mapping through viewport(). exec blocks until
                // the menu closes, and the unique_ptr then deletes it.
                if (std::unique_ptr<QMenu> menu = contextMenuAt(position))
                    menu->exec(m_ui->table->viewport()->mapToGlobal(position));
            });
    connect(m_ui->table, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && index.column() == SettingsColumn)
            Q_EMIT settingsRequested(index.row());
    });
    // Devices that hold the same configuration share its password.
    connect(m_passwordDelegate, &PasswordDelegate::textChanged, this,
            [this](int row, int, const QString &text) { m_table.setConfigPassword(row, text); });
}

// Return or Enter on a settings cell does what a double click there does. Returning true keeps the
// key from the table; Delete is consumed even when removeCurrentRow does nothing because selection
// is off.
bool DevicesPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->table && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const QModelIndex current = m_ui->table->currentIndex();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && current.isValid()
            && current.column() == SettingsColumn) {
            Q_EMIT settingsRequested(current.row());
            return true;
        }
        if (key == Qt::Key_Delete) {
            removeCurrentRow();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Defined here, where ui_devices_page.h makes the Ui type complete, as the unique_ptr's deleter
// needs.
DevicesPage::~DevicesPage() = default;

void DevicesPage::fitColumns()
{
    fitColumnsToContents(m_ui->table, m_columnWidths);
    // The summary stays as narrow as its minimum unless a kind name needs more.
    QTableView *summary = m_ui->summaryTable;
    summary->resizeColumnToContents(0);
    // Frame on both sides, first column, title of the second, and the scroll bar while it shows: 2
    // + 90 + 40 + 15 gives 147, which is used unless summaryMinimumWidth is larger.
    const int needed = summary->frameWidth() * 2 + summary->columnWidth(0)
            + headerTitleWidth(summary->horizontalHeader(), 1)
            + (summary->verticalScrollBar()->isVisible() ? summary->verticalScrollBar()->width()
                                                         : 0);
    const int width = std::max(summaryMinimumWidth, needed);
    // Equal minimum and maximum fix the width, so a layout cannot stretch or squeeze the summary.
    summary->setMinimumWidth(width);
    summary->setMaximumWidth(width);
}

QTableView *DevicesPage::table() const
{
    return m_ui->table;
}

// Hides rows in the view without touching the model, so row numbers stay the same and hidden rows
// still count in rowCount. An empty text shows every row.
void DevicesPage::applyFilter(const QString &text)
{
    for (int row = 0; row < m_table.rowCount(); ++row)
        m_ui->table->setRowHidden(row, !text.isEmpty() && !m_table.rowMatchesFilter(row, text));
}

void DevicesPage::setSelectionEnabled(bool enabled)
{
    // A call from code first moves the check box, whose toggled signal calls this again with both
    // states equal; the view is then changed in that inner call. A click by the user arrives with
    // the states already equal.
    if (m_ui->canSelectCheckBox->isChecked() != enabled) {
        m_ui->canSelectCheckBox->setChecked(enabled); // back here through its signal
        return;
    }
    QTableView *view = m_ui->table;
    if (enabled) {
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    } else {
        view->setSelectionBehavior(QAbstractItemView::SelectItems);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->clearSelection();
    }
}

QList<int> DevicesPage::selectedRows() const
{
    QList<int> rows;
    if (const QItemSelectionModel *selection = m_ui->table->selectionModel()) {
        // selectedRows() lists rows with all their columns selected, in no promised order, hence
        // the sort below.
        for (const QModelIndex &index : selection->selectedRows())
            rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

WorkList DevicesPage::workList() const
{
    return buildWorkList(m_table, isSelectionEnabled(), selectedRows());
}

void DevicesPage::clearTable()
{
    m_table.clearDevices();
    setTotal(0);
    Q_EMIT tableCleared();
}

bool DevicesPage::isSelectionEnabled() const
{
    return m_ui->canSelectCheckBox->isChecked();
}

bool DevicesPage::isFilteredOut(int row) const
{
    return m_ui->table->isRowHidden(row);
}

void DevicesPage::pointAt(int row, int column, bool focusTable)
{
    // A negative column, such as -1, falls back to the first.
    m_ui->table->setCurrentIndex(m_table.index(row, std::max(0, column)));
    if (focusTable)
        m_ui->table->setFocus();
}

void DevicesPage::setInterfaceChoices(const QList<InterfaceEntry> &entries)
{
    // Kept in the same order as the combo box items, since chosenAddress looks an entry up by the
    // current index.
    m_interfaces = entries;
    QComboBox *choice = m_ui->selectNetworkBut;
    const QSignalBlocker quiet(choice); // the window binds the link to the choice it makes
    choice->clear();
    for (const InterfaceEntry &entry : entries)
        choice->addItem(entry.text());
}

QHostAddress DevicesPage::chosenAddress() const
{
    // With no item chosen the index is -1, and value() then gives a default-constructed entry
    // instead of failing.
    return m_interfaces.value(m_ui->selectNetworkBut->currentIndex()).address;
}

void DevicesPage::setInterfaceChoiceEnabled(bool enabled)
{
    m_ui->selectNetworkBut->setEnabled(enabled);
}

void DevicesPage::setTotal(int devices)
{
    m_ui->totalDevicesLabel->setText(QString::number(devices));
}

void DevicesPage::setQuickSetupEnabled(bool enabled)
{
    m_ui->m_quickSetupButton->setEnabled(enabled);
}

void DevicesPage::removeCurrentRow()
{
    // Removal works only while selection is switched on, and then on the current row alone,
    // however many are selected.
    if (!isSelectionEnabled())
        return;
    const QModelIndex current = m_ui->table->currentIndex();
    if (!current.isValid())
        return;
    // Read before the removal, which can move the current index; the cursor then goes to the same
    // column in the row the model names. A negative result leaves the cursor alone.
    const int column = current.column();
    const int next = m_table.removeRowKeepingPosition(current.row());
    if (next >= 0)
        m_ui->table->setCurrentIndex(m_table.index(next, column));
    Q_EMIT rowRemoved();
}

std::unique_ptr<QMenu> DevicesPage::contextMenuAt(const QPoint &viewportPosition)
{
    // The page is the menu's parent, but the returned unique_ptr owns it; deleting the menu also
    // detaches it from the page.
    auto menu = std::make_unique<QMenu>(this);
    const QModelIndex index = m_ui->table->indexAt(viewportPosition);
    if (!index.isValid()) {
        connect(menu->addAction(tr("&Clear")), &QAction::triggered, this, &DevicesPage::clearTable);
        return menu;
    }
    const int row = index.row();
    WorkList clicked; // follows its row if the table changes while the menu is open
    clicked.rows.append(QPersistentModelIndex(m_table.index(row, 0)));
    // Emitted before the version check, so listeners also hear of rows that then get no menu.
    Q_EMIT rowMenuOpened(clicked);
    const QString version = m_table.versionOf(row);
    if (!offersConfigDownloadAndNetworkSetup(version))
        return nullptr;
    const auto request = [this, clicked](Operation operation) {
        // Evaluated when the action is triggered: with selection on, download and reboot take
        // workList(), while removal stays with the clicked row. With rows 2 and 5 selected and the
        // menu opened on 5, reboot is requested for the list built from 2 and 5, removal for 5
        // alone.
        const bool fromSelection = operation != Operation::ConfigRemoval && isSelectionEnabled();
        Q_EMIT operationRequested(operation, fromSelection ? workList() : clicked);
    };
    // An empty hash cell counts as holding no configuration, which greys out download and removal
    // but not reboot or network setup.
    const bool holdsConfig = !m_table.textOf(row, ConfigHashColumn).isEmpty();
    QAction *download = menu->addAction(tr("&Get device config"));
    download->setEnabled(holdsConfig);
    connect(download, &QAction::triggered, this, [request] { request(Operation::ConfigDownload); });
    // Network setup also takes the clicked row alone, whatever is selected.
    connect(menu->addAction(tr("Set &network")), &QAction::triggered, this,
            [this, clicked] { Q_EMIT networkSetupRequested(clicked); });
    if (offersRebootAndConfigRemoval(version)) {
        connect(menu->addAction(tr("&Reboot")), &QAction::triggered, this,
                [request] { request(Operation::Reboot); });
        QAction *remove = menu->addAction(tr("R&emove current config"));
        remove->setEnabled(holdsConfig);
        connect(remove, &QAction::triggered, this,
                [request] { request(Operation::ConfigRemoval); });
    }
    return menu;
}
