#pragma once

#include "core/devices/quick_setup.h"
#include "core/devices/work_list.h"
#include "gui/editors/settings_wizard_window.h"

#include <QObject>
#include <QPointer>
#include <QString>

class DeviceTableModel;
class EditorsController;
class MessageService;
class QAbstractItemView;
class QWidget;
class UsersModel;
struct CommonMessageState;

// Setting up several devices at once: the quick setup (its defaults on the work list, or its test
// form on every row, then its users) and the settings wizard (the rows' editors one after
// another, in a window of its own, one at a time).
class SetupController final : public QObject
{
    Q_OBJECT

public:
    // `autofillPath`: the base folder of the quick setup's default alarm-file paths.
    SetupController(DeviceTableModel &table, UsersModel &users, EditorsController &editors,
                    MessageService &messages, QString autofillPath, CommonMessageState &common,
                    QWidget *window);

    void runQuickSetup(QuickSetup::Form form, const WorkList &workList);
    // The wizard on the selected rows (every row when none is), without the Hubs; `view`, the
    // device table's view, follows the page shown. A new one replaces the one still open.
    void openSettingsWizard(const QList<int> &selectedRows, QAbstractItemView *view);
    // The settings wizard while one is open.
    SettingsWizardWindow *settingsWizard() const { return m_settingsWizard; }

private:
    DeviceTableModel &m_table;
    UsersModel &m_users;
    EditorsController &m_editors;
    MessageService &m_messages;
    QString m_autofillPath;
    CommonMessageState &m_common;
    QWidget *m_window;
    QPointer<SettingsWizardWindow> m_settingsWizard;
};
