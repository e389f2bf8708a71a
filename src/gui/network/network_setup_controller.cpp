#include "gui/network/network_setup_controller.h"

#include "core/devices/device_table_model.h"
#include "core/operations/operation_engine.h"
#include "gui/network/network_dialogs.h"
#include "gui/operations/operations_controller.h"

#include <QWidget>

NetworkSetupController::NetworkSetupController(OperationsController &operations,
                                               const DeviceTableModel &table,
                                               MessageService &messages, QWidget *window)
    : QObject(window)
    , m_operations(operations)
    , m_table(table)
    , m_messages(messages)
    , m_window(window)
{ }

void NetworkSetupController::openFor(const WorkList &workList)
{
    if (!m_operations.confirmations().hiddenRows(workList))
        return;
    const bool wholeTable = workList.rows.size() == m_table.rowCount();
    NetworkDlg dialog(int(workList.rows.size()), wholeTable, m_messages, m_window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_networkSetup = dialog.networkSetup();
    m_operations.engine().setNetworkSetup(m_networkSetup);
    m_operations.run(Operation::NetworkSetup, workList);
}
