/*
 * Sets up several devices in one go, by two separate routes. The quick setup goes from the user's
 * consent, through choosing the rows and running on them, to a report. The settings wizard narrows
 * a selection to the rows that have an editor and opens a window on them. What changes in the
 * controller between calls is its pointer to the open wizard.
 */
#include "gui/editors/setup_controller.h"

#include "core/common/message_service.h"
#include "core/devices/device_table_model.h"
#include "core/devices/quick_setup_report.h"
#include "core/document/configuration_document.h"
#include "gui/editors/editors_controller.h"
#include "gui/editors/settings_wizard_window.h"

SetupController::SetupController(DeviceTableModel &table, UsersModel &users,
                                 EditorsController &editors, MessageService &messages,
                                 QString autofillPath, CommonMessageState &common, QWidget *window)
    : QObject(window)
    , m_table(table)
    , m_users(users)
    , m_editors(editors)
    , m_messages(messages)
    , m_autofillPath(std::move(autofillPath))
    , m_common(common)
    , m_window(window)
{ }

void SetupController::runQuickSetup(QuickSetup::Form form, const WorkList &workList)
{
    // Asked before any row is collected, so a refusal leaves the devices and users as they were.
    if (!QuickSetup::confirmReplacingUsers(m_users, m_messages))
        return;
    // The normal form acts on the work list (the selected rows, or all); the test form on all.
    QList<int> rows;
    if (form == QuickSetup::Form::Normal) {
        rows = workList.rowNumbers();
    } else {
        for (int row = 0; row < m_table.rowCount(); ++row)
            rows.append(row);
    }
    const QuickSetup::Outcome outcome
            = QuickSetup::run(m_table, m_users, rows, workList, form, m_autofillPath,
                              {m_common.message, m_common.severalOutposts});
    if (!outcome.warning.isEmpty())
        m_messages.warning(tr("Warning"), outcome.warning);
    m_messages.show(MessageService::Icon::Information, tr("Quick setup"),
                    QuickSetupReport::text(m_table, outcome, form), {MessageService::Button::Ok});
}

void SetupController::openSettingsWizard(const QList<int> &selectedRows, QAbstractItemView *view)
{
    QList<int> rows = selectedRows;
    if (rows.isEmpty()) {
        for (int row = 0; row < m_table.rowCount(); ++row)
            rows.append(row);
    }
    // Hubs and Helms have nothing to set: a page of theirs would only be passed over.
    rows.removeIf([this](int row) { return !EditorsController::hasEditor(m_table.kindOf(row)); });
    // Checked after the filter, so a selection without a single editable row ends here with a
    // notice, as does an empty table, and a wizard already open stays open.
    if (rows.isEmpty()) {
        m_messages.show(MessageService::Icon::Information, tr("Info"),
                        tr("No supported devices selected for settings wizard"),
                        {MessageService::Button::Ok});
        return;
    }
    // Closing comes before m_settingsWizard is overwritten, since afterwards nothing here would
    // point to the old window.
    if (m_settingsWizard)
        m_settingsWizard->close();
    m_settingsWizard = new SettingsWizardWindow(m_editors, view, rows, m_window);
    m_settingsWizard->show();
}
