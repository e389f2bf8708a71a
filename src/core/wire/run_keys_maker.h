#pragma once

#include "core/wire/run_keys.h"

#include <QObject>
#include <QTimer>

#include <optional>

class QThread;

// Makes this run's keys on a thread of its own, so that the window shows without waiting for
// the RSA key pair (up to a second or more). The target holds pending keys until the thread
// ends; they are then replaced on the maker's own thread, where every reader of them lives,
// and `ready` is emitted.
//
// The thread starts on begin(), or after `startDelayMs` at the latest: a window calls begin()
// once it has been painted, so the key pair does not take a core from its start-up.
class RunKeysMaker : public QObject
{
    Q_OBJECT

public:
    // `target` must outlive the maker.
    explicit RunKeysMaker(RunKeys &target, int startDelayMs = 0, QObject *parent = nullptr);
    // Waits for the thread when the keys are not made yet (only when the program ends at once).
    ~RunKeysMaker() override;

    // Starts making the keys; later calls do nothing.
    void begin();
    bool isReady() const { return !m_target.isPending(); }

Q_SIGNALS:
    void ready();

private:
    RunKeys &m_target;
    std::optional<RunKeys> m_made; // written by the thread, read after it ended
    QThread *m_thread = nullptr;
    QTimer m_startTimer;
};
