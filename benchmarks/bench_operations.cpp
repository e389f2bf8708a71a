// Key exchange and a configuration upload over simulated devices on loopback (127.0.31.x): wall
// time, and the configurator's own CPU time per device (the simulator runs in its own process).
// The document is built before the upload is timed. A bare round trip per device (connect, one
// small plain request, wait for its answer, close) in the same run is the baseline for the wall time.
//   ./build/bin/bench_operations [devices]   (at most 250)
#include "core/common/message_service.h"
#include "core/link/device_link.h"
#include "core/discovery/device_search.h"
#include "core/operations/operation_engine.h"
#include "core/wire/run_keys.h"
#include "core/wire/wire_codec.h"
#include "core/wire/command_requests.h"
#include "core/model/device_settings.h"
#include "core/document/document_writer.h"
#include "core/devices/device_table_model.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QProcess>
#include <QTcpSocket>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

struct Measure {
    double wallMs = 0;
    double cpuMs = 0;    // user and system together
    double systemMs = 0; // of which in the kernel (sockets, polling)
};

std::pair<double, double> cpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double user = usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3;
    const double system = usage.ru_stime.tv_sec * 1e3 + usage.ru_stime.tv_usec / 1e3;
    return {user, system};
}

Measure measure(const std::function<void()> &work)
{
    QElapsedTimer wall;
    const auto [user, system] = cpuMilliseconds();
    wall.start();
    work();
    const auto [userAfter, systemAfter] = cpuMilliseconds();
    return {double(wall.nsecsElapsed()) / 1e6, userAfter - user + systemAfter - system, systemAfter - system};
}

// Runs the event loop (sleeping when idle, so that waiting costs no CPU) while the condition holds.
void waitWhile(const std::function<bool()> &condition, int timeoutMs)
{
    QEventLoop loop;
    QTimer check;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (!condition() || clock.elapsed() > timeoutMs)
            loop.quit();
    });
    check.start(100);
    if (condition())
        loop.exec();
}

// Runs the operation to its end; the loop wakes only for the engine's own events.
void runOperation(OperationEngine &engine, Operation operation)
{
    QEventLoop loop;
    QObject::connect(&engine, &OperationEngine::busyChanged, &loop, [&loop](bool busy) {
        if (!busy)
            loop.quit();
    });
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    if (engine.startOperation(operation))
        loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int devices = std::clamp(argc > 1 ? std::atoi(argv[1]) : 200, 1, 250);
    registerSettingsTypes();
    QLoggingCategory::setFilterRules(u"*.debug=false"_s);

    DeviceTableModel table;
    SilentMessageService messages;
    DeviceLink link(0);
    QString error;
    if (!link.listenForAnnouncements(&error)) {
        std::fprintf(stderr, "cannot listen: %s\n", qPrintable(error));
        return 1;
    }
    link.bindTo(QHostAddress::LocalHost);
    const RunKeys keys = RunKeys::generate();
    const LinkTiming timing{500, 2, 500, 10000, 30, 10};
    DeviceSearch search(link, table, messages, timing);
    OperationEngine engine(link, table, keys, timing);

    QProcess simulator;
    QStringList arguments{u"--configurator-port"_s, QString::number(link.announcementPort()), u"--fast"_s};
    for (int host = 1; host <= devices; ++host)
        arguments << u"--device"_s << u"Booster@127.0.31.%1"_s.arg(host);
    simulator.start(QCoreApplication::applicationDirPath() + u"/halvion-devsim"_s, arguments);
    int ready = 0;
    QElapsedTimer startup;
    startup.start();
    while (ready < devices && startup.elapsed() < 120000 && simulator.state() != QProcess::NotRunning) {
        simulator.waitForReadyRead(1000);
        while (simulator.canReadLine())
            ready += simulator.readLine().startsWith("ready ") ? 1 : 0;
    }
    if (ready < devices) {
        std::fprintf(stderr, "the simulator started %d of %d devices\n", ready, devices);
        return 1;
    }

    bool searching = true;
    QObject::connect(&search, &DeviceSearch::searchFinished, [&] { searching = false; });
    search.startRangeProbe(QHostAddress(u"127.0.31.0"_s).toIPv4Address(), 24, 1, quint32(devices));
    waitWhile([&] { return searching; }, 120000);
    if (table.rowCount() != devices) {
        std::fprintf(stderr, "found %d of %d devices\n", table.rowCount(), devices);
        return 1;
    }

    engine.setWorkList(buildWorkList(table, false, {}));
    const Measure exchange = measure([&] {
        runOperation(engine, Operation::KeyExchange);
    });
    const QString exchangeErrors = engine.errorText();

    DocumentSources sources;
    sources.table = &table;
    sources.workList = buildWorkList(table, false, {});
    sources.hashSecret = [](const QString &plain) { return plain; };
    const QByteArray document = writeDocument(sources);
    engine.setConfigDocument(document);
    const Measure upload = measure([&] {
        runOperation(engine, Operation::ConfigUpload);
    });
    const QString uploadErrors = engine.errorText();

    // Baseline: one plain request and its plain answer per device, one after another.
    const Measure roundTrips = measure([&] {
        for (int host = 1; host <= devices; ++host) {
            QTcpSocket socket;
            socket.connectToHost(u"127.0.31.%1"_s.arg(host), Command::commandPort);
            if (!socket.waitForConnected(3000))
                continue;
            socket.write(Wire::plainFrame(Wire::encodeBareMessage(Command::requestMap(u"Ping"_s))));
            socket.waitForReadyRead(3000);
            socket.disconnectFromHost();
        }
    });

    simulator.terminate();
    simulator.waitForFinished(10000);

    std::printf("%d devices, document %.1f KiB\n", devices, double(document.size()) / 1024.0);
    std::printf("key exchange: wall %8.1f ms (%.2f ms/device), configurator CPU %.3f ms/device (%.3f in the kernel)%s\n",
                exchange.wallMs, exchange.wallMs / devices, exchange.cpuMs / devices, exchange.systemMs / devices,
                exchangeErrors.isEmpty() ? "" : "  (errors!)");
    std::printf("upload:       wall %8.1f ms (%.2f ms/device), configurator CPU %.3f ms/device (%.3f in the kernel; goal < 2)%s\n",
                upload.wallMs, upload.wallMs / devices, upload.cpuMs / devices, upload.systemMs / devices,
                uploadErrors.isEmpty() ? "" : "  (errors!)");
    std::printf("bare round trip baseline: wall %8.1f ms (%.2f ms/device), CPU %.3f ms/device (%.3f in the kernel)\n",
                roundTrips.wallMs, roundTrips.wallMs / devices, roundTrips.cpuMs / devices, roundTrips.systemMs / devices);
    std::printf("upload wall / bare round trips: %.2f\n", upload.wallMs / roundTrips.wallMs);
    return exchangeErrors.isEmpty() && uploadErrors.isEmpty() ? 0 : 1;
}
