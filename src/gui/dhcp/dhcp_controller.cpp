#include "gui/dhcp/dhcp_controller.h"

#include "core/dhcp/dhcp_server_slot.h"
#include "core/link/interface_entries.h"
#include "gui/dhcp/dhcp_dialog.h"
#include "gui/widgets/state_circle.h"

#include <QWidget>

DhcpController::DhcpController(std::function<QHostAddress()> boundAddress, MessageService &messages,
                               QWidget *window)
    : QObject(window)
    , m_boundAddress(std::move(boundAddress))
    , m_messages(messages)
    , m_window(window)
    , m_slot(new DhcpServerSlot(this))
{ }

DhcpController::~DhcpController() = default;

QIcon DhcpController::statusIcon(bool running)
{
    return QIcon(stateCircle(running));
}

void DhcpController::openDialog()
{
    DHCPDlg dialog(
            *m_slot, [this] { return networkAddressEntryOf(m_boundAddress()); }, m_messages,
            m_window);
    connect(&dialog, &DHCPDlg::dhcpServerChanged, this, &DhcpController::onServerChanged);
    connect(&dialog, &DHCPDlg::interfaceSelectionEnabled, this,
            &DhcpController::interfaceSelectionEnabled);
    dialog.exec();
}

void DhcpController::onServerChanged(DHCPServer *server)
{
    if (!server) {
        Q_EMIT runningChanged(false);
        return;
    }
    Q_EMIT serverMade(server);
    connect(server, &DHCPServer::serverStarted, this, [this] {
        Q_EMIT statusMessage(tr("DHCP Server started"));
        Q_EMIT runningChanged(true);
    });
    connect(server, &DHCPServer::serverStopped, this, [this] {
        Q_EMIT statusMessage(tr("DHCP Server stopped"));
        Q_EMIT runningChanged(false);
    });
    connect(server, &DHCPServer::dhcpAddressAssigned, this,
            [this](const QByteArray &chaddr, const QHostAddress &addr) {
                Q_EMIT statusMessage(tr("Address %1 is assigned to device %2")
                                             .arg(addr.toString(), DhcpCodec::macText(chaddr)));
            });
}
