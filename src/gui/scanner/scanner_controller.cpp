#include "gui/scanner/scanner_controller.h"

#include "core/operations/address_change.h"
#include "core/wire/run_keys.h"
#include "gui/scanner/scanner_window.h"

#include <QFutureWatcher>
#include <QtConcurrent>

ScannerController::ScannerController(const RunKeys &keys, MessageService *messages,
                                     std::function<bool()> operationRunning, QWidget *window)
    : QObject(window)
    , m_keys(keys)
    , m_operationRunning(std::move(operationRunning))
{
    m_window = new ScannerWindow(messages, window);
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
    // The transaction waits on its socket step by step: it runs on a pool thread with copies of
    // what it needs, so the windows stay live and nothing it holds can go away under it.
    using Outcome = std::pair<bool, QString>;
    const bool operationRunning = m_operationRunning && m_operationRunning();
    auto *watcher = new QFutureWatcher<Outcome>(this);
    connect(watcher, &QFutureWatcher<Outcome>::finished, this, [watcher, done = std::move(done)] {
        const Outcome outcome = watcher->result();
        watcher->deleteLater();
        done(outcome.first, outcome.second);
    });
    watcher->setFuture(QtConcurrent::run([keyPair = m_keys.keyPair(), aesKey = m_keys.aesKey(), operationRunning,
                                          oldAddress, newAddress, prefixLength]() -> Outcome {
        const RunKeys keys(keyPair, aesKey);
        const AddressChanger changer(keys, [operationRunning] { return operationRunning; });
        QString error;
        const bool changed =
                changer.changeDeviceAddress(oldAddress, newAddress, quint32(std::max(0, prefixLength)), &error);
        return {changed, error};
    }));
}
