#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

// The longest the event loop of this thread went without turning while the watch lived: a timer
// that should fire every few milliseconds notes each gap. Time the thread spent waiting for a
// CPU (the kernel's run delay) is left out, so that a loaded machine running tests side by side
// is not taken for a stall; time spent blocked or busy in a handler counts in full.
class StallWatch
{
public:
    StallWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { tick(); });
        m_clock.start();
        m_runDelayNs = runDelayNs();
        m_timer.start();
    }

    qint64 longestGapMs() const { return m_longestMs; }

private:
    // Nanoseconds this thread has waited on a run queue, or 0 where the kernel does not tell.
    static qint64 runDelayNs()
    {
        QFile stat(QStringLiteral("/proc/thread-self/schedstat"));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QList<QByteArray> fields = stat.readAll().simplified().split(' ');
        return fields.size() >= 2 ? fields.at(1).toLongLong() : 0;
    }

    void tick()
    {
        const qint64 wallNs = m_clock.nsecsElapsed();
        const qint64 delayNs = runDelayNs();
        const qint64 ownNs = (wallNs - m_lastWallNs) - (delayNs - m_runDelayNs);
        m_lastWallNs = wallNs;
        m_runDelayNs = delayNs;
        m_longestMs = std::max(m_longestMs, ownNs / 1000000);
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastWallNs = 0;
    qint64 m_runDelayNs = 0;
    qint64 m_longestMs = 0;
};
