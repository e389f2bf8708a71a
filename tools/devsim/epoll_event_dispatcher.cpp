/*
 * Runs a Qt event loop on epoll, serving socket notifiers, timers and wake-ups. processEvents
 * makes one turn: it sends posted events, waits in epoll_wait until a descriptor is ready or the
 * next timer is due, then activates notifiers and finally timers. Timers are held by id in
 * m_timers and by deadline in m_dueOrder, and the two must change together. Other threads reach a
 * waiting loop through an eventfd, which sits in the epoll set beside the sockets.
 */
#include "epoll_event_dispatcher.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimerEvent>

#include <chrono>
#include <vector>

#include <cerrno>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

constexpr int readIndex = 0;
constexpr int writeIndex = 1;
constexpr int exceptionIndex = 2;
constexpr int maximumEventsPerTurn = 256;

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
}

int indexOf(QSocketNotifier::Type type)
{
    switch (type) {
    case QSocketNotifier::Read:
        return readIndex;
    case QSocketNotifier::Write:
        return writeIndex;
    case QSocketNotifier::Exception:
        break;
    }
    return exceptionIndex;
}

} // namespace

EpollEventDispatcher::EpollEventDispatcher(QObject *parent)
    : QAbstractEventDispatcher(parent)
    , m_epoll(epoll_create1(EPOLL_CLOEXEC))
    , m_wakeUpEvent(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (m_epoll < 0 || m_wakeUpEvent < 0)
        qFatal("halvion-devsim: cannot create the event loop's epoll instance");
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = m_wakeUpEvent;
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wakeUpEvent, &event);
}

EpollEventDispatcher::~EpollEventDispatcher()
{
    ::close(m_wakeUpEvent);
    ::close(m_epoll);
}

void EpollEventDispatcher::registerSocketNotifier(QSocketNotifier *notifier)
{
    const int descriptor = int(notifier->socket());
    // epoll keeps one entry per descriptor, while Qt may register a read, a write and an exception
    // notifier for it. Watched gathers the three so that updateInterest can ask for their union.
    Watched &watched = m_sockets[descriptor];
    watched.notifiers[indexOf(notifier->type())] = notifier;
    updateInterest(descriptor, watched);
}

void EpollEventDispatcher::unregisterSocketNotifier(QSocketNotifier *notifier)
{
    const int descriptor = int(notifier->socket());
    const auto found = m_sockets.find(descriptor);
    if (found == m_sockets.end())
        return;
    QSocketNotifier *&slot = found->second.notifiers[indexOf(notifier->type())];
    // Another notifier of the same type may have taken the slot since, for instance after the
    // descriptor number was reused; removing the old one must not silence it.
    if (slot != notifier)
        return;
    slot = nullptr;
    updateInterest(descriptor, found->second);
    if (found->second.events == 0)
        m_sockets.erase(found);
}

void EpollEventDispatcher::updateInterest(int descriptor, Watched &watched)
{
    quint32 events = 0;
    if (watched.notifiers[readIndex])
        events |= EPOLLIN;
    if (watched.notifiers[writeIndex])
        events |= EPOLLOUT;
    if (watched.notifiers[exceptionIndex])
        events |= EPOLLPRI;
    if (events == watched.events)
        return;
    epoll_event event{};
    event.events = events;
    event.data.fd = descriptor;
    if (events == 0) {
        // A descriptor closed before its notifier went is already out of the set.
        epoll_ctl(m_epoll, EPOLL_CTL_DEL, descriptor, nullptr);
    } else if (watched.events == 0) {
        // The kernel's set can differ from watched.events, since closing a descriptor drops it
        // there and its number may come back. Adding one that is present therefore becomes a
        // change, and below, changing one that is absent becomes an addition.
        if (epoll_ctl(m_epoll, EPOLL_CTL_ADD, descriptor, &event) != 0 && errno == EEXIST)
            epoll_ctl(m_epoll, EPOLL_CTL_MOD, descriptor, &event);
    } else if (epoll_ctl(m_epoll, EPOLL_CTL_MOD, descriptor, &event) != 0 && errno == ENOENT) {
        epoll_ctl(m_epoll, EPOLL_CTL_ADD, descriptor, &event);
    }
    watched.events = events;
}

