#include "core/journal/dhcp_journal.h"

#include "core/devices/device_table_model.h"
#include "core/dhcp/dhcp_message.h"
#include "core/dhcp/dhcp_server.h"
#include "core/journal/journal.h"

using namespace Qt::StringLiterals;

DhcpJournal::DhcpJournal(DHCPServer &server, const DeviceTableModel *table, Journal &journal,
                         QObject *parent)
    : QObject(parent)
    , m_server(server)
    , m_table(table)
    , m_journal(journal)
    , m_run(journal.beginRun())
{
    connect(&server, &DHCPServer::dhcpAddressAssigned, this, &DhcpJournal::onAssigned);
}

void DhcpJournal::onAssigned(const QByteArray &chaddr, const QHostAddress &address)
{
    JournalEntry entry;
    entry.run = m_run; // one run while the server runs
    entry.operation = JournalTerms::Operation::DhcpLease;
    JournalDevice device;
    device.mac = DhcpCodec::macText(chaddr);
    if (m_table) {
        int row = m_table->findRowByMac(device.mac);
        if (row < 0)
            row = m_table->findRowByMac(device.mac.toUpper());
        if (row >= 0) {
            device = JournalDevice::of(m_table->record(row));
            entry.hashBefore = entry.hashAfter = m_table->record(row).configHash;
        }
    }
    device.address = address.toString(); // the address it now has
    entry.device = device;
    entry.details = {{u"server"_s, m_server.serverAddress().toString()},
                     {u"leaseSeconds"_s, qint64(m_server.leaseTime())}};
    m_journal.append(std::move(entry));
}
