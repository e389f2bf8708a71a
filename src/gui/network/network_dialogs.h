#pragma once

#include "core/wire/command_requests.h"

#include <QDialog>

#include <memory>

class MessageService;

namespace Ui {
class NetworkDlg;
class NetworkScanDlg;
} // namespace Ui

// The network settings the next network set-up sends to the devices of the work list.
class NetworkDlg final : public QDialog
{
    Q_OBJECT

public:
    // How many devices the work list holds, and whether that is every row of the table: only
    // the texts depend on it.
    NetworkDlg(int workListDevices, bool wholeTable, MessageService &messages,
               QWidget *parent = nullptr);
    ~NetworkDlg() override;

    bool dhcpChosen() const;
    // What the dialog was accepted with: all five zero with DHCP chosen, else the set-up the
    // checks accepted (empty fields give 0).
    Command::NetworkSetup networkSetup() const;

    void accept() override;

private:
    void updateEnabled();

    std::unique_ptr<Ui::NetworkDlg> m_ui;
    MessageService &m_messages;
    int m_devices;
    bool m_wholeTable;
    Command::NetworkSetup m_checkedSetup; // fixed addresses, as the checks accepted them
};

// A network and a host range in it to probe for devices.
class NetworkScanDlg final : public QDialog
{
    Q_OBJECT

public:
    // `lastNetwork` and `lastRange` are the texts the application keeps; an accepted scan
    // replaces them.
    NetworkScanDlg(QString &lastNetwork, QString &lastRange, MessageService &messages,
                   QWidget *parent = nullptr);
    ~NetworkScanDlg() override;

    void accept() override;

Q_SIGNALS:
    void startScan(quint32 network, int mask, quint32 rangeValue1, quint32 rangeValue2);

private:
    std::unique_ptr<Ui::NetworkScanDlg> m_ui;
    QString &m_lastNetwork;
    QString &m_lastRange;
    MessageService &m_messages;
};