void EpollEventDispatcher::registerTimer(int timerId, qint64 interval, Qt::TimerType timerType,
                                         QObject *object)
{
    unregisterTimer(timerId);
    Timer &timer = m_timers[timerId];
    timer.interval = std::max<qint64>(0, interval);
    timer.type = timerType;
    timer.object = object;
    // A fresh number for each registration lets activateTimers tell a restarted timer from the
    // earlier one with the same id.
    timer.generation = m_nextGeneration++;
    schedule(timerId, timer, nowNs() + timer.interval * 1000000);
}

void EpollEventDispatcher::schedule(int timerId, Timer &timer, qint64 deadlineNs)
{
    // The old deadline is part of the set's key, so the entry has to go before the deadline is
    // overwritten. A newly registered timer has no entry yet, and the erase does nothing.
    m_dueOrder.erase({timer.deadlineNs, timerId});
    timer.deadlineNs = deadlineNs;
    m_dueOrder.insert({deadlineNs, timerId});
}

bool EpollEventDispatcher::unregisterTimer(int timerId)
{
    const auto found = m_timers.find(timerId);
    if (found == m_timers.end())
        return false;
    m_dueOrder.erase({found->deadlineNs, timerId});
    m_timers.erase(found);
    return true;
}

bool EpollEventDispatcher::unregisterTimers(QObject *object)
{
    bool any = false;
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (it->object != object) {
            ++it;
            continue;
        }
        m_dueOrder.erase({it->deadlineNs, it.key()});
        it = m_timers.erase(it);
        any = true;
    }
    return any;
}

QList<QAbstractEventDispatcher::TimerInfo> EpollEventDispatcher::registeredTimers(
        QObject *object) const
{
    QList<TimerInfo> timers;
    for (auto it = m_timers.cbegin(); it != m_timers.cend(); ++it) {
        if (it->object == object)
            timers.append(TimerInfo(it.key(), int(it->interval), it->type));
    }
    return timers;
}

int EpollEventDispatcher::remainingTime(int timerId)
{
    const auto found = m_timers.constFind(timerId);
    if (found == m_timers.cend())
        return -1;
    // Rounded down, and 0 for an overdue timer; -1 above stands for an unknown id.
    return int(std::max<qint64>(0, (found->deadlineNs - nowNs()) / 1000000));
}

void EpollEventDispatcher::wakeUp()
{
    // Calls made before the loop drains the eventfd share a single write.
    if (m_wakeUpPending.exchange(true))
        return;
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wakeUpEvent, &one, sizeof one);
}

void EpollEventDispatcher::interrupt()
{
    // The flag is set before the wake-up, so the woken loop finds it.
    m_interrupted.store(true);
    wakeUp();
}

void EpollEventDispatcher::drainWakeUps()
{
    quint64 count = 0;
    [[maybe_unused]] const ssize_t read = ::read(m_wakeUpEvent, &count, sizeof count);
    // Cleared after the read. The other way round, a wake-up in between would have its write
    // consumed while the flag stayed true, and later calls would return without waking the loop.
    m_wakeUpPending.store(false);
}

// Gives epoll_wait its timeout: -1 waits without limit, 0 does not wait. With 0.3 ms left, (300000
// + 999999) / 1000000 gives 1. The wait is capped at one day, after which the next turn works it
// out again.
int EpollEventDispatcher::msUntilNextTimer() const
{
    if (m_dueOrder.empty())
        return -1;
    const qint64 restNs = m_dueOrder.begin()->first - nowNs();
    if (restNs <= 0)
        return 0;
    // Rounded up: a timer never fires early.
    return int(std::min<qint64>((restNs + 999999) / 1000000, 24 * 3600 * 1000));
}

