#include "gui/network/network_dialogs.h"

#include "core/devices/address_rule.h"
#include "core/devices/scan_range.h"
#include "core/common/message_service.h"
#include "ui_network_dlg.h"
#include "ui_network_scan_dlg.h"

#include <QRegularExpression>

using Button = MessageService::Button;
using Icon = MessageService::Icon;

NetworkDlg::NetworkDlg(int workListDevices, bool wholeTable, MessageService &messages, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::NetworkDlg>())
    , m_messages(messages)
    , m_devices(workListDevices)
    , m_wholeTable(wholeTable)
{
    m_ui->setupUi(this);
    if (workListDevices == 1)
        m_ui->m_addressLabel->setText(tr("&Adderss"));
    connect(m_ui->m_dhcpRadio, &QRadioButton::toggled, this, &NetworkDlg::updateEnabled);
    connect(m_ui->m_staticRadio, &QRadioButton::toggled, this, &NetworkDlg::updateEnabled);
    connect(m_ui->m_useDefaultMaskCheckbox, &QCheckBox::toggled, this, [this](bool useDefault) {
        if (useDefault)
            m_ui->m_maskSpinBox->setValue(24);
        updateEnabled();
    });
    connect(m_ui->m_ok, &QPushButton::clicked, this, &NetworkDlg::accept);
    connect(m_ui->m_cancel, &QPushButton::clicked, this, &NetworkDlg::reject);
}

NetworkDlg::~NetworkDlg() = default;

void NetworkDlg::updateEnabled()
{
    const bool isStatic = m_ui->m_staticRadio->isChecked();
    for (QWidget *field : {static_cast<QWidget *>(m_ui->m_startAddrEdit), static_cast<QWidget *>(m_ui->m_useDefaultMaskCheckbox),
                           static_cast<QWidget *>(m_ui->m_gatewayEdit), static_cast<QWidget *>(m_ui->m_dns1Edit),
                           static_cast<QWidget *>(m_ui->m_dns2Edit)})
        field->setEnabled(isStatic);
    m_ui->m_maskSpinBox->setEnabled(isStatic && !m_ui->m_useDefaultMaskCheckbox->isChecked());
}

bool NetworkDlg::dhcpChosen() const
{
    return m_ui->m_dhcpRadio->isChecked();
}

Command::NetworkSetup NetworkDlg::networkSetup() const
{
    if (dhcpChosen())
        return Command::NetworkSetup::dhcp();
    using AddressRule::Kind;
    Command::NetworkSetup setup;
    setup.address = AddressRule::parse(m_ui->m_startAddrEdit->text(), Kind::NetworkOrDevice).value_or(0);
    setup.prefixLength = quint32(m_ui->m_maskSpinBox->value());
    setup.gateway = AddressRule::parse(m_ui->m_gatewayEdit->text(), Kind::Host).value_or(0);
    setup.dns1 = AddressRule::parse(m_ui->m_dns1Edit->text(), Kind::Host).value_or(0);
    setup.dns2 = AddressRule::parse(m_ui->m_dns2Edit->text(), Kind::Host).value_or(0);
    return setup;
}

bool NetworkDlg::warn(const QString &text, QWidget *focus)
{
    m_messages.show(Icon::Warning, tr("Warning"), text, {Button::Ok});
    if (focus)
        focus->setFocus();
    return false;
}

void NetworkDlg::accept()
{
    using AddressRule::Kind;
    if (!dhcpChosen()) {
        const std::optional<quint32> address = AddressRule::parse(m_ui->m_startAddrEdit->text(), Kind::NetworkOrDevice);
        if (!address) {
            warn(tr("Ip address or network mask is not valid"), m_ui->m_startAddrEdit);
            return;
        }
        const int prefix = m_ui->m_maskSpinBox->value();
        const QString gatewayText = m_ui->m_gatewayEdit->text();
        const std::optional<quint32> gateway = AddressRule::parse(gatewayText, Kind::Host);
        if (!gatewayText.isEmpty() && !gateway) {
            warn(tr("Gateway address is not valid"), m_ui->m_gatewayEdit);
            return;
        }
        if (gateway && !AddressRule::sameNetwork(*gateway, *address, prefix)
            && m_messages.show(Icon::Question, tr("Warning"),
                               tr("Gateway address is not from specified network. Probably this is error. Do you "
                                  "want to continue?"),
                               {Button::Yes, Button::No})
                       != Button::Yes) {
            m_ui->m_gatewayEdit->setFocus();
            return;
        }
        bool anyDns = false;
        bool firstDns = false;
        for (QLineEdit *dns : {m_ui->m_dns1Edit, m_ui->m_dns2Edit}) {
            if (dns->text().isEmpty())
                continue;
            if (!AddressRule::parse(dns->text(), Kind::Host)) {
                warn(tr("DNS address is not valid"), dns);
                return;
            }
            anyDns = true;
            firstDns = firstDns || dns == m_ui->m_dns1Edit;
        }
        if (!(gateway && firstDns)) {
            if (!gateway && anyDns) {
                warn(tr("Gateway not filled"), m_ui->m_gatewayEdit);
                return;
            }
            if (m_messages.show(Icon::Question, tr("Confirmation"),
                                tr("Not all recommended values are filled. Do you want to continue?"),
                                {Button::Yes, Button::No})
                != Button::Yes)
                return;
        }
    }
    const QString text = m_devices == 1 ? tr("Network settings on selected device will be changed.")
                       : m_wholeTable   ? tr("Network settings on all devices will be changed.")
                                        : tr("Network settings on selected devices will be changed.");
    if (m_messages.show(Icon::Question, tr("Confirmation"), text, {Button::Ok, Button::Cancel}) == Button::Ok)
        QDialog::accept();
}

NetworkScanDlg::NetworkScanDlg(QString &lastNetwork, QString &lastRange, MessageService &messages, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::NetworkScanDlg>())
    , m_lastNetwork(lastNetwork)
    , m_lastRange(lastRange)
    , m_messages(messages)
{
    m_ui->setupUi(this);
    m_ui->m_netEdit->setText(lastNetwork);
    m_ui->m_rangeEdit->setText(lastRange);
    m_ui->m_netEdit->selectAll();
    connect(m_ui->m_useDefaultMaskCheckbox, &QCheckBox::toggled, this, [this](bool useDefault) {
        if (useDefault)
            m_ui->m_maskSpinBox->setValue(24);
        m_ui->m_maskSpinBox->setEnabled(!useDefault);
    });
    connect(m_ui->m_ok, &QPushButton::clicked, this, &NetworkScanDlg::accept);
    connect(m_ui->m_cancel, &QPushButton::clicked, this, &NetworkScanDlg::reject);
}

NetworkScanDlg::~NetworkScanDlg() = default;

void NetworkScanDlg::accept()
{
    const ScanRange::Read read =
            ScanRange::read(m_ui->m_netEdit->text(), m_ui->m_maskSpinBox->value(), m_ui->m_rangeEdit->text());
    if (!read.error.isEmpty()) {
        m_messages.show(Icon::Warning, tr("Warning"), read.error, {Button::Ok});
        return;
    }
    m_lastNetwork = m_ui->m_netEdit->text();
    m_lastRange = m_ui->m_rangeEdit->text();
    Q_EMIT startScan(read.range.network, read.range.prefixLength, read.range.first, read.range.last);
    QDialog::accept();
}
