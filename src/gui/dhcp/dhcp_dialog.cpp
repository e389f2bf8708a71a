#include "gui/dhcp/dhcp_dialog.h"

#include "core/common/ipv4_prefix.h"
#include "core/common/ipv4_text.h"
#include "core/common/message_service.h"
#include "core/dhcp/dhcp_message.h"
#include "core/dhcp/dhcp_server.h"
#include "core/dhcp/dhcp_server_slot.h"
#include "core/link/interface_entries.h"
#include "ui_dhcp_dialog.h"

using namespace Qt::StringLiterals;

DHCPDlg::DHCPDlg(DhcpServerSlot &serverSlot,
                 std::function<std::optional<QNetworkAddressEntry>()> chosenInterface,
                 MessageService &messages, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::DHCPDlg>())
    , m_slot(serverSlot)
    , m_chosenInterface(std::move(chosenInterface))
    , m_messages(messages)
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    connect(m_ui->m_startButton, &QPushButton::clicked, this, &DHCPDlg::onStartClicked);
    showSubnet();

    DHCPServer *running = m_slot.server();
    if (running && running->isRunning()) {
        m_ui->m_startAddressEdit->setText(running->poolStartText());
        m_ui->m_stopAddressEdit->setText(running->poolEndText());
        if (!running->router().isNull())
            m_ui->m_routerEdit->setText(running->router().toString());
        for (const LeaseEntry &lease : running->leases())
            m_ui->m_textBrowser->append(leaseLine(QHostAddress(lease.address), lease.chaddr));
        showRunning(running);
    }
}

DHCPDlg::~DHCPDlg() = default;

QString DHCPDlg::leaseLine(const QHostAddress &address, const QByteArray &chaddr)
{
    return u"%1 - %2"_s.arg(address.toString(), DhcpCodec::macText(chaddr));
}

QString DHCPDlg::addressText(const QLineEdit *edit)
{
    // With the input mask an empty edit reads as its dots alone.
    const QString text = edit->text();
    return text == u"..."_s ? QString() : text;
}

QString DHCPDlg::subnetText(const std::optional<QNetworkAddressEntry> &entry,
                            const QString &interfaceName)
{
    if (!entry)
        return tr("No address of this computer is chosen in the main window: choose the "
                  "network the devices are on there first.");
    const quint32 network = entry->ip().toIPv4Address() & ipv4PrefixMask(entry->prefixLength());
    const QString subnet
            = u"%1/%2"_s.arg(QHostAddress(network).toString()).arg(entry->prefixLength());
    return tr("Serves the subnet %1 on %2, where this computer is %3.")
            .arg(subnet, interfaceName.isEmpty() ? tr("an unnamed interface") : interfaceName,
                 entry->ip().toString());
}

void DHCPDlg::showSubnet()
{
    const std::optional<QNetworkAddressEntry> entry
            = m_chosenInterface ? m_chosenInterface() : std::nullopt;
    m_ui->m_subnetLabel->setText(
            subnetText(entry, entry ? interfaceNameOf(entry->ip()) : QString()));
}

void DHCPDlg::onStartClicked()
{
    if (m_slot.server())
        stopServer();
    else
        startServer();
}

