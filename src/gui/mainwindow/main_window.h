#pragma once

#include "core/wire/command_requests.h"
#include "core/link/link_timing.h"
#include "core/link/interface_entries.h"
#include "core/document/configuration_document.h"
#include "core/devices/row_checks.h"
#include "core/devices/work_list.h"

#include <QDialog>
#include <QIcon>
#include <QPointer>

#include <memory>
#include <optional>

class AddressChanger;
class DHCPServer;
class DeviceLink;
class DeviceSearch;
class DeviceTableModel;
class DevicesPage;
class DhcpServerSlot;
class FileDialogService;
class LineMeasurement;
class MessageService;
class OperationEngine;
class OperationProgressView;
class QAction;
class QMenu;
class QStatusBar;
class RunKeys;
class UsersModel;
class UsersPage;

namespace Ui {
class MainDlg;
}

// What the window is started with. The program uses the defaults; tests and the demonstration
// run move the configuration port, shorten the timing, bind the link to a chosen address and
// answer the questions themselves.
struct MainWindowOptions {
    quint16 configurationPort = 6000;
    LinkTiming timing;
    // The address the link sockets are bound to instead of the interface choice.
    std::optional<QHostAddress> bindAddress;
    MessageService *messages = nullptr;  // message boxes when null
    FileDialogService *files = nullptr;  // file dialogs when null
    const RunKeys *keys = nullptr;       // this run's own keys when null
};

// The program's one top-level window: two pages (devices, users) one at a time, the command
// buttons under them and a status bar. It owns the device link and the engines that work on it.
class MainDlg final : public QDialog
{
    Q_OBJECT

public:
    explicit MainDlg(MainWindowOptions options = {}, QWidget *parent = nullptr);
    ~MainDlg() override;

    // The major version of the device software the program carries, shown in the title.
    static int carriedMajorVersion();

    DeviceTableModel &deviceTable() const { return *m_table; }
    UsersModel &users() const { return *m_users; }
    DevicesPage &devicesPage() const { return *m_devicesPage; }
    UsersPage &usersPage() const { return *m_usersPage; }
    OperationEngine &operations() const { return *m_engine; }
    DeviceSearch &search() const { return *m_search; }
    LineMeasurement &measurement() const { return *m_measurement; }
    DhcpServerSlot &dhcpServerSlot() const { return *m_dhcpSlot; }
    QDialog &searchingDialog() const { return *m_searchingDialog; }
    QStatusBar &statusBar() const { return *m_statusBar; }
    QMenu &measureMenu() const { return *m_measureMenu; }
    int currentPage() const { return m_currentPage; }
    // The port the devices report to (the configuration port).
    quint16 configurationPort() const;
    bool isBusy() const { return m_busy; }
    const WorkList &workList() const { return m_workList; }
    const CommonMessageState &commonMessage() const { return m_commonMessage; }
    const Command::NetworkSetup &networkSetup() const { return m_networkSetup; }

    // The work list afresh from the table and the selection (also the several-Outposts flag).
    const WorkList &rebuildWorkList();
    // The context menu the device table shows at a viewport position (empty: none opens).
    std::unique_ptr<QMenu> contextMenuAt(const QPoint &viewportPosition);

Q_SIGNALS:
    void loadProgressChanged(int value);
    void deviceReplyReceived(const QHostAddress &sender, const QByteArray &bytes);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildLink();
    void buildPages();
    void fillInterfaceChoice();
    void bindLinkToChosenAddress();
    void buildSearchingDialog();
    void buildMeasureMenu();
    void connectSignals();
    void listenOnConfigurationPort();
    void makeStatusIcons();

    void updateCommandButtons();
    void updateSettingsWizardButton();
    void setSearchBusy(bool busy);
    void updateBusy();
    void enterBusy();
    void leaveBusy();

    void next();
    void back();
    void showPage(int page);
    void startRefresh();
    void openAnotherNetwork();
    void clearTable();
    void startUpload();
    void startSoftwareUpdate();
    void saveConfiguration();
    void openNetworkSettings(const WorkList &workList);
    void startLineMeasurement(bool sound);
    void openDhcpDialog();
    void onDhcpServerChanged(DHCPServer *server);
    void deleteCurrentDeviceRow();
    void runOnWorkList(int operation, const WorkList &workList);
    DocumentSources documentSources() const;

    std::unique_ptr<Ui::MainDlg> m_ui;
    MainWindowOptions m_options;
    std::unique_ptr<MessageService> m_ownMessages;
    std::unique_ptr<FileDialogService> m_ownFiles;
    MessageService *m_messages = nullptr;
    FileDialogService *m_files = nullptr;
    std::unique_ptr<RunKeys> m_ownKeys;
    const RunKeys *m_keys = nullptr;

    DeviceTableModel *m_table = nullptr;
    UsersModel *m_users = nullptr;
    DeviceLink *m_link = nullptr;
    DeviceSearch *m_search = nullptr;
    OperationEngine *m_engine = nullptr;
    OperationProgressView *m_progressView = nullptr;
    LineMeasurement *m_measurement = nullptr;
    DhcpServerSlot *m_dhcpSlot = nullptr;
    std::unique_ptr<AddressChanger> m_addressChanger;

    DevicesPage *m_devicesPage = nullptr;
    UsersPage *m_usersPage = nullptr;
    QList<QWidget *> m_pages;
    int m_currentPage = 0;
    QDialog *m_searchingDialog = nullptr;
    QMenu *m_measureMenu = nullptr;
    QAction *m_measureSoundAction = nullptr;
    QAction *m_measureLightAction = nullptr;
    QStatusBar *m_statusBar = nullptr;
    QIcon m_greenIcon;
    QIcon m_redIcon;

    bool m_selectionEnabled = false;
    bool m_searchBusy = false;
    bool m_busy = false;
    WorkList m_workList;
    ConfigurationChecks m_rowChecks;
    CommonMessageState m_commonMessage;
    Command::NetworkSetup m_networkSetup;
    QString m_civdefAlarmPath;
    QList<InterfaceEntry> m_interfaceEntries;
    QString m_autofillPath;
};
