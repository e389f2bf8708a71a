#pragma once

#include <QDialog>
#include <QHostAddress>
#include <QTime>

#include <functional>
#include <memory>

class Finder;
class MessageService;
class QLabel;
class QMenu;
class QAction;

namespace Scanner {
class DeviceTableModel;
class DeviceTableProxyModel;
} // namespace Scanner

namespace Ui {
class ScannerWindow;
class ResolveConflictDialog;
} // namespace Ui

// The modeless "Scanner" window: sweeps the subnet of one interface again and again with its
// Finder, shows what answers and which addresses are claimed twice, and moves a conflicting
// device to an address nobody answered on. The move itself is the address setup handler's
// business; the window only asks for it and waits for the answer without blocking.
class ScannerWindow final : public QDialog
{
    Q_OBJECT

public:
    // Tells the outcome of one address change, once: accepted, or the reason it was not (may be
    // empty).
    using AddressSetupDone = std::function<void(bool accepted, const QString &error)>;
    // Starts moving the device at oldAddress to newAddress with the prefix length, and calls
    // `done` later, from the event loop.
    using AddressSetupHandler
            = std::function<void(const QString &oldAddress, const QString &newAddress,
                                 int prefixLength, AddressSetupDone done)>;

    // `messages` null: message boxes over this window.
    explicit ScannerWindow(MessageService *messages = nullptr, QWidget *parent = nullptr);
    ~ScannerWindow() override;

    void setAddressSetupHandler(AddressSetupHandler handler);

    Finder &finder() const { return *m_finder; }
    Scanner::DeviceTableModel &model() const { return *m_model; }
    Scanner::DeviceTableProxyModel &proxy() const { return *m_proxy; }
    QDialog &resolveDialog() const { return *m_resolveDialog; }
    QMenu &contextMenu() const { return *m_menu; }
    QLabel &contextMenuLabel() const { return *m_menuLabel; }
    QAction &resolveAction() const { return *m_resolveAction; }
    bool isRunning() const { return m_running; }
    bool isChangingAddress() const { return m_changingAddress; }

public Q_SLOTS:
    void refreshClicked();
    void handleDeviceReply(const QHostAddress &peer, const QByteArray &payload);
    void contextMenuClicked(const QPoint &position);
    void reloadInterfacesClicked();
    void resolveActionClicked();
    void saveAddressClicked();

private:
    void buildContextMenu();
    void showCoverage(qint64 unreachedAddresses, qint64 hostAddresses);
    // Below the table: the sweeps done since "Start" and when the last ended.
    void showSweeps();
    void addressSetupFinished(const QString &oldAddress, const QString &newAddress, bool accepted,
                              const QString &error);

    std::unique_ptr<Ui::ScannerWindow> m_ui;
    std::unique_ptr<Ui::ResolveConflictDialog> m_resolveUi;
    std::unique_ptr<MessageService> m_ownMessages;
    MessageService &m_messages;
    Finder *m_finder;
    Scanner::DeviceTableModel *m_model;
    Scanner::DeviceTableProxyModel *m_proxy;
    QDialog *m_resolveDialog;
    QMenu *m_menu = nullptr;
    QLabel *m_menuLabel = nullptr;
    QAction *m_resolveAction = nullptr;
    AddressSetupHandler m_addressSetup;
    bool m_running = false;
    bool m_changingAddress = false;
    int m_sweepsDone = 0;
    QTime m_lastSweepEnd;
    bool m_noInterface = false;
};
