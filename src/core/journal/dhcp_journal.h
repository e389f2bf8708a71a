#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>

class DHCPServer;
class DeviceTableModel;
class Journal;

// The journal of the DHCP server: a line for every address it assigns (a renewal of a lease it
// already holds is none), the device named as the table knows it by its MAC, when it does.
class DhcpJournal final : public QObject
{
    Q_OBJECT

public:
    // `table` may be null: the devices are then named by their MAC and new address alone.
    DhcpJournal(DHCPServer &server, const DeviceTableModel *table, Journal &journal,
                QObject *parent = nullptr);

private:
    void onAssigned(const QByteArray &chaddr, const QHostAddress &address);

    const DHCPServer &m_server;
    const DeviceTableModel *m_table;
    Journal &m_journal;
    QString m_run;
};
