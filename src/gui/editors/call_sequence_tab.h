#pragma once

#include "core/devices/device_editing.h"
#include "gui/editors/evac_dlg.h"

#include <QWidget>

class DragTableModel;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;

// The calling sequence of a call point: the consoles it calls one after another, reordered by
// dragging or with Up and Down, added from the work list's consoles, and how many rounds it
// makes. Each console is in the sequence once.
class CallSequenceTab final : public QWidget
{
    Q_OBJECT

public:
    // `consoles` are those the sequence may name; the stored queue is shown without the consoles
    // no longer among them (and without repeats), which a note under the table then names; an
    // empty result is filled with every console.
    CallSequenceTab(const EditorContext &context, const QList<DeviceEditing::Console> &consoles,
                    const QStringList &queue, int cycles, QWidget *parent = nullptr);

    QStringList queue() const;
    int cycles() const;
    // Before acceptance: consoles that left the device table while the editor was open are taken
    // out of the sequence with a message, and false is returned.
    bool consolesStillPresent();

    QTableView *view() const { return m_view; }
    DragTableModel *model() const { return m_model; }
    QLabel *note() const { return m_note; }

public Q_SLOTS:
    void onAddPushButtonClicked();
    void onDeletePushButtonClicked();
    void onGoUpPushButtonClicked();
    void onGoDownPushButtonClicked();

private:
    QString nameOf(const QString &mac) const;
    QList<int> selectedRows() const;
    void move(int step);
    void append(const QStringList &macs);

    EditorContext m_context;
    QList<DeviceEditing::Console> m_consoles;
    DragTableModel *m_model = nullptr;
    QTableView *m_view = nullptr;
    QSpinBox *m_cycles = nullptr;
    QLabel *m_note = nullptr;
};
