#pragma once

#include <QObject>

class QSocketNotifier;

// Ctrl+C (SIGINT), SIGTERM and SIGHUP end a run over devices the same way: no further device is
// contacted, the ones in flight are finished, and every device still gets its line. A second
// signal ends the program at once, as it would have without this.
class StopSignals final : public QObject
{
    Q_OBJECT

public:
    // Watches for the signals from now on (the first call installs the handlers).
    static StopSignals &watch();
    bool isStopRequested() const { return m_requested; }

Q_SIGNALS:
    // From the event loop, once.
    void stopRequested();

private:
    StopSignals();
    void onSignal();

    QSocketNotifier *m_notifier = nullptr;
    bool m_requested = false;
};
