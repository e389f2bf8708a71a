// Times a start of the program until its main window is exposed on a virtual display (Xvfb),
// against a bare Qt Widgets main window built with the same flags, the two taking turns round
// by round. Both print "shown" when the window system exposes their window (shown_probe.h).
//   ./build/bin/bench_startup [rounds]     (default 31; needs Xvfb: scripts/install-deps.sh
//   --benchmarks)
// A start takes some 30 ms and a virtual machine's timing varies by several: fewer rounds give
// medians that move by a tenth between runs.
// Goal: median start of the program <= 1.5x the bare window's.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr double goal = 1.5;

// A display of its own: the first free number from 90, started without TCP.
class VirtualDisplay
{
public:
    bool start()
    {
        const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
        if (xvfb.isEmpty())
            return false;
        for (int number = 90; number < 110; ++number) {
            if (QFile::exists(u"/tmp/.X11-unix/X%1"_s.arg(number))
                || QFile::exists(u"/tmp/.X%1-lock"_s.arg(number)))
                continue;
            m_process.start(xvfb,
                            {u":%1"_s.arg(number), u"-nolisten"_s, u"tcp"_s, u"-screen"_s, u"0"_s,
                             u"1280x1024x24"_s});
            // Ready when its socket exists (bounded: 10 s).
            for (int tries = 0; tries < 500 && m_process.state() != QProcess::NotRunning; ++tries) {
                if (QFile::exists(u"/tmp/.X11-unix/X%1"_s.arg(number))) {
                    m_name = u":%1"_s.arg(number);
                    return true;
                }
                QThread::msleep(20);
            }
            m_process.kill();
            m_process.waitForFinished(2000);
        }
        return false;
    }
    ~VirtualDisplay()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }
    QString name() const { return m_name; }

private:
    QProcess m_process;
    QString m_name;
};

// Milliseconds from the start of `program` to its "shown" line; nothing when it did not show
// within 30 s.
std::optional<double> timeToShown(const QString &program, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    QByteArray output;
    while (!output.contains("shown\n") && clock.elapsed() < 30000) {
        if (!process.waitForReadyRead(int(30000 - clock.elapsed())))
            break;
        output += process.readAllStandardOutput();
    }
    const double elapsedMs = double(clock.nsecsElapsed()) / 1e6;
    const bool shown = output.contains("shown\n");
    if (!process.waitForFinished(10000))
        process.kill();
    return shown ? std::optional<double>(elapsedMs) : std::nullopt;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = std::max(1, argc > 1 ? QByteArray(argv[1]).toInt() : 31);
    const QString folder = QCoreApplication::applicationDirPath();
    const QString program = folder + u"/HalvionIpConfigurator"_s;
    const QString bare = folder + u"/bench_startup_bare"_s;
    if (!QFile::exists(program) || !QFile::exists(bare)) {
        std::printf(
                "verdict: not run (build HalvionIpConfigurator and bench_startup_bare first)\n");
        return 1;
    }
    VirtualDisplay display;
    if (!display.start()) {
        std::printf("verdict: not run (Xvfb is missing or did not start; scripts/install-deps.sh "
                    "--benchmarks)\n");
        return 1;
    }
    // Settings go to a folder of the run's own; the configuration port is any free one.
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, display.name());
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    environment.insert(u"HALVION_EXIT_WHEN_SHOWN"_s, u"1"_s);
    environment.insert(u"HALVION_CONFIGURATION_PORT"_s, u"0"_s);
    environment.insert(u"HOME"_s, home.path());
    environment.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    environment.insert(u"XDG_RUNTIME_DIR"_s, home.path());

    // One start of each first, not counted: the files are in the page cache for both.
    timeToShown(bare, environment);
    timeToShown(program, environment);
    QList<double> programMs, bareMs;
    for (int round = 0; round < rounds; ++round) {
        const auto b = timeToShown(bare, environment);
        const auto p = timeToShown(program, environment);
        if (!b || !p) {
            std::printf("verdict: FAIL (%s did not show its window within 30 s)\n",
                        !b ? "the bare window" : "the program");
            return 1;
        }
        bareMs.append(*b);
        programMs.append(*p);
        std::printf("round %d: program %.1f ms, bare window %.1f ms\n", round + 1, *p, *b);
    }
    const double ratio = median(programMs) / median(bareMs);
    std::printf("median of %d rounds: program %.1f ms, bare window %.1f ms\n", rounds,
                median(programMs), median(bareMs));
    std::printf("verdict: start-up to a shown window %.2fx a bare window (goal <= %.1fx): %s\n",
                ratio, goal, ratio <= goal ? "PASS" : "FAIL");
    return ratio <= goal ? 0 : 1;
}
