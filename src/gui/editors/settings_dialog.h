#pragma once

#include "gui/editors/evac_dlg.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;

// Gives the widget its object name, by which the form is known.
template<typename Widget> Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QLatin1StringView(name));
    return widget;
}

// The editors of call points, line watch units, amplifiers and civil-emergency interfaces: each
// reads its row once at opening and, once accepted, stores its values on the row.
class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    SettingsDialog(const EditorContext &context, QWidget *parent);

    // Stores the accepted edit on the row; returns a warning for the user, empty when none.
    virtual QString storeOn(DeviceTableModel &table, int row) const = 0;

protected:
    const EditorContext &context() const { return m_context; }
    // "<title> - <name>, <address>" (no name part for an unnamed row).
    QString titleFor(const QString &title) const;
    // The Evac, Outpost and Civdef rows of the work list as "<Type> | <name>" with their MAC; the
    // last one whose MAC is `stored` becomes current. A stored device outside the work list is
    // kept as an item of its own rather than replaced by another.
    void fillControllingDevices(QComboBox *box, const QString &stored) const;

    // OK and Cancel, accepting and rejecting the dialog.
    QDialogButtonBox *okCancelButtons();

private:
    EditorContext m_context;
};