void DHCPDlg::startServer()
{
    const QString start = addressText(m_ui->m_startAddressEdit);
    const QString stop = addressText(m_ui->m_stopAddressEdit);
    if (start.isEmpty() != stop.isEmpty()) {
        m_messages.show(MessageService::Icon::Critical, tr("Critical"),
                        tr("Both or neither start adress and stop address must be choosen"),
                        {MessageService::Button::Ok});
        return;
    }
    const std::optional<QNetworkAddressEntry> entry
            = m_chosenInterface ? m_chosenInterface() : std::nullopt;
    if (!entry) {
        m_messages.show(MessageService::Icon::Critical, tr("Critical"),
                        tr("No network address of this computer is chosen in the main window"),
                        {MessageService::Button::Ok});
        return;
    }
    const std::pair<QHostAddress, int> subnet{entry->ip(), entry->prefixLength()};
    // Each edit that holds anything must hold a whole address, typed as the mask lets one.
    const auto typed = [this](const QString &text) -> std::optional<QHostAddress> {
        std::optional<QHostAddress> address = parseTypedIpv4(text);
        if (!address)
            m_messages.show(
                    MessageService::Icon::Critical, tr("Critical"),
                    tr("\"%1\" is not an address: type four numbers from 0 to 255.").arg(text),
                    {MessageService::Button::Ok});
        return address;
    };
    const QString routerText = addressText(m_ui->m_routerEdit);
    QHostAddress router;
    if (!routerText.isEmpty()) {
        const std::optional<QHostAddress> parsed = typed(routerText);
        if (!parsed)
            return;
        router = *parsed;
        if (!router.isInSubnet(subnet)) {
            m_messages.show(MessageService::Icon::Critical, tr("Critical"),
                            tr("The router must be an address of your subnet"),
                            {MessageService::Button::Ok});
            return;
        }
    }
    std::unique_ptr<DHCPServer> server;
    if (!start.isEmpty()) {
        const std::optional<QHostAddress> first = typed(start);
        if (!first)
            return;
        const std::optional<QHostAddress> last = typed(stop);
        if (!last)
            return;
        if (!first->isInSubnet(subnet) || !last->isInSubnet(subnet)) {
            m_messages.show(MessageService::Icon::Critical, tr("Critical"),
                            tr("One of selected addresses are outside of your subnet"),
                            {MessageService::Button::Ok});
            return;
        }
        if (first->toIPv4Address() > last->toIPv4Address()) {
            m_messages.show(
                    MessageService::Icon::Critical, tr("Critical"),
                    tr("The start address of the pool must not come after its stop address"),
                    {MessageService::Button::Ok});
            return;
        }
        server = std::make_unique<DHCPServer>(*entry, *first, *last, serverName().toLatin1(),
                                              DHCPServer::defaultLeaseTime);
    } else {
        server = std::make_unique<DHCPServer>(*entry);
    }

    if (!routerText.isEmpty())
        server->setRouter(router);
    DHCPServer *held = m_slot.hold(std::move(server));
    Q_EMIT dhcpServerChanged(held);
    if (!held->start()) {
        m_messages.show(MessageService::Icon::Critical, tr("Critical"),
                        tr("Server is unable to use DHCP server port 67, do you have priviliges?"),
                        {MessageService::Button::Ok});
        m_slot.release();
        Q_EMIT dhcpServerChanged(nullptr);
        return;
    }
    showRunning(held);
    m_ui->m_textBrowser->append(tr("Address in use %1").arg(held->serverAddress().toString()));
}

void DHCPDlg::showRunning(DHCPServer *server)
{
    connect(server, &DHCPServer::dhcpAddressAssigned, this,
            [this](const QByteArray &chaddr, const QHostAddress &addr) {
                m_ui->m_textBrowser->append(leaseLine(addr, chaddr));
            });
    m_ui->m_startButton->setText(tr("Stop"));
    m_ui->m_startAddressEdit->setEnabled(false);
    m_ui->m_stopAddressEdit->setEnabled(false);
    m_ui->m_routerEdit->setEnabled(false);
    Q_EMIT interfaceSelectionEnabled(false);
}

void DHCPDlg::stopServer()
{
    if (DHCPServer *server = m_slot.server())
        server->stop();
    Q_EMIT dhcpServerChanged(nullptr);
    m_slot.release();
    m_ui->m_startButton->setText(tr("Start"));
    m_ui->m_startAddressEdit->setEnabled(true);
    m_ui->m_stopAddressEdit->setEnabled(true);
    m_ui->m_routerEdit->setEnabled(true);
    Q_EMIT interfaceSelectionEnabled(true);
    m_ui->m_textBrowser->clear();
}
