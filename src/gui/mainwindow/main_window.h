#pragma once

#include "core/common/device_version.h"
#include "core/devices/quick_setup.h"
#include "core/devices/row_checks.h"
#include "core/devices/work_list.h"
#include "core/document/configuration_document.h"
#include "core/operations/operation.h"
#include "gui/dhcp/dhcp_controller.h"
#include "gui/discovery/search_controller.h"
#include "gui/editors/setup_controller.h"
#include "gui/mainwindow/main_window_controllers.h"
#include "gui/mainwindow/main_window_options.h"
#include "gui/mainwindow/main_window_services.h"
#include "gui/mainwindow/main_window_state.h"
#include "gui/mainwindow/unsaved_work_watch.h"

#include <QDialog>

#include <memory>

class DeviceLink;
class DeviceTableModel;
class DevicesPage;
class QMenu;
class QStatusBar;
class SettingsWizardWindow;
class UsersModel;
class UploadFlow;
class UsersPage;

namespace Ui {
class MainDlg;
}

// The program's one top-level window: two pages (devices, users) one at a time, the command
// buttons under them and a status bar. It owns the device link, the table and the users; each
// feature (search, operations, network set-up, line measurement, DHCP, archiver, editors,
// voices) has a controller that owns its engine and opens its dialogs, and the window connects
// the pages' requests to them. Which command is on when is the business of its state
// (MainWindowState), which the window only shows. The scanner window is made with it, hidden,
// and hears every report that reaches the configuration port.
class MainDlg final : public QDialog
{
    Q_OBJECT

public:
    explicit MainDlg(MainWindowOptions options = {}, QWidget *parent = nullptr);
    ~MainDlg() override;

    // The major version of the device software the program carries, shown in the title.
    static int carriedMajorVersion() { return carriedSoftwareMajor; }

    DeviceTableModel &deviceTable() const { return *m_table; }
    UsersModel &users() const { return *m_users; }
    DevicesPage &devicesPage() const { return *m_devicesPage; }
    // Made on first use.
    UsersPage &usersPage();
    ScannerController &scannerController() const { return m_controllers->scanner(); }
    OperationsController &operationsController() const { return m_controllers->operations(); }
    EditorsController &editorsController() const { return m_controllers->editors(); }
    JournalController &journalController() const { return m_controllers->journal(); }
    // The settings wizard while one is open.
    SettingsWizardWindow *settingsWizard() const { return m_controllers->setup().settingsWizard(); }
    DhcpServerSlot &dhcpServerSlot() const { return m_controllers->dhcp().serverSlot(); }
    QDialog &searchingDialog() const { return m_controllers->search().searchingDialog(); }
    QStatusBar &statusBar() const { return *m_statusBar; }
    int currentPage() const { return m_state->page(); }
    // The port the devices report to (the configuration port).
    quint16 configurationPort() const;
    bool isBusy() const { return m_state->isBusy(); }
    const WorkList &workList() const { return m_workList; }
    const CommonMessageState &commonMessage() const { return m_commonMessage; }
    // Rows or users were edited since the configuration was last saved or copied to the devices.
    bool hasUnsavedWork() const { return m_unsavedWork->hasUnsavedWork(); }

    // The work list afresh from the table and the selection (also the several-Outposts flag).
    const WorkList &rebuildWorkList();
    // The context menu the device table shows at a viewport position (empty: none opens).
    std::unique_ptr<QMenu> contextMenuAt(const QPoint &viewportPosition);

Q_SIGNALS:
    // The user chose the language of the next starts ("en", "ru").
    void languageChosen(const QString &code);
    void loadProgressChanged(int value);
    // Every arrival on the configuration port, unparsed.
    void deviceReplyReceived(const QHostAddress &sender, const QByteArray &bytes);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildPages();
    void addLanguageButton();
    void bindLinkToChosenAddress();
    void connectPages();
    void connectButtons();
    void connectControllers();
    void listenOnConfigurationPort();

    // The controls as the state says.
    void showCommands();

    void next();
    void back();
    // Hides that page and shows the state's.
    void showPage(int hidden);
    // The page at `index` (0: devices, 1: users), made if it was not yet.
    QWidget *page(int index);
    void fitWidthToButtons();
    void saveConfiguration();
    // The quick setup on the work list (normal form) or every row (test form), when not busy.
    void runQuickSetup(QuickSetup::Form form);

    std::unique_ptr<Ui::MainDlg> m_ui;
    MainWindowOptions m_options;
    MainWindowServices m_services;
    MessageService *m_messages;

    DeviceTableModel *m_table = nullptr;
    UsersModel *m_users = nullptr;
    DeviceLink *m_link = nullptr;
    std::unique_ptr<MainWindowControllers> m_controllers;
    MainWindowState *m_state = nullptr;
    UnsavedWorkWatch *m_unsavedWork = nullptr;
    UploadFlow *m_uploads = nullptr;

    DevicesPage *m_devicesPage = nullptr;
    UsersPage *m_usersPage = nullptr; // made when first needed (usersPage())
    QStatusBar *m_statusBar = nullptr;

    WorkList m_workList;
    CommonMessageState m_commonMessage;
};