int EpollEventDispatcher::activateTimers()
{
    const qint64 now = nowNs();
    // The timers due now, taken before any fires: a timer its own event restarts waits for
    // the next turn, as do zero-interval timers.
    std::vector<std::pair<int, quint64>> due;
    for (auto it = m_dueOrder.begin(); it != m_dueOrder.end() && it->first <= now; ++it)
        due.emplace_back(it->second, m_timers.value(it->second).generation);
    int fired = 0;
    for (const auto &[timerId, generation] : due) {
        auto found = m_timers.find(timerId);
        // Skips a timer that an earlier event in this round removed or restarted, and one whose
        // own event is still running, as happens when its handler runs a nested event loop.
        if (found == m_timers.end() || found->generation != generation || found->inEvent)
            continue;
        // Next due one interval after this one; never in the past, so a late loop does not
        // fire a burst.
        qint64 next = found->deadlineNs + found->interval * 1000000;
        // With a 100 ms interval due at 1000 ms, a loop arriving at 1050 keeps the rhythm and sets
        // 1100. Arriving at 1250 it finds 1100 already past and sets 1350.
        if (next < now)
            next = now + found->interval * 1000000;
        schedule(timerId, *found, next);
        found->inEvent = true;
        QObject *object = found->object;
        QTimerEvent event(timerId);
        QCoreApplication::sendEvent(object, &event);
        ++fired;
        // Looked up again because the handler may have removed or restarted timers, which makes
        // the old iterator unusable. The generation check keeps a restarted timer's own mark
        // untouched.
        found = m_timers.find(timerId);
        if (found != m_timers.end() && found->generation == generation)
            found->inEvent = false;
    }
    return fired;
}

bool EpollEventDispatcher::processEvents(QEventLoop::ProcessEventsFlags flags)
{
    m_interrupted.store(false);
    Q_EMIT awake();
    QCoreApplication::sendPostedEvents();

    const bool canWait = flags.testFlag(QEventLoop::WaitForMoreEvents) && !m_interrupted.load();
    if (canWait)
        Q_EMIT aboutToBlock();
    // Handlers run by sendPostedEvents or aboutToBlock may have called interrupt; the turn then
    // ends before it waits.
    if (m_interrupted.load())
        return false;

    // Events posted meanwhile have woken the wake-up descriptor: the wait then ends at once.
    const int timeoutMs = canWait ? msUntilNextTimer() : 0;
    epoll_event events[maximumEventsPerTurn];
    int ready = epoll_wait(m_epoll, events, maximumEventsPerTurn, timeoutMs);
    if (ready < 0)
        ready = 0; // EINTR: the timers and the next turn go on
    Q_EMIT awake();

    int handled = 0;
    // What became ready, collected first: a notifier that goes while another is handled is
    // looked up again before its turn.
    std::vector<std::pair<int, int>> activations; // descriptor, notifier index
    for (int i = 0; i < ready; ++i) {
        const int descriptor = events[i].data.fd;
        if (descriptor == m_wakeUpEvent) {
            drainWakeUps();
            ++handled;
            continue;
        }
        // The wake-up descriptor is handled above this check, so it is drained even when sockets
        // are excluded. Skipped sockets stay ready and are reported again in a later turn.
        if (flags.testFlag(QEventLoop::ExcludeSocketNotifiers))
            continue;
        const quint32 what = events[i].events;
        // epoll reports errors and hang-ups without being asked. They go to both the read and the
        // write notifier, so whichever exists gets to run and meet the failure.
        const bool failed = (what & (EPOLLERR | EPOLLHUP)) != 0;
        if ((what & EPOLLIN) || failed)
            activations.emplace_back(descriptor, readIndex);
        if ((what & EPOLLOUT) || failed)
            activations.emplace_back(descriptor, writeIndex);
        if (what & EPOLLPRI)
            activations.emplace_back(descriptor, exceptionIndex);
    }
    for (const auto &[descriptor, index] : activations) {
        const auto found = m_sockets.find(descriptor);
        if (found == m_sockets.end())
            continue;
        QSocketNotifier *notifier = found->second.notifiers[index];
        if (!notifier)
            continue;
        QEvent event(QEvent::SockAct);
        QCoreApplication::sendEvent(notifier, &event);
        ++handled;
    }
    handled += activateTimers();
    // True when a wake-up, a notifier or a timer was handled; posted events sent at the start do
    // not count.
    return handled > 0;
}
