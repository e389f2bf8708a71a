#include "cli/stop_signals.h"

#include <QSocketNotifier>

#include <csignal>
#include <utility>

#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};
constexpr int stopSignals[] = {SIGINT, SIGTERM, SIGHUP};

void onStopSignal(int)
{
    // Only what is safe in a handler: the next signal of any of the three takes its default
    // course, and the event loop is told through the pipe.
    struct sigaction defaultAction
    { };
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    for (int signalNumber : stopSignals)
        sigaction(signalNumber, &defaultAction, nullptr);
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(g_signalPipe[1], &byte, 1);
}

} // namespace

StopSignals &StopSignals::watch()
{
    static StopSignals *const watcher = new StopSignals;
    return *watcher;
}

StopSignals::StopSignals()
{
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    m_notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::onSignal);
    struct sigaction action
    { };
    action.sa_handler = &onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : stopSignals)
        sigaction(signalNumber, &action, nullptr);
}

void StopSignals::onSignal()
{
    char byte = 0;
    [[maybe_unused]] const ssize_t bytesRead = read(g_signalPipe[0], &byte, 1);
    m_notifier->setEnabled(false);
    if (std::exchange(m_requested, true))
        return;
    Q_EMIT stopRequested();
}
