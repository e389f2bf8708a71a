#include "gui/dhcp/dhcp_controller.h"

#include "core/dhcp/dhcp_server_slot.h"
#include "core/link/interface_entries.h"
#include "gui/dhcp/dhcp_dialog.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace {

QIcon circleIcon(const QColor &colour)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(0, 0, 12, 12);
    return QIcon(pixmap);
}

} // namespace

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
    return circleIcon(running ? QColor(0, 200, 0) : QColor(220, 0, 0));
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
