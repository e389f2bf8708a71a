#pragma once

#include "core/devices/work_list.h"
#include "gui/mainwindow/main_window_state.h"

#include <functional>
#include <memory>

class ArchiverController;
class ComparisonController;
class DeviceLink;
class DeviceTableModel;
class DhcpController;
class EditorsController;
class FileDialogService;
class JournalController;
class LineMeasurementController;
class MessageService;
class NetworkSetupController;
class OperationsController;
class QWidget;
class RunKeys;
class ScannerController;
class SearchController;
class SetupController;
class SiteController;
class UsersModel;
class VoiceController;
struct CommonMessageState;
struct MainWindowOptions;

// The main window's feature controllers, each owning its engine and opening its dialogs: made
// together over what the window owns (the link, the table, the users, this run's keys, the
// services that ask the user) and ended together before those, in the order their engines need.
// The window connects their signals to its pages and its state.
class MainWindowControllers
{
public:
    // What the controllers share with the window. `workList` builds the work list afresh from
    // the table and the page's selection.
    struct Shared
    {
        DeviceLink &link;
        DeviceTableModel &table;
        UsersModel &users;
        const RunKeys &keys;
        MessageService &messages;
        FileDialogService &files;
        CommonMessageState &common;
        std::function<const WorkList &()> workList;
    };

    MainWindowControllers(const Shared &shared, const MainWindowOptions &options, QWidget *window);
    ~MainWindowControllers();
    MainWindowControllers(const MainWindowControllers &) = delete;
    MainWindowControllers &operator=(const MainWindowControllers &) = delete;

    SearchController &search() const { return *m_search; }
    OperationsController &operations() const { return *m_operations; }
    NetworkSetupController &networkSetup() const { return *m_networkSetup; }
    LineMeasurementController &lineMeasurement() const { return *m_lineMeasurement; }
    DhcpController &dhcp() const { return *m_dhcp; }
    ScannerController &scanner() const { return *m_scanner; }
    ArchiverController &archiver() const { return *m_archiver; }
    EditorsController &editors() const { return *m_editors; }
    SetupController &setup() const { return *m_setup; }
    SiteController &site() const { return *m_site; }
    JournalController &journal() const { return *m_journal; }
    ComparisonController &comparison() const { return *m_comparison; }

    // What the window's state asks the controllers.
    MainWindowState::Probes stateProbes() const;

private:
    // Every engine leaves its lines in the journal.
    void connectJournal(const DeviceTableModel &table, QWidget *window);

    // Made first and ended last: every engine's journal writes to it.
    JournalController *m_journal;
    SearchController *m_search;
    OperationsController *m_operations;
    NetworkSetupController *m_networkSetup;
    LineMeasurementController *m_lineMeasurement;
    DhcpController *m_dhcp;
    ScannerController *m_scanner;
    ArchiverController *m_archiver;
    EditorsController *m_editors;
    SetupController *m_setup;
    SiteController *m_site;
    ComparisonController *m_comparison;
    std::unique_ptr<VoiceController> m_voices;
};
