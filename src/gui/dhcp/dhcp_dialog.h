#pragma once

// The complete server type, so that the signal's pointer argument is a known meta-type.
#include "core/dhcp/dhcp_server.h"

#include <QDialog>
#include <QNetworkAddressEntry>

#include <functional>
#include <memory>
#include <optional>

class DhcpServerSlot;
class MessageService;
class QLineEdit;

namespace Ui {
class DHCPDlg;
}

// Starts and stops the built-in DHCP server and lists what it assigned. The server keeps running
// when the dialog is closed; the main window's slot holds it.
class DHCPDlg final : public QDialog
{
    Q_OBJECT

public:
    // `chosenInterface` gives the network entry of the address chosen in the main window.
    DHCPDlg(DhcpServerSlot &serverSlot,
            std::function<std::optional<QNetworkAddressEntry>()> chosenInterface,
            MessageService &messages, QWidget *parent = nullptr);
    ~DHCPDlg() override;

    static QString serverName() { return QStringLiteral("Halvion DHCP Server"); }
    // "%1 - %2": the address and the first six bytes of the hardware address.
    static QString leaseLine(const QHostAddress &address, const QByteArray &chaddr);
    // What the dialog says of the network it serves: the subnet, the interface and this
    // computer's address there.
    static QString subnetText(const std::optional<QNetworkAddressEntry> &entry,
                              const QString &interfaceName);

Q_SIGNALS:
    // A server was created (the pointer) or released (none).
    void dhcpServerChanged(DHCPServer *server);
    // The main window's interface selector follows the server: fixed while it runs.
    void interfaceSelectionEnabled(bool enabled);

private:
    void onStartClicked();
    void startServer();
    void stopServer();
    void showRunning(DHCPServer *server);
    void showSubnet();
    // The text of an address edit; empty for an edit holding only the mask's dots.
    static QString addressText(const QLineEdit *edit);

    std::unique_ptr<Ui::DHCPDlg> m_ui;
    DhcpServerSlot &m_slot;
    std::function<std::optional<QNetworkAddressEntry>()> m_chosenInterface;
    MessageService &m_messages;
};
