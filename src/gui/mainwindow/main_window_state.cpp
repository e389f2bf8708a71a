#include "gui/mainwindow/main_window_state.h"

#include "core/devices/device_table_model.h"
#include "core/devices/work_list.h"
#include "core/model/users_model.h"

MainWindowState::MainWindowState(const DeviceTableModel &table, const UsersModel &users,
                                 Probes probes, QObject *parent)
    : QObject(parent)
    , m_table(table)
    , m_users(users)
    , m_probes(std::move(probes))
{
    connect(&table, &QAbstractItemModel::rowsInserted, this, &MainWindowState::followRows);
    connect(&table, &QAbstractItemModel::rowsRemoved, this, &MainWindowState::followRows);
    connect(&table, &QAbstractItemModel::modelReset, this, &MainWindowState::followRows);
    // A configuration can be opened whenever nothing runs, devices or none.
    m_commands.openConfiguration = true;
    setDeviceCommands();
    followRows();
}

void MainWindowState::setDeviceCommands()
{
    Commands &on = m_commands;
    if (m_page != devicesPage || m_table.rowCount() == 0 || m_probes.measuring()) {
        on.network = on.update = on.measure = on.measureSound = on.measureLight = false;
        return;
    }
    // Walks every row: run after a change of the page or the busy state, never per report.
    const TableCommands offered = tableCommands(m_table);
    on.network = true;
    on.update = offered.outdated && m_probes.updateCarried;
    on.measure = offered.soundLines || offered.lightLines;
    on.measureSound = offered.soundLines;
    on.measureLight = offered.lightLines;
}

void MainWindowState::updateDeviceCommands()
{
    setDeviceCommands();
    Q_EMIT commandsChanged();
}

void MainWindowState::followRows()
{
    // Rows come and go with reports and removals; the device commands wait for the next update.
    const bool hasRows = m_table.rowCount() > 0;
    m_commands.settingsWizard = m_page == devicesPage && hasRows;
    m_commands.quickSetup = hasRows;
    m_commands.compare = hasRows && !m_busy;
    if (m_page == devicesPage && !m_busy)
        m_commands.next = hasRows;
    Q_EMIT commandsChanged();
}

void MainWindowState::next(bool oldProtocol)
{
    m_commands.back = true;
    if (!onLastPage()) {
        ++m_page;
        m_commands.settingsWizard = false;
        if (onLastPage()) {
            m_commands.saveShown = true;
            m_commands.save = true;
            // "&Copy config" stays off for a work list the upload would refuse.
            m_commands.next = !oldProtocol;
        }
    }
    updateDeviceCommands();
}

void MainWindowState::back()
{
    // "Next" keeps its state: a refused upload stays refused until a busy state ends.
    if (onLastPage())
        m_commands.saveShown = false;
    if (m_page > devicesPage) {
        --m_page;
        m_commands.settingsWizard = m_table.rowCount() > 0;
    }
    if (m_page == devicesPage) {
        m_commands.back = false;
        setDeviceCommands();
    }
    Q_EMIT commandsChanged();
}

void MainWindowState::setSearching(bool searching)
{
    m_searching = searching;
    updateBusy();
}

void MainWindowState::operationsChanged()
{
    updateBusy();
    updateDeviceCommands();
}

void MainWindowState::updateBusy()
{
    const bool busy = m_searching || m_probes.operating() || m_probes.measuring();
    if (busy == m_busy)
        return;
    m_busy = busy;
    Commands &on = m_commands;
    on.devicesPage = on.usersPage = on.openConfiguration = !busy;
    on.compare = !busy && m_table.rowCount() > 0;
    const bool onDevices = m_page == devicesPage;
    if (busy) {
        on.next = on.back = false;
    } else {
        on.next = (onDevices && m_table.rowCount() > 0)
                || (!onDevices && m_users.rowCount() > 0 && !m_probes.contacting());
        on.back = !onDevices;
    }
    if (on.saveShown)
        on.save = !busy;
    Q_EMIT commandsChanged();
}

void MainWindowState::listenFailed()
{
    m_commands.back = m_commands.next = m_commands.compare = false;
    m_commands.devicesPage = false;
    Q_EMIT commandsChanged();
}
