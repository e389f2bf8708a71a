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
// takes the record of its row at opening and, once accepted, returns it with its values.
class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    SettingsDialog(const EditorContext &context, QWidget *parent);

    // The record the editor was opened with, holding the accepted edit.
    virtual DeviceRecord result() const = 0;
    // What the user is to be told when the result is stored; empty when nothing.
    virtual QString warning() const { return {}; }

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
