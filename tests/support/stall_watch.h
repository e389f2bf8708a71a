#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

// How long this thread's event loop ever went without turning while the watch lived: a timer
// due every few milliseconds notes each gap, split by what the thread did meanwhile (the
// kernel's schedstat of the thread):
// - blocked: neither running nor waiting for a CPU, i.e. asleep outside the loop's own short
//   wait for the next tick, which is what a waitFor*() in a handler does;
// - busy: running, as a handler does real work (slow in a sanitizer build).
// Time spent waiting for a CPU on a loaded machine is neither.
class StallWatch
{
public:
    static constexpr int tickMs = 5;
    // What a test allows: no handler waits in place this long, and none computes this long
    // (twice the wait, generously for the sanitizer build; a real handler takes a few ms).
    static constexpr qint64 blockedLimitMs = 50;
    static constexpr qint64 busyLimitMs = 100;

    StallWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(tickMs);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { tick(); });
        m_clock.start();
        m_last = threadTimes();
        m_timer.start();
    }

    qint64 longestBlockedMs() const { return m_longestBlockedNs / 1000000; }
    qint64 longestBusyMs() const { return m_longestBusyNs / 1000000; }
    bool withinLimits() const
    {
        return longestBlockedMs() < blockedLimitMs && longestBusyMs() < busyLimitMs;
    }

private:
    struct Times
    {
        qint64 wallNs = 0;
        qint64 runningNs = 0; // on a CPU
        qint64 waitingNs = 0; // runnable, waiting for a CPU
    };

    Times threadTimes() const
    {
        Times times;
        times.wallNs = m_clock.nsecsElapsed();
        QFile stat(QStringLiteral("/proc/thread-self/schedstat"));
        if (stat.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> fields = stat.readAll().simplified().split(' ');
            if (fields.size() >= 2) {
                times.runningNs = fields.at(0).toLongLong();
                times.waitingNs = fields.at(1).toLongLong();
            }
        }
        return times;
    }

    void tick()
    {
        const Times now = threadTimes();
        const qint64 running = now.runningNs - m_last.runningNs;
        const qint64 waiting = now.waitingNs - m_last.waitingNs;
        // Without the kernel's figures the whole gap counts as blocked: stricter, never blind.
        m_longestBlockedNs
                = std::max(m_longestBlockedNs, now.wallNs - m_last.wallNs - running - waiting);
        m_longestBusyNs = std::max(m_longestBusyNs, running);
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    Times m_last;
    qint64 m_longestBlockedNs = 0;
    qint64 m_longestBusyNs = 0;
};
