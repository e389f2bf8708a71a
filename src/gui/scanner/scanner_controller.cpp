#include "gui/scanner/scanner_controller.h"

#include "core/operations/address_change.h"
#include "core/wire/run_keys.h"
#include "gui/scanner/scanner_window.h"

#include <algorithm>
#include <utility>

ScannerController::ScannerController(const RunKeys &keys, MessageService *messages,
                                     std::function<bool()> operationRunning, QWidget *window)
    : QObject(window)
{
    m_window = new ScannerWindow(messages, window);
    m_changer = new AddressChanger(keys, std::move(operationRunning), this);
    connect(m_changer, &AddressChanger::finished, this, [this](const AddressChanger::Result &result) {
        // Taken out first: the window may ask for the next change from inside `done`.
        const auto done = std::exchange(m_changeDone, {});
        if (done)
            done(result.success, result.error);
    });
    m_window->setAddressSetupHandler(
            [this](const QString &oldAddress, const QString &newAddress, int prefixLength,
                   ScannerWindow::AddressSetupDone done) {
                changeAddress(oldAddress, newAddress, prefixLength, std::move(done));
            });
}

ScannerController::~ScannerController() = default;

void ScannerController::showWindow()
{
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void ScannerController::handleDeviceReply(const QHostAddress &peer, const QByteArray &payload)
{
    m_window->handleDeviceReply(peer, payload);
}

void ScannerController::changeAddress(const QString &oldAddress, const QString &newAddress, int prefixLength,
                                      std::function<void(bool, const QString &)> done)
{
    // The changer runs from this thread's events; the window only waits for `done`.
    if (m_changer->isRunning()) {
        QMetaObject::invokeMethod(
                this, [done = std::move(done)] { done(false, tr("Another address change is in progress")); },
                Qt::QueuedConnection);
        return;
    }
    m_changeDone = std::move(done);
    m_changer->start(oldAddress, newAddress, quint32(std::max(0, prefixLength)));
}
