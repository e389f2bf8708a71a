#pragma once

#include "core/devices/work_list.h"
#include "core/wire/command_requests.h"

#include <QObject>

class DeviceTableModel;
class MessageService;
class OperationsController;
class QWidget;

// Network set-up from the window: the network settings dialog, then the set-up operation over
// the work list.
class NetworkSetupController final : public QObject
{
    Q_OBJECT

public:
    NetworkSetupController(OperationsController &operations, const DeviceTableModel &table,
                           MessageService &messages, QWidget *window);

    // Asks first when the filter hides rows of the work list.
    void openFor(const WorkList &workList);
    // The values of the last accepted dialog.
    const Command::NetworkSetup &networkSetup() const { return m_networkSetup; }

private:
    OperationsController &m_operations;
    const DeviceTableModel &m_table;
    MessageService &m_messages;
    QWidget *m_window;
    Command::NetworkSetup m_networkSetup;
};
