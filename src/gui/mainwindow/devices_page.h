#pragma once

#include "core/devices/work_list.h"
#include "core/link/interface_entries.h"
#include "core/operations/operation.h"

#include <QList>
#include <QTimer>
#include <QWidget>

#include <memory>

class DeviceTableModel;
class PasswordDelegate;
class QMenu;
class QTableView;

namespace Ui {
class DevicesPage;
}

// The first page: the device table with the count per kind, the filter, the selection switch,
// the interface choice and the search buttons. It edits the table itself (names, the shared
// configuration passwords, a row removed with Delete, a clear) and tells the window what the user
// asked for, with the work list it acts on; the window and its controllers do the rest.
class DevicesPage final : public QWidget
{
    Q_OBJECT

public:
    explicit DevicesPage(DeviceTableModel &table, QWidget *parent = nullptr);
    ~DevicesPage() override;

    // The device table's view (the settings wizard's editors follow its current cell).
    QTableView *table() const;

    // On: whole rows, extended selection. Off: single selection, nothing selected. The
    // "Enable selection" box follows.
    void setSelectionEnabled(bool enabled);
    bool isSelectionEnabled() const;
    // The selected rows, in table order.
    QList<int> selectedRows() const;
    // The rows the next check or operation acts on: with selection enabled the selected rows,
    // otherwise (or with none selected) every row in table order.
    WorkList workList() const;
    // The filter hides the row.
    bool isFilteredOut(int row) const;
    // Makes the cell current, and gives the table the focus when asked (a failed row check).
    void pointAt(int row, int column, bool focusTable);

    // The computer's addresses the device link may work from, and the one chosen (none without
    // any).
    void setInterfaceChoices(const QList<InterfaceEntry> &entries);
    QHostAddress chosenAddress() const;
    // Fixed while the DHCP server runs on the chosen address.
    void setInterfaceChoiceEnabled(bool enabled);

    void setTotal(int devices);
    void setQuickSetupEnabled(bool enabled);

    // The context menu of the table at a viewport position: "&Clear" outside the rows, the
    // device commands its version offers on a row (none opens for a device older than 73.4).
    std::unique_ptr<QMenu> contextMenuAt(const QPoint &viewportPosition);

Q_SIGNALS:
    // "&Refresh"; with Ctrl and Shift held, the quick setup's test form instead.
    void refreshRequested();
    void quickSetupTestRequested();
    void anotherNetworkRequested();
    // "C&lear", or "&Clear" in the context menu, emptied the table.
    void tableCleared();
    void quickSetupRequested();
    void scannerRequested();
    void interfaceChosen();
    // A double click on a row's Settings cell, or Enter while that cell is current.
    void settingsRequested(int row);
    // The context menu opened on a row: the work list becomes that row alone.
    void rowMenuOpened(const WorkList &row);
    // A device command of a row's context menu: removal acts on the row, download and reboot
    // on the work list when selection is enabled (on its first row), else on the row.
    void operationRequested(Operation operation, const WorkList &workList);
    void networkSetupRequested(const WorkList &row);
    // The Delete key removed the current row (only with selection enabled).
    void rowRemoved();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Shows the rows matching the filter text (all for an empty text).
    void applyFilter(const QString &text);
    void clearTable();
    void connectControls();
    void removeCurrentRow();
    // Titles and texts of the table and the summary get the room they need.
    void fitColumns();

    static constexpr int summaryMinimumWidth = 168;
    const QList<int> m_columnWidths{85, 60, 75, 120, 130, 100, 100, 130, 170};
    QTimer m_fitTimer;
    std::unique_ptr<Ui::DevicesPage> m_ui;
    DeviceTableModel &m_table;
    QList<InterfaceEntry> m_interfaces;
    PasswordDelegate *m_passwordDelegate;
};
