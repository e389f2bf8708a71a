#pragma once

#include "core/journal/journal_entry.h"
#include "core/operations/address_change.h"

#include <QObject>

#include <functional>

class Journal;

// The journal of a device moved to another address (the scanner's conflict resolution): a line
// per change once the device has answered, refused or stayed silent.
class AddressMoveJournal final : public QObject
{
    Q_OBJECT

public:
    // `deviceAt` names the device at an address as the caller knows it (the sweep's list).
    using DeviceAt = std::function<JournalDevice(const QString &address)>;
    AddressMoveJournal(AddressChanger &changer, DeviceAt deviceAt, Journal &journal,
                       QObject *parent = nullptr);

private:
    void onFinished(const AddressChanger::Result &result);

    DeviceAt m_deviceAt;
    Journal &m_journal;
};
