// Installs the crash handler and then dies the way the first argument says, so that the test can
// look at the dump it leaves. Arguments: how (segv, abort, fpe, stack), application name, and an
// optional dump folder (else the default rule applies).
#include "core/platform/crash_handler.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Deep enough to overflow any stack; the volatile buffer keeps every frame large and real.
[[gnu::noinline]] int recurseDeeply(int depth)
{
    volatile char padding[4096];
    padding[0] = static_cast<char>(depth);
    if (depth > (1 << 30))
        return padding[0];
    return recurseDeeply(depth + 1) + padding[0];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: crash_child segv|abort|fpe|stack NAME [FOLDER]\n");
        return 2;
    }
    CrashHandler::setApplicationName(QString::fromLocal8Bit(argv[2]));
    if (argc > 3)
        CrashHandler::setDumpFolder(QString::fromLocal8Bit(argv[3]));
    if (!CrashHandler::install())
        return 3;

    const char *how = argv[1];
    if (std::strcmp(how, "segv") == 0) {
        // An unmapped address rather than null, so the sanitizers let the fault really happen.
        // The address is read at run time, so the compiler does not refuse the store.
        volatile std::uintptr_t unmapped = 16;
        volatile int *nowhere = reinterpret_cast<int *>(unmapped);
        *nowhere = 1;
    } else if (std::strcmp(how, "abort") == 0) {
        std::abort();
    } else if (std::strcmp(how, "fpe") == 0) {
        std::raise(SIGFPE);
    } else if (std::strcmp(how, "stack") == 0) {
        return recurseDeeply(0);
    }
    return 4; // still alive: the test fails
}
