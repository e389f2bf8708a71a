// halvion-devsim: plays devices of a Halvion installation (see --help).
#include "epoll_event_dispatcher.h"
#include "simulator_app.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(g_signalPipe[1], &byte, 1);
}

// SIGINT and SIGTERM end the event loop cleanly (exit code 0) through a pipe the loop watches.
void quitOnTerminationSignals(QCoreApplication &app)
{
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    struct sigaction action
    { };
    action.sa_handler = &onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    // Before the application object, which would otherwise make Qt's poll-based one.
    QCoreApplication::setEventDispatcher(new EpollEventDispatcher);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("halvion-devsim"));
    quitOnTerminationSignals(app);

    SimulatorApp simulator;
    if (const std::optional<int> exitCode = simulator.start(QCoreApplication::arguments()))
        return *exitCode;
    return QCoreApplication::exec();
}
