#pragma once

#include <QAbstractEventDispatcher>
#include <QHash>

#include <atomic>
#include <set>
#include <unordered_map>
#include <utility>

class QSocketNotifier;

// The simulator's event dispatcher: epoll instead of poll. Qt's own dispatchers hand every
// socket notifier of the thread to poll() in every turn of the event loop, so with a thousand
// devices (a command server and a probe socket each) every request paid for two thousand idle
// sockets. Here a turn costs what is ready, whatever the number of devices.
// For the thread that creates it only (the simulator's main thread); wakeUp and interrupt may
// be called from any thread.
class EpollEventDispatcher final : public QAbstractEventDispatcher
{
    Q_OBJECT

public:
    explicit EpollEventDispatcher(QObject *parent = nullptr);
    ~EpollEventDispatcher() override;

    bool processEvents(QEventLoop::ProcessEventsFlags flags) override;
    void registerSocketNotifier(QSocketNotifier *notifier) override;
    void unregisterSocketNotifier(QSocketNotifier *notifier) override;
    void registerTimer(int timerId, qint64 interval, Qt::TimerType timerType,
                       QObject *object) override;
    bool unregisterTimer(int timerId) override;
    bool unregisterTimers(QObject *object) override;
    QList<TimerInfo> registeredTimers(QObject *object) const override;
    int remainingTime(int timerId) override;
    void wakeUp() override;
    void interrupt() override;

private:
    // The notifiers of one descriptor, by type (read, write, exception).
    struct Watched
    {
        QSocketNotifier *notifiers[3] = {nullptr, nullptr, nullptr};
        quint32 events = 0; // what epoll watches for it now
    };
    struct Timer
    {
        qint64 interval = 0;
        Qt::TimerType type = Qt::CoarseTimer;
        QObject *object = nullptr;
        qint64 deadlineNs = 0;
        quint64 generation = 0; // tells a timer from a later one with the same id
        bool inEvent = false; // its event is being delivered: not fired again meanwhile
    };

    void updateInterest(int descriptor, Watched &watched);
    void schedule(int timerId, Timer &timer, qint64 deadlineNs);
    // Milliseconds until the next timer is due (rounded up); -1 without timers.
    int msUntilNextTimer() const;
    int activateTimers();
    void drainWakeUps();

    int m_epoll = -1;
    int m_wakeUpEvent = -1;
    std::atomic_bool m_wakeUpPending{false};
    std::atomic_bool m_interrupted{false};
    std::unordered_map<int, Watched> m_sockets;
    QHash<int, Timer> m_timers;
    std::set<std::pair<qint64, int>> m_dueOrder; // (deadline, timer id)
    quint64 m_nextGeneration = 1;
};
