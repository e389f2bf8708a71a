#pragma once

#include <QObject>

#include <functional>

class DeviceTableModel;
class UsersModel;

// Which page the main window shows, whether it is busy (a search, an operation over devices or a
// line measurement runs), and which of its commands may be used now. The window tells it what
// happened (a page change, a search started or ended, an operation or a measurement started or
// ended, a listen that failed) and shows `commands()` whenever they change; rows added to or
// removed from the device table it follows itself. The rules of when a command is on are here
// and nowhere else.
class MainWindowState final : public QObject
{
    Q_OBJECT

public:
    static constexpr int devicesPage = 0;
    static constexpr int usersPage = 1;

    // What each control of the window may do: enabled or not (the save button also shown or
    // hidden, the pages enabled or not).
    struct Commands
    {
        bool next = false;
        bool back = false;
        bool saveShown = false;
        bool save = false;
        bool openConfiguration = false; // "Open configuration…" and its menu
        bool compare = false; // "Compare with devices"
        bool settingsWizard = false;
        bool quickSetup = false;
        bool network = false;
        bool update = false;
        bool measure = false;
        bool measureSound = false;
        bool measureLight = false;
        bool devicesPage = true;
        bool usersPage = true;
    };

    // What the rules ask the window's controllers.
    struct Probes
    {
        std::function<bool()> operating; // an operation over devices runs
        std::function<bool()> contacting; // a device connection of an operation is pending
        std::function<bool()> measuring; // a line measurement runs
        bool updateCarried = true; // the build carries the device software to install
    };

    MainWindowState(const DeviceTableModel &table, const UsersModel &users, Probes probes,
                    QObject *parent = nullptr);

    const Commands &commands() const { return m_commands; }
    int page() const { return m_page; }
    bool onLastPage() const { return m_page == usersPage; }
    bool isBusy() const { return m_busy; }

    // The device commands the table offers (on the devices page only), after a search, a clear
    // or a row removed.
    void updateDeviceCommands();
    // From the start of a search to its end steps (the key exchange after it is an operation).
    void setSearching(bool searching);
    // An operation or a measurement started or ended.
    void operationsChanged();
    // The page's checks passed on "Next": the users page is shown, or on it the upload starts.
    // `oldProtocol`: the work list holds a device too old for the configuration upload.
    void next(bool oldProtocol);
    void back();
    // The configuration port could not be listened on: nothing that needs devices can start.
    void listenFailed();

Q_SIGNALS:
    void commandsChanged();

private:
    void followRows();
    void setDeviceCommands();
    void updateBusy();

    const DeviceTableModel &m_table;
    const UsersModel &m_users;
    Probes m_probes;
    int m_page = devicesPage;
    bool m_searching = false;
    bool m_busy = false;
    Commands m_commands;
};
