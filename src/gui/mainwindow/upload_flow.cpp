/*
 * Gathers what a configuration upload needs and runs the checks that come before it. startUpload()
 * runs only the users check itself, so the row checks and the password confirmation are separate
 * calls for whoever starts it; uploadTo(), reached through the comparison's signal, runs all
 * three. m_rowChecks lives as long as the flow because both uploads pass on the files it holds.
 */
#include "gui/mainwindow/upload_flow.h"

#include "core/common/message_service.h"
#include "core/compare/site_comparison.h"
#include "core/devices/device_table_model.h"
#include "core/document/configuration_document.h"
#include "gui/compare/comparison_controller.h"
#include "gui/mainwindow/devices_page.h"
#include "gui/mainwindow/main_window_controllers.h"
#include "gui/mainwindow/site_controller.h"
#include "gui/mainwindow/users_page.h"
#include "gui/operations/operations_controller.h"

UploadFlow::UploadFlow(const Window &window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{
    connect(&window.controllers.comparison(), &ComparisonController::uploadRequested, this,
            &UploadFlow::uploadTo);
}

DocumentSources UploadFlow::documentSources() const
{
    DocumentSources sources;
    // The table goes in by address, so the sources must not be used after it is gone.
    sources.table = &m_window.table;
    sources.workList = m_window.workList;
    sources.commonMessage = m_window.common.message;
    sources.heldConfigPassword = m_window.controllers.site().heldConfigPassword();
    // Nothing was typed into a page not yet made.
    if (const UsersPage *page = m_window.usersPage()) {
        sources.newConfigPassword = page->configPassword();
        sources.confirmConfigPassword = page->configPasswordConfirmation();
    }
    return sources;
}

bool UploadFlow::passRowChecks()
{
    // The check also rebuilds the window's work list, so documentSources() called afterwards works
    // with the fresh one.
    const ConfigurationChecks::Result result
            = m_rowChecks.checkDeviceRows(m_window.table, m_window.rebuildWorkList());
    if (result.passed)
        return true;
    m_window.messages.warning(tr("Warning"), result.message);
    // A negative row means that the fault belongs to no single row; then the message is all the
    // user gets.
    if (result.row >= 0)
        m_window.devicesPage.pointAt(result.row, result.column, result.focusTable);
    return false;
}

bool UploadFlow::passPasswordConfirmation()
{
    UsersPage *page = m_window.usersPage();
    if (!page)
        return true; // nothing typed
    const ConfigurationChecks::Result result = ConfigurationChecks::checkPasswordConfirmation(
            page->configPassword(), page->configPasswordConfirmation());
    if (result.passed)
        return true;
    m_window.messages.warning(tr("Warning"), result.message);
    page->focusConfigPassword();
    return false;
}

bool UploadFlow::passUsersCheck()
{
    // Makes the page when there is none yet, unlike the password confirmation, which passes
    // without a page.
    return m_window.makeUsersPage().checkUsers();
}

void UploadFlow::startUpload()
{
    if (!passUsersCheck())
        return;
    m_window.controllers.operations().startUpload(documentSources(),
                                                  m_window.devicesPage.isSelectionEnabled(),
                                                  m_rowChecks.heldCivdefFiles());
}

void UploadFlow::compare(bool fromDevicesPage)
{
    // From elsewhere the comparison uses the work list as it was last built.
    if (fromDevicesPage)
        m_window.rebuildWorkList();
    m_window.controllers.comparison().compare(documentSources(), m_window.users,
                                              SiteComparison::outsideTheSite(m_window.table));
}

void UploadFlow::uploadTo(const QStringList &macs)
{
    QList<int> rows;
    for (const QString &mac : macs) {
        // A device that left the table since the comparison is dropped: three addresses with one
        // gone give two rows. When none is left, the upload ends below without a message.
        if (const int row = m_window.table.findRowByMac(mac); row >= 0)
            rows.append(row);
    }
    // The same checks as "Copy config", whichever page the comparison was started from.
    if (rows.isEmpty() || !passRowChecks() || !passPasswordConfirmation() || !passUsersCheck())
        return;
    // The document is the whole work list's; only these devices are sent it. They were named in
    // the comparison just closed, so no list of them is asked about again.
    m_window.controllers.operations().startUpload(documentSources(), false,
                                                  m_rowChecks.heldCivdefFiles(), rows);
}
