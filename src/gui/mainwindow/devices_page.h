#pragma once

#include <QList>
#include <QTimer>
#include <QWidget>

#include <memory>

class DeviceTableModel;
class PasswordDelegate;
class QTableView;

namespace Ui {
class DevicesPage;
}

// The first page: the device table with the count per kind, the filter, the selection switch,
// the interface choice and the search buttons. The main window reacts to its controls.
class DevicesPage final : public QWidget
{
    Q_OBJECT

public:
    explicit DevicesPage(DeviceTableModel &table, QWidget *parent = nullptr);
    ~DevicesPage() override;

    Ui::DevicesPage &form() const { return *m_ui; }
    QTableView *table() const;
    PasswordDelegate *passwordDelegate() const { return m_passwordDelegate; }

    // Shows the rows matching the filter text (all for an empty text).
    void applyFilter(const QString &text);
    // On: whole rows, extended selection. Off: single selection, nothing selected.
    void setSelectionEnabled(bool enabled);
    // The selected rows, in table order.
    QList<int> selectedRows() const;

Q_SIGNALS:
    // A double click on a row's Settings cell, or Enter while that cell is current.
    void settingsRequested(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Titles and texts of the table and the summary get the room they need.
    void fitColumns();

    static constexpr int summaryMinimumWidth = 168;
    const QList<int> m_columnWidths{85, 60, 75, 120, 130, 100, 100, 130, 170};
    QTimer m_fitTimer;
    std::unique_ptr<Ui::DevicesPage> m_ui;
    DeviceTableModel &m_table;
    PasswordDelegate *m_passwordDelegate;
};
