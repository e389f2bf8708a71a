#include "core/journal/address_move_journal.h"

#include "core/journal/journal.h"

using namespace Qt::StringLiterals;

AddressMoveJournal::AddressMoveJournal(AddressChanger &changer, DeviceAt deviceAt, Journal &journal,
                                       QObject *parent)
    : QObject(parent)
    , m_deviceAt(std::move(deviceAt))
    , m_journal(journal)
{
    connect(&changer, &AddressChanger::finished, this, &AddressMoveJournal::onFinished);
}

void AddressMoveJournal::onFinished(const AddressChanger::Result &result)
{
    JournalEntry entry;
    entry.run = m_journal.beginRun();
    entry.operation = JournalTerms::Operation::AddressMove;
    JournalDevice device = m_deviceAt ? m_deviceAt(result.oldAddress) : JournalDevice();
    device.address = result.oldAddress;
    entry.device = device;
    entry.result = result.success ? JournalTerms::Result::Ok : JournalTerms::Result::Failed;
    entry.reason = result.error;
    entry.details = {{u"from"_s, result.oldAddress}, {u"to"_s, result.newAddress}};
    m_journal.append(std::move(entry));
}
