#include "gui/mainwindow/devices_page.h"

#include "core/devices/device_table_model.h"
#include "gui/widgets/column_fit.h"
#include "gui/widgets/password_delegate.h"
#include "ui_devices_page.h"

#include <QHeaderView>
#include <QKeyEvent>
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

    // The model switches sorting off around changes of many cells, so rows do not jump meanwhile.
    connect(&table, &DeviceTableModel::bulkUpdateStarted, this,
            [view] { view->setSortingEnabled(false); });
    connect(&table, &DeviceTableModel::bulkUpdateFinished, this,
            [view] { view->setSortingEnabled(true); });

    // The widths above are minimums: titles and texts of either language get the room they need,
    // once the changes of an event-loop turn are in (a search brings many reports at once).
    m_fitTimer.setSingleShot(true);
    m_fitTimer.setInterval(0);
    connect(&m_fitTimer, &QTimer::timeout, this, &DevicesPage::fitColumns);
    const auto scheduleFit = [this] {
        m_fitTimer.start();
    };
    connect(&table, &QAbstractItemModel::rowsInserted, this, scheduleFit);
    connect(&table, &QAbstractItemModel::dataChanged, this, scheduleFit);
    connect(&table, &QAbstractItemModel::modelReset, this, scheduleFit);
    connect(&table, &QAbstractItemModel::layoutChanged, this, scheduleFit);
    connect(table.summary(), &QAbstractItemModel::rowsInserted, this, scheduleFit);
    connect(table.summary(), &QAbstractItemModel::dataChanged, this, scheduleFit);
    fitColumns();

    connect(view, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && index.column() == SettingsColumn)
            Q_EMIT settingsRequested(index.row());
    });
    view->installEventFilter(this);
}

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
    }
    return QWidget::eventFilter(watched, event);
}

DevicesPage::~DevicesPage() = default;

void DevicesPage::fitColumns()
{
    fitColumnsToContents(m_ui->table, m_columnWidths);
    // The summary stays as narrow as its minimum unless a kind name needs more.
    QTableView *summary = m_ui->summaryTable;
    summary->resizeColumnToContents(0);
    const int needed = summary->frameWidth() * 2 + summary->columnWidth(0)
            + summary->horizontalHeader()->sectionSizeHint(1)
            + (summary->verticalScrollBar()->isVisible() ? summary->verticalScrollBar()->width()
                                                         : 0);
    const int width = std::max(summaryMinimumWidth, needed);
    summary->setMinimumWidth(width);
    summary->setMaximumWidth(width);
}

QTableView *DevicesPage::table() const
{
    return m_ui->table;
}

void DevicesPage::applyFilter(const QString &text)
{
    for (int row = 0; row < m_table.rowCount(); ++row)
        m_ui->table->setRowHidden(row, !text.isEmpty() && !m_table.rowMatchesFilter(row, text));
}

void DevicesPage::setSelectionEnabled(bool enabled)
{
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
        for (const QModelIndex &index : selection->selectedRows())
            rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}
