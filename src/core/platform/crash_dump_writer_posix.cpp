// POSIX dump writer. Everything the signal handler calls is async-signal-safe: it formats into
// fixed buffers, uses only open/write/mkdir/close, and reads the clock with clock_gettime. The
// local time offset is taken when the writer is prepared, because the time-zone functions are not
// safe inside a handler.
#include "core/platform/crash_dump_writer.h"

#include <QDateTime>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t pathCapacity = 4096;
constexpr std::array fatalSignals{SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGSYS, SIGTRAP};

char g_folder[pathCapacity] = {};
char g_prefix[512] = {};
volatile long g_utcOffsetSeconds = 0;
volatile sig_atomic_t g_handling = 0;
alignas(16) char g_alternateStack[64 * 1024];

// A small append-only text buffer for the handler.
struct Text
{
    char *data;
    size_t capacity;
    size_t length = 0;

    void add(const char *s)
    {
        while (*s && length + 1 < capacity)
            data[length++] = *s++;
        data[length] = '\0';
    }
    void addNumber(unsigned long long value, int minDigits = 1, int base = 10)
    {
        char digits[32];
        int count = 0;
        do {
            const int digit = static_cast<int>(value % static_cast<unsigned>(base));
            digits[count++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
            value /= static_cast<unsigned>(base);
        } while (value != 0 && count < 31);
        while (count < minDigits && count < 31)
            digits[count++] = '0';
        while (count > 0 && length + 1 < capacity)
            data[length++] = digits[--count];
        data[length] = '\0';
    }
};

struct LocalTime
{
    long long year;
    unsigned month, day, hour, minute, second, millisecond;
};

// Civil date from a day count since 1970-01-01 (the proleptic Gregorian calendar).
LocalTime localTimeNow()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long long seconds = static_cast<long long>(now.tv_sec) + g_utcOffsetSeconds;
    long long days = seconds / 86400;
    long long secondOfDay = seconds % 86400;
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra
            = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
    LocalTime t{};
    t.day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    t.month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    t.year = static_cast<long long>(yearOfEra) + era * 400 + (t.month <= 2 ? 1 : 0);
    t.hour = static_cast<unsigned>(secondOfDay / 3600);
    t.minute = static_cast<unsigned>(secondOfDay / 60 % 60);
    t.second = static_cast<unsigned>(secondOfDay % 60);
    t.millisecond = static_cast<unsigned>(now.tv_nsec / 1000000);
    return t;
}

void makeFolders(const char *folder)
{
    char partial[pathCapacity];
    size_t i = 0;
    for (; folder[i] != '\0' && i + 1 < pathCapacity; ++i) {
        if (folder[i] == '/' && i > 0) {
            partial[i] = '\0';
            mkdir(partial, 0755);
        }
        partial[i] = folder[i];
    }
    partial[i] = '\0';
    mkdir(partial, 0755);
}

void writeAll(int fd, const char *data, size_t length)
{
    while (length > 0) {
        const ssize_t written = write(fd, data, length);
        if (written <= 0) {
            if (written < 0 && errno == EINTR)
                continue;
            return;
        }
        data += written;
        length -= static_cast<size_t>(written);
    }
}

void writeDump(int signalNumber, const siginfo_t *info)
{
    const LocalTime t = localTimeNow();
    makeFolders(g_folder);

    char pathBuffer[pathCapacity];
    Text path{pathBuffer, sizeof pathBuffer};
    path.add(g_folder);
    path.add("/");
    path.add(g_prefix);
    path.add("_");
    path.addNumber(static_cast<unsigned long long>(t.year), 4);
    path.addNumber(t.month, 2);
    path.addNumber(t.day, 2);
    path.add("_");
    path.addNumber(t.hour, 2);
    path.addNumber(t.minute, 2);
    path.addNumber(t.second, 2);
    path.add("_");
    path.addNumber(t.millisecond, 3);
    path.add(".dmp");

    const int fd = open(pathBuffer, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return; // no dump, but the process still ends

    char headerBuffer[1024];
    Text header{headerBuffer, sizeof headerBuffer};
    header.add("Halvion crash dump\napplication: ");
    header.add(g_prefix);
    header.add("\nsignal: ");
    header.addNumber(static_cast<unsigned>(signalNumber));
    header.add(" (");
    header.add(sigabbrev_np(signalNumber) ? sigabbrev_np(signalNumber) : "?");
    header.add(")\nprocess: ");
    header.addNumber(static_cast<unsigned long long>(getpid()));
    if (info) {
        header.add("\ncode: ");
        header.addNumber(static_cast<unsigned>(info->si_code));
        header.add("\naddress: 0x");
        header.addNumber(reinterpret_cast<unsigned long long>(info->si_addr), 1, 16);
    }
    header.add("\nbacktrace:\n");
    writeAll(fd, headerBuffer, header.length);

    void *frames[128];
    const int frameCount = backtrace(frames, 128);
    backtrace_symbols_fd(frames, frameCount, fd);
    close(fd);
}

void onFatalSignal(int signalNumber, siginfo_t *info, void *)
{
    // A fault inside the handler itself must not loop.
    if (!g_handling) {
        g_handling = 1;
        writeDump(signalNumber, info);
    }
    // End the process the way the signal would have, without running any more of its code. The
    // signal is blocked while its handler runs, so unblock it for the default action to happen.
    signal(signalNumber, SIG_DFL);
    sigset_t current;
    sigemptyset(&current);
    sigaddset(&current, signalNumber);
    sigprocmask(SIG_UNBLOCK, &current, nullptr);
    raise(signalNumber);
    _exit(128 + signalNumber);
}

void copyText(char *target, size_t capacity, const QByteArray &text)
{
    const size_t length = std::min(static_cast<size_t>(text.size()), capacity - 1);
    std::memcpy(target, text.constData(), length);
    target[length] = '\0';
}

} // namespace

namespace CrashDumpWriter {

void prepare(const QString &folder, const QString &namePrefix)
{
    copyText(g_folder, sizeof g_folder, folder.toLocal8Bit());
    copyText(g_prefix, sizeof g_prefix, namePrefix.toLocal8Bit());
    g_utcOffsetSeconds = QDateTime::currentDateTime().offsetFromUtc();
}

bool install()
{
    // The first backtrace() loads its unwinder; do it now rather than inside the handler.
    void *frame[1];
    backtrace(frame, 1);

    // Its own stack, so that a stack overflow can still be reported.
    stack_t stack{};
    stack.ss_sp = g_alternateStack;
    stack.ss_size = sizeof g_alternateStack;
    sigaltstack(&stack, nullptr);

    struct sigaction action
    { };
    action.sa_sigaction = &onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    bool ok = true;
    for (const int signalNumber : fatalSignals)
        ok = sigaction(signalNumber, &action, nullptr) == 0 && ok;
    return ok;
}

} // namespace CrashDumpWriter
