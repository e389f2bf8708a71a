#include "gui/scanner/scanner_controller.h"

#include "core/journal/address_move_journal.h"
#include "core/journal/sweep_journal.h"
#include "core/operations/address_change.h"
#include "core/wire/run_keys.h"
#include "gui/scanner/scanner_window.h"

#include <algorithm>
#include <utility>

ScannerController::ScannerController(const RunKeys &keys, MessageService *messages,
                                     std::function<bool()> operationRunning, QWidget *window)
    : QObject(window)
    , m_messages(messages)
    , m_parentWindow(window)
{
    m_changer = new AddressChanger(keys, std::move(operationRunning), this);
    connect(m_changer, &AddressChanger::finished, this,
            [this](const AddressChanger::Result &result) {
                // Taken out first: the window may ask for the next change from inside `done`.
                const auto done = std::exchange(m_changeDone, {});
                if (done)
                    done(result.success, result.error);
            });
}

ScannerController::~ScannerController() = default;

ScannerWindow &ScannerController::window()
{
    if (m_window)
        return *m_window;
    m_window = new ScannerWindow(m_messages, m_parentWindow);
    m_window->setAddressSetupHandler([this](const QString &oldAddress, const QString &newAddress,
                                            int prefixLength,
                                            ScannerWindow::AddressSetupDone done) {
        changeAddress(oldAddress, newAddress, prefixLength, std::move(done));
    });
    if (m_journal)
        m_sweepJournal = new SweepJournal(m_window->finder(), *m_journal, m_window);
    return *m_window;
}

void ScannerController::setJournal(Journal *journal,
                                   std::function<JournalDevice(const QString &)> deviceAt)
{
    m_journal = journal;
    if (m_window)
        m_sweepJournal = new SweepJournal(m_window->finder(), *journal, m_window);
    new AddressMoveJournal(
            *m_changer,
            [this, deviceAt = std::move(deviceAt)](const QString &address) {
                const JournalDevice swept
                        = m_sweepJournal ? m_sweepJournal->deviceAt(address) : JournalDevice();
                return swept.mac.isEmpty() && deviceAt ? deviceAt(address) : swept;
            },
            *journal, this);
}

void ScannerController::showWindow()
{
    ScannerWindow &scanner = window();
    scanner.show();
    scanner.raise();
    scanner.activateWindow();
}

void ScannerController::handleDeviceReply(const QHostAddress &peer, const QByteArray &payload)
{
    // Replies are only for a sweep, which needs the window open.
    if (m_window)
        m_window->handleDeviceReply(peer, payload);
}

void ScannerController::changeAddress(const QString &oldAddress, const QString &newAddress,
                                      int prefixLength,
                                      std::function<void(bool, const QString &)> done)
{
    // The changer runs from this thread's events; the window only waits for `done`.
    if (m_changer->isRunning()) {
        QMetaObject::invokeMethod(
                this,
                [done = std::move(done)] {
                    done(false, tr("Another address change is in progress"));
                },
                Qt::QueuedConnection);
        return;
    }
    m_changeDone = std::move(done);
    m_changer->start(oldAddress, newAddress, quint32(std::max(0, prefixLength)));
}
