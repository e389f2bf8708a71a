#pragma once

#include "core/devices/quick_setup.h"
#include "core/devices/row_checks.h"
#include "core/devices/work_list.h"
#include "core/document/configuration_document.h"
#include "core/link/interface_entries.h"
#include "core/operations/operation.h"
#include "core/wire/run_keys_maker.h"
#include "gui/editors/settings_wizard_window.h"
#include "gui/mainwindow/main_window_options.h"

#include <QDialog>
#include <QIcon>
#include <QPointer>

#include <memory>

class ArchiverController;
class DeviceLink;
class DeviceTableModel;
class DevicesPage;
class DhcpController;
class DhcpServerSlot;
class EditorsController;
class LineMeasurementController;
class NetworkSetupController;
class OperationsController;
class QAction;
class QMenu;
class QStatusBar;
class ScannerController;
class SearchController;
class UsersModel;
class UsersPage;

namespace Ui {
class MainDlg;
}

// The program's one top-level window: two pages (devices, users) one at a time, the command
// buttons under them and a status bar. It owns the device link, the table and the users; each
// feature (search, operations, network set-up, line measurement, DHCP, archiver) has a
// controller that owns its engine and opens its dialogs, and the window wires them to the pages.
// The scanner window is made with it, hidden, and hears every report that reaches the
// configuration port.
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
    // Made on first use.
    UsersPage &usersPage();
    SearchController &searchController() const { return *m_searchController; }
    ScannerController &scannerController() const { return *m_scanner; }
    OperationsController &operationsController() const { return *m_operations; }
    LineMeasurementController &lineMeasurementController() const { return *m_lineMeasurement; }
    EditorsController &editorsController() const { return *m_editors; }
    // The settings wizard while one is open.
    SettingsWizardWindow *settingsWizard() const { return m_settingsWizard; }
    DhcpServerSlot &dhcpServerSlot() const;
    QDialog &searchingDialog() const;
    QStatusBar &statusBar() const { return *m_statusBar; }
    QMenu &measureMenu() const { return *m_measureMenu; }
    QMenu &languageMenu() const { return *m_languageMenu; }
    int currentPage() const { return m_currentPage; }
    // The port the devices report to (the configuration port).
    quint16 configurationPort() const;
    bool isBusy() const { return m_busy; }
    const WorkList &workList() const { return m_workList; }
    const CommonMessageState &commonMessage() const { return m_commonMessage; }
    // Rows or users were edited since the configuration was last saved or copied to the devices.
    bool hasUnsavedWork() const { return m_unsavedWork; }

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
    void buildControllers();
    // The voice model manager for a row, over the editor that asked for it.
    void openVoiceControl(int row, QWidget *editor);
    void buildPages();
    void fillInterfaceChoice();
    void bindLinkToChosenAddress();
    void buildMeasureMenu();
    void buildLanguageMenu();
    void connectPages();
    void connectControllers();
    void listenOnConfigurationPort();
    void makeStatusIcons();
    void watchForUnsavedWork();
    void markUnsavedWork();

    void updateCommandButtons();
    void updateSettingsWizardButton();
    void setSearchBusy(bool busy);
    void updateBusy();
    void enterBusy();
    void leaveBusy();

    void next();
    void back();
    void showPage(int index);
    // The page at `index` (0: devices, 1: users), made if it was not yet.
    QWidget *page(int index);
    // The pages made so far.
    QList<QWidget *> builtPages() const;
    void fitWidthToButtons();
    void clearTable();
    void startUpload();
    void saveConfiguration();
    WorkList singleRow(int row) const;
    // A command of the device table's context menu on a row.
    void runRowOperation(Operation operation, int row);
    void openSettingsWizard();
    // The quick setup over the work list (normal form) or every row (test form), then its users.
    void runQuickSetup(QuickSetup::Form form);
    DocumentSources documentSources() const;
    // Lines "Evac Hall (10.0.0.5)" naming the rows, at most ten, then how many more.
    QString deviceLines(const QList<int> &rows) const;
    // Rows of the work list the filter hides.
    int hiddenByFilter(const WorkList &workList) const;
    // The sentence about hidden rows for a confirmation; empty when the filter hides none.
    QString hiddenNote(const WorkList &workList) const;
    // Asks before an operation that would act on rows the filter hides; true when none are
    // hidden or the user goes on.
    bool confirmHiddenRows(const WorkList &workList);
    bool confirmSoftwareUpdate(const WorkList &workList);
    bool confirmReboot(const WorkList &workList);

    std::unique_ptr<Ui::MainDlg> m_ui;
    MainWindowOptions m_options;
    std::unique_ptr<MessageService> m_ownMessages;
    std::unique_ptr<FileDialogService> m_ownFiles;
    MessageService *m_messages = nullptr;
    FileDialogService *m_files = nullptr;
    std::unique_ptr<RunKeys> m_ownKeys;
    std::unique_ptr<RunKeysMaker> m_keysMaker; // ends before the keys it fills
    const RunKeys *m_keys = nullptr;

    DeviceTableModel *m_table = nullptr;
    UsersModel *m_users = nullptr;
    DeviceLink *m_link = nullptr;
    SearchController *m_searchController = nullptr;
    OperationsController *m_operations = nullptr;
    NetworkSetupController *m_networkSetup = nullptr;
    LineMeasurementController *m_lineMeasurement = nullptr;
    DhcpController *m_dhcp = nullptr;
    ScannerController *m_scanner = nullptr;
    ArchiverController *m_archiver = nullptr;
    EditorsController *m_editors = nullptr;
    QPointer<SettingsWizardWindow> m_settingsWizard;

    DevicesPage *m_devicesPage = nullptr;
    UsersPage *m_usersPage = nullptr; // made when first needed (usersPage())
    static constexpr int pageCount = 2;
    int m_currentPage = 0;
    QMenu *m_measureMenu = nullptr;
    QMenu *m_languageMenu = nullptr;
    QAction *m_measureSoundAction = nullptr;
    QAction *m_measureLightAction = nullptr;
    QStatusBar *m_statusBar = nullptr;
    QIcon m_greenIcon;
    QIcon m_redIcon;

    bool m_searchBusy = false;
    bool m_busy = false;
    bool m_unsavedWork = false;
    bool m_tableBulkUpdate = false;
    WorkList m_workList;
    ConfigurationChecks m_rowChecks;
    CommonMessageState m_commonMessage;
    QList<InterfaceEntry> m_interfaceEntries;
};
