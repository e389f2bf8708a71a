#pragma once

#include "core/discovery/finder.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QThread>

#include <memory>

// Sweeps without a network, for tests of the Finder and the scanner window: each sweep runs on
// the pool like a real one, waits until the test lets it end (or the stop flag is set) and
// returns the result the test gave it.
class FakeSweeps
{
public:
    Finder::Sweeper sweeper()
    {
        return [state = m_state](const Finder::SweepSettings &settings,
                                 const Finder::StopFlag &stop) {
            {
                QMutexLocker lock(&state->mutex);
                state->settings.append(settings);
                ++state->started;
            }
            // Bounded: a test that forgets to end a sweep fails rather than hangs.
            for (int waited = 0; waited < 30000; waited += 5) {
                if (stop->load()) {
                    QMutexLocker lock(&state->mutex);
                    ++state->stopped;
                    return state->onStop;
                }
                if (state->release.tryAcquire(1, 5)) {
                    QMutexLocker lock(&state->mutex);
                    return state->next;
                }
            }
            return Finder::ScanResult{};
        };
    }

    // Ends the running sweep (or the next one) with this result.
    void finish(const Finder::ScanResult &result)
    {
        {
            QMutexLocker lock(&m_state->mutex);
            m_state->next = result;
        }
        m_state->release.release();
    }
    // What a sweep ended by the stop flag returns.
    void setResultOnStop(const Finder::ScanResult &result)
    {
        QMutexLocker lock(&m_state->mutex);
        m_state->onStop = result;
    }

    int started() const
    {
        QMutexLocker lock(&m_state->mutex);
        return m_state->started;
    }
    int stopped() const
    {
        QMutexLocker lock(&m_state->mutex);
        return m_state->stopped;
    }
    QList<Finder::SweepSettings> settings() const
    {
        QMutexLocker lock(&m_state->mutex);
        return m_state->settings;
    }

    static Finder::ScanResult result(const QStringList &answered, const QStringList &silent = {})
    {
        Finder::ScanResult result;
        for (const QString &address : answered)
            result.devices.insert(address, Finder::DeviceInfo::placeholder(address));
        result.silentAddresses = QSet<QString>(silent.begin(), silent.end());
        return result;
    }

private:
    struct State
    {
        QMutex mutex;
        QSemaphore release;
        Finder::ScanResult next;
        Finder::ScanResult onStop;
        QList<Finder::SweepSettings> settings;
        int started = 0;
        int stopped = 0;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
