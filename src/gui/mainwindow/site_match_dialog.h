#pragma once

#include "core/site/site_match.h"

#include <QDialog>
#include <QTimer>

#include <memory>

class DeviceTableModel;
class QTreeWidgetItem;

namespace Ui {
class SiteMatchDialog;
}

// The open site against the devices found: the planned devices nobody answered for, the devices
// found that the site does not hold (added to the site, or left out), and those whose kind or
// address differs from the site's. A device that replaces a planned one (same kind, at its
// address, or chosen with it) takes its settings in one step. It follows the table while open.
class SiteMatchDialog final : public QDialog
{
    Q_OBJECT

public:
    enum ItemRole { RowRole = Qt::UserRole, SectionRole, FoundRole };
    enum class Section { Unanswered, OtherKind, Moved, Outside, Replacement };
    Q_ENUM(Section)

    explicit SiteMatchDialog(DeviceTableModel &table, QWidget *parent = nullptr);
    ~SiteMatchDialog() override;

    const SiteMatch &match() const { return m_match; }

    // The selected devices found outside the site join it; returns how many.
    int addSelectedToSite();
    // The selected replacement (or the selected planned device with the selected device found of
    // its kind) is made; returns the number of settings that named the old MAC, -1 when the
    // selection names no replacement.
    int replaceSelected();
    // Shows the table as it is now (it also follows the table by itself, a moment later).
    void refresh();

private:
    struct Choice
    {
        int planned = -1;
        int found = -1;
    };
    Choice chosenReplacement() const;
    void addSection(Section section, const QString &title, const QList<int> &rows);
    QTreeWidgetItem *rowItem(int row, Section section, const QString &what) const;
    int rowOf(const QTreeWidgetItem *item, int role = RowRole) const;
    void updateButtons();

    std::unique_ptr<Ui::SiteMatchDialog> m_ui;
    DeviceTableModel &m_table;
    SiteMatch m_match;
    QTimer m_refreshTimer;
};
