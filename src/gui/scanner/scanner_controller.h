#pragma once

#include <QHostAddress>
#include <QObject>

#include <functional>

#include "core/journal/journal_entry.h"

class AddressChanger;
class Journal;
class SweepJournal;
class MessageService;
class RunKeys;
class ScannerWindow;
class QWidget;

// The scanner from the main window: owns the scanner window (made when first needed, so the
// main window starts without building it; shown by the devices page's "Scanner" button) and
// performs the address changes its "Resolve" asks for, without blocking the window.
class ScannerController final : public QObject
{
    Q_OBJECT

public:
    // `messages` null: message boxes over the scanner window. `operationRunning` tells whether
    // an operation over devices is contacting one right now (no address change then).
    ScannerController(const RunKeys &keys, MessageService *messages,
                      std::function<bool()> operationRunning, QWidget *window);
    ~ScannerController() override;

    // Made on first use.
    ScannerWindow &window();
    void showWindow();
    void handleDeviceReply(const QHostAddress &peer, const QByteArray &payload);
    // The sweeps and the address changes leave their lines in the journal; a device moved is
    // named as the last sweep found it, else as `deviceAt` names the device at its address.
    void setJournal(Journal *journal, std::function<JournalDevice(const QString &)> deviceAt);

private:
    // The one place that runs the address change transaction; `done` is called from the event
    // loop once the device has answered, refused or stayed silent.
    void changeAddress(const QString &oldAddress, const QString &newAddress, int prefixLength,
                       std::function<void(bool, const QString &)> done);

    MessageService *m_messages = nullptr;
    QWidget *m_parentWindow = nullptr;
    ScannerWindow *m_window = nullptr;
    AddressChanger *m_changer = nullptr;
    Journal *m_journal = nullptr;
    SweepJournal *m_sweepJournal = nullptr;
    std::function<void(bool, const QString &)> m_changeDone; // of the change running now
};
