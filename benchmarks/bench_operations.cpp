// What the user waits for after a search and after "Copy config": the key exchange and the
// configuration upload over a mixed fleet of simulated devices of every kind on loopback
// (127.0.55.1 .. 127.0.58.250), the Desk, Evac and Outpost rows with attachments of alarm files
// and the Civdefs with their alarm file, at 50, 200 and 1000 devices. For each size it prints the
// wall time and the configurator's own CPU time per device (the simulator runs in a process of
// its own), one device at a time and with the program's default number of devices at once, and
// the simulator's CPU time beside it (on a machine of few cores the two share them).
// The document is built before the upload is timed, as the window does before it starts. A
// bare round trip per device (connect, one small plain request, its answer, close) in the same
// run is the floor the simulator allows.
// At 200 and 1000 devices it then runs the quick setup's test form over the fleet (as
// `halvion-cli quick-setup --test` does, with the demonstration alarm files) and sends that real
// document: its size and the bytes the configurator wrote to the sockets are printed.
// The simulator's CPU per key exchange (a fixed-size request) at each size shows whether its own
// cost per request stays flat as the fleet grows, so that large figures measure the configurator.
// Goals, with the default concurrency: 200 devices exchange keys and take their configuration
// within 2 s, 1000 devices within 4 s; the configurator spends at most 2 ms of CPU per device;
// the simulator's CPU per key exchange at the largest size is at most 1.3x that at the smallest.
// The exit status follows the verdict (last line).
//   ./build-release/bin/bench_operations [--concurrent N]... [--only-default] [devices...]
//   (at most 1000 devices; --only-default leaves out the one-at-a-time rounds)
#include "bench_fleet.h"
#include "core/common/device_kinds.h"
#include "core/common/message_service.h"
#include "core/devices/device_table_model.h"
#include "core/devices/quick_setup.h"
#include "core/discovery/device_search.h"
#include "core/document/configuration_document.h"
#include "core/document/document_writer.h"
#include "core/link/device_link.h"
#include "core/model/device_settings.h"
#include "core/model/users_model.h"
#include "core/operations/operation_engine.h"
#include "core/operations/upload_preparation.h"
#include "core/platform/scan_settings.h"
#include "core/wire/command_requests.h"
#include "core/wire/run_keys.h"
#include "core/wire/wire_codec.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace DeviceTable;
using BenchFleet::everyKind;
using Enums::DeviceType;

namespace {

constexpr int largestFleet = 1000;
constexpr int goalDevices = 200;
constexpr double goalWallMs = 2000;
constexpr double goalLargestWallMs = 4000;
constexpr double goalSimulatorGrowth = 1.3;
const QList<int> quickSetupSizes{200, 1000};
constexpr double goalCpuMsPerDevice = 2.0;
constexpr int alarmFileBytes = 48 * 1024;

// Device i on 127.0.55.1 .. 127.0.58.250: four blocks of 250.
QString addressOf(int i)
{
    return u"127.0.%1.%2"_s.arg(55 + i / 250).arg(i % 250 + 1);
}

struct Measure
{
    double wallMs = 0;
    double cpuMs = 0; // user and system together
    double systemMs = 0; // of which in the kernel (sockets, polling)
    double simulatorCpuMs = 0; // the simulator's process, user and system
};

// The CPU time a process's threads have used so far, from the scheduler's nanosecond counts
// (/proc/PID/task/*/schedstat; the clock ticks of /proc/PID/stat are 10 ms, too coarse for a
// request); 0 when unknown.
double processCpuMilliseconds(qint64 pid)
{
    if (pid <= 0)
        return 0;
    const QDir tasks(u"/proc/%1/task"_s.arg(pid));
    double nanoseconds = 0;
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task + u"/schedstat"_s));
        if (stat.open(QIODevice::ReadOnly))
            nanoseconds += stat.readAll().split(' ').value(0).toDouble();
    }
    return nanoseconds / 1e6;
}

// The bytes this process has handed to write() and send() so far (/proc/self/io); 0 unknown.
qint64 bytesWritten()
{
    QFile io(u"/proc/self/io"_s);
    if (!io.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return 0;
}

std::pair<double, double> cpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double user = usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3;
    const double system = usage.ru_stime.tv_sec * 1e3 + usage.ru_stime.tv_usec / 1e3;
    return {user, system};
}

Measure measure(const std::function<void()> &work, qint64 simulatorPid = 0)
{
    QElapsedTimer wall;
    const auto [user, system] = cpuMilliseconds();
    const double simulator = processCpuMilliseconds(simulatorPid);
    wall.start();
    work();
    const auto [userAfter, systemAfter] = cpuMilliseconds();
    return {double(wall.nsecsElapsed()) / 1e6, userAfter - user + systemAfter - system,
            systemAfter - system, processCpuMilliseconds(simulatorPid) - simulator};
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

QList<ConfAlarmInput> fileInputs(int count, const QStringList &files)
{
    QList<ConfAlarmInput> inputs;
    for (int i = 0; i < count; ++i) {
        ConfAlarmInput input;
        input.settings.boosters = {u"02:00:00:00:00:01"_s};
        input.settings.duration = 60;
        if (i < files.size())
            input.message = {ReactionType::File, files.at(i), false};
        else
            input.message
                    = {ReactionType::Text,
                       u"Attention, alarm on line %1. Please leave the building."_s.arg(i), false};
        inputs.append(input);
    }
    return inputs;
}

// The settings that make the document and the attachments of a real installation: inputs with
// alarm files for the kinds that carry attachments, the alarm file of each Civdef.
QHash<QString, QByteArray> fillSettings(DeviceTableModel &table, const QStringList &files)
{
    QHash<QString, QByteArray> civdefFiles;
    QFile civdefFile(files.last());
    civdefFile.open(QIODevice::ReadOnly);
    const QByteArray civdefBytes = civdefFile.readAll();
    for (int row = 0; row < table.rowCount(); ++row) {
        table.update(row, [&](DeviceRecord &record) {
            switch (record.kind) {
            case DeviceType::Desk:
                record.settingsFor<ModuleSettings>().inputs = fileInputs(3, files.mid(0, 1));
                break;
            case DeviceType::Evac:
                record.settingsFor<ModuleSettings>().inputs = fileInputs(10, files.mid(0, 2));
                break;
            case DeviceType::Outpost:
                record.settingsFor<ModuleSettings>().inputs = fileInputs(10, files.mid(1, 1));
                break;
            case DeviceType::Expander:
                record.settingsFor<ModuleSettings>().inputs = fileInputs(12, {});
                break;
            case DeviceType::Civdef: {
                CivdefSettings &civdef = record.settingsFor<CivdefSettings>();
                civdef.alarmFile = files.last();
                civdef.sendFile = true;
                civdefFiles.insert(record.address, civdefBytes);
                break;
            }
            default:
                break;
            }
        });
    }
    return civdefFiles;
}

struct Run
{
    int concurrent = 1;
    Measure exchange;
    Measure upload;
    bool failed = false;
};

// The upload of the quick setup's document, with the default concurrency.
struct QuickSetupUpload
{
    bool ran = false;
    qsizetype documentBytes = 0;
    qint64 bytesMoved = 0; // written by the configurator while the upload ran
    Measure upload;
    bool failed = false;
};

struct Size
{
    int devices = 0;
    double documentKiB = 0;
    double extraKiB = 0; // attachments and alarm files, all devices together
    QList<Run> runs;
    QuickSetupUpload quickSetup;
    Measure roundTrips;
    QString error;
};

Size measureFleet(int devices, const QList<int> &concurrencies, const QStringList &files)
{
    Size size;
    size.devices = devices;
    DeviceTableModel table;
    SilentMessageService messages;
    DeviceLink link(0);
    QString error;
    if (!link.listenForAnnouncements(&error)) {
        size.error = u"cannot listen: "_s + error;
        return size;
    }
    link.bindTo(QHostAddress::LocalHost);
    const RunKeys keys = RunKeys::generate();
    const LinkTiming timing{500, 1, 500, 10000, 30, 10};
    DeviceSearch search(link, table, messages, timing);
    OperationEngine engine(link, table, keys, timing);

    QProcess simulator;
    QStringList arguments{u"--configurator-port"_s, QString::number(link.announcementPort()),
                          u"--fast"_s};
    for (int i = 0; i < devices; ++i)
        arguments << u"--device"_s
                  << u"%1@%2"_s.arg(deviceTypeKey(everyKind.at(i % everyKind.size())),
                                    addressOf(i));
    simulator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    simulator.start(QCoreApplication::applicationDirPath() + u"/halvion-devsim"_s, arguments);
    int ready = 0;
    QElapsedTimer startup;
    startup.start();
    while (ready < devices && startup.elapsed() < 120000
           && simulator.state() != QProcess::NotRunning) {
        simulator.waitForReadyRead(1000);
        while (simulator.canReadLine())
            ready += simulator.readLine().startsWith("ready ") ? 1 : 0;
    }
    if (ready < devices) {
        size.error = u"the simulator started %1 of %2 devices"_s.arg(ready).arg(devices);
        return size;
    }

    // One probe per address of the four blocks, a prefix wide enough to hold them.
    bool searching = true;
    QObject::connect(&search, &DeviceSearch::searchFinished, [&] { searching = false; });
    const quint32 network = QHostAddress(u"127.0.48.0"_s).toIPv4Address();
    const quint32 first = QHostAddress(addressOf(0)).toIPv4Address() - network;
    const quint32 last = QHostAddress(addressOf(devices - 1)).toIPv4Address() - network;
    search.startRangeProbe(network, 20, first, last);
    waitWhile([&] { return searching; }, 120000);
    if (table.rowCount() != devices) {
        size.error = u"found %1 of %2 devices"_s.arg(table.rowCount()).arg(devices);
        return size;
    }

    const QHash<QString, QByteArray> civdefFiles = fillSettings(table, files);
    const WorkList workList = buildWorkList(table, false, {});
    const AlarmMessage commonMessage{ReactionType::File, files.first(), false};
    engine.setWorkList(workList);
    for (int row = 0; row < table.rowCount(); ++row)
        size.extraKiB += double(UploadPreparation::configExtraFor(table, row, workList,
                                                                  commonMessage, civdefFiles)
                                        .size())
                / 1024.0;

    for (int concurrent : concurrencies) {
        Run run;
        run.concurrent = concurrent;
        engine.setConcurrentDevices(concurrent);
        // Every device is asked for its key again.
        for (int row = 0; row < table.rowCount(); ++row)
            table.setExchangedKey(row, QByteArray());
        run.exchange = measure([&] { runOperation(engine, Operation::KeyExchange); },
                               simulator.processId());
        run.failed = !engine.errorText().isEmpty();
        if (run.failed)
            std::fprintf(stderr, "key exchange, %d at once: %s\n", concurrent,
                         qPrintable(engine.errorText().left(400)));

        DocumentSources sources;
        sources.table = &table;
        sources.workList = workList;
        sources.commonMessage = commonMessage;
        sources.hashSecret = [](const QString &plain) {
            return plain;
        };
        const QByteArray document = writeDocument(sources);
        size.documentKiB = double(document.size()) / 1024.0;
        engine.setConfigDocument(document);
        // As the window does: each upload reads every attachment file once.
        engine.setConfigExtraSource(
                UploadPreparation::configExtraSource(table, workList, commonMessage, civdefFiles));
        run.upload = measure([&] { runOperation(engine, Operation::ConfigUpload); },
                             simulator.processId());
        if (!engine.errorText().isEmpty()) {
            run.failed = true;
            std::fprintf(stderr, "upload, %d at once: %s\n", concurrent,
                         qPrintable(engine.errorText().left(400)));
        }
        size.runs.append(run);
    }

    if (quickSetupSizes.contains(devices)) {
        // A real document: the quick setup's test form over the whole fleet.
        QuickSetupUpload &quick = size.quickSetup;
        quick.ran = true;
        UsersModel users;
        AlarmMessage quickCommon;
        bool severalOutposts = workList.severalOutposts;
        QuickSetup::run(table, users, workList.rowNumbers(), workList, QuickSetup::Form::Test,
                        QStringLiteral(HALVION_SOURCE_DIR) + u"/tools/devsim/fleets/demo_alarms"_s,
                        {quickCommon, severalOutposts});
        DocumentSources sources;
        sources.table = &table;
        sources.workList = workList;
        sources.commonMessage = quickCommon;
        const ConfigurationDocument::Built built = ConfigurationDocument::build(users, sources);
        quick.documentBytes = built.bytes.size();
        quick.failed = built.bytes.isEmpty();
        if (!quick.failed) {
            engine.setConcurrentDevices(defaultConcurrentDevices);
            engine.setConfigDocument(built.bytes);
            engine.setConfigExtraSource(UploadPreparation::configExtraSource(
                    table, workList, quickCommon, civdefFiles));
            const qint64 before = bytesWritten();
            quick.upload = measure([&] { runOperation(engine, Operation::ConfigUpload); },
                                   simulator.processId());
            quick.bytesMoved = bytesWritten() - before;
            if (!engine.errorText().isEmpty()) {
                quick.failed = true;
                std::fprintf(stderr, "quick-setup upload: %s\n",
                             qPrintable(engine.errorText().left(400)));
            }
        } else {
            std::fprintf(stderr, "quick setup: no document (%s)\n", qPrintable(built.usersFault));
        }
    }

    // The floor: one plain request and its plain answer per device, one after another.
    size.roundTrips = measure([&] {
        for (int i = 0; i < devices; ++i) {
            QTcpSocket socket;
            const bool helm = everyKind.at(i % everyKind.size()) == DeviceType::Helm;
            socket.connectToHost(addressOf(i),
                                 helm ? Command::helmCommandPort : Command::commandPort);
            if (!socket.waitForConnected(3000))
                continue;
            socket.write(Wire::plainFrame(Wire::encodeBareMessage(Command::requestMap(u"Ping"_s))));
            socket.waitForReadyRead(3000);
            socket.disconnectFromHost();
        }
    });

    simulator.terminate();
    simulator.waitForFinished(10000);
    return size;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    registerSettingsTypes();
    QLoggingCategory::setFilterRules(u"*.debug=false\n*.warning=false"_s);
    // A thousand devices each hold a command server and a probe socket in the simulator.
    rlimit openFiles{};
    if (getrlimit(RLIMIT_NOFILE, &openFiles) == 0) {
        openFiles.rlim_cur = openFiles.rlim_max;
        setrlimit(RLIMIT_NOFILE, &openFiles);
    }

    QList<int> concurrencies{1, defaultConcurrentDevices};
    QList<int> sizes;
    const QStringList arguments = app.arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == u"--only-default"_s) {
            concurrencies.removeAll(1); // no one-at-a-time rounds (minutes at 1000 devices)
        } else if (arguments.at(i) == u"--concurrent"_s && i + 1 < arguments.size()) {
            const int concurrent = std::clamp(arguments.at(++i).toInt(), 1, maxConcurrentDevices);
            if (!concurrencies.contains(concurrent))
                concurrencies.append(concurrent);
        } else {
            sizes.append(std::clamp(arguments.at(i).toInt(), 1, largestFleet));
        }
    }
    if (sizes.isEmpty())
        sizes = {50, goalDevices, largestFleet};

    // Alarm files of a typical size, the same bytes for every device that carries them.
    QTemporaryDir folder;
    QStringList files;
    for (int i = 0; i < 3; ++i) {
        QByteArray bytes(alarmFileBytes, '\0');
        for (qsizetype b = 0; b < bytes.size(); ++b)
            bytes[b] = char((b * 131 + i * 7) % 251);
        const QString path = folder.filePath(u"alarm%1.mp3"_s.arg(i));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        files.append(path);
    }

    bool met = true;
    bool goalMeasured = false;
    // The simulator's CPU per key exchange with the default concurrency, smallest and largest.
    double smallestSimulatorMs = -1;
    double largestSimulatorMs = -1;
    for (int devices : sizes) {
        const Size size = measureFleet(devices, concurrencies, files);
        if (!size.error.isEmpty()) {
            std::printf("%d devices: %s\n", devices, qPrintable(size.error));
            met = false;
            continue;
        }
        std::printf("%d devices of %lld kinds: document %.1f KiB, attachments and alarm files %.1f "
                    "KiB in all\n",
                    devices, static_cast<long long>(std::min<qsizetype>(devices, everyKind.size())),
                    size.documentKiB, size.extraKiB);
        for (const Run &run : size.runs) {
            const double wall = run.exchange.wallMs + run.upload.wallMs;
            const double cpu = (run.exchange.cpuMs + run.upload.cpuMs) / devices;
            std::printf("  %2d at once: key exchange %8.1f ms, upload %8.1f ms, together %8.1f ms "
                        "wall; "
                        "configurator CPU %.3f ms/device (%.3f key exchange, %.3f upload; %.3f in "
                        "the kernel); "
                        "simulator CPU %.3f ms/device%s\n",
                        run.concurrent, run.exchange.wallMs, run.upload.wallMs, wall, cpu,
                        run.exchange.cpuMs / devices, run.upload.cpuMs / devices,
                        (run.exchange.systemMs + run.upload.systemMs) / devices,
                        (run.exchange.simulatorCpuMs + run.upload.simulatorCpuMs) / devices,
                        run.failed ? "  (errors!)" : "");
            met = met && !run.failed;
            if (run.concurrent == defaultConcurrentDevices) {
                met = met && cpu <= goalCpuMsPerDevice;
                if (devices == goalDevices) {
                    goalMeasured = true;
                    met = met && wall <= goalWallMs;
                }
                if (devices == largestFleet)
                    met = met && wall <= goalLargestWallMs;
                const double simulatorPerExchange = run.exchange.simulatorCpuMs / devices;
                std::printf("  %2d at once: simulator CPU %.3f ms per key exchange\n",
                            run.concurrent, simulatorPerExchange);
                if (smallestSimulatorMs < 0)
                    smallestSimulatorMs = simulatorPerExchange;
                largestSimulatorMs = simulatorPerExchange;
            }
        }
        if (size.quickSetup.ran) {
            const QuickSetupUpload &quick = size.quickSetup;
            std::printf("  quick setup's test form: document %.1f KiB; upload with %d at once "
                        "%8.1f ms wall, %.1f MiB written by the configurator (%.1f KiB per "
                        "device), configurator CPU %.3f ms/device, simulator CPU %.3f "
                        "ms/device%s\n",
                        double(quick.documentBytes) / 1024.0, defaultConcurrentDevices,
                        quick.upload.wallMs, double(quick.bytesMoved) / (1024.0 * 1024.0),
                        double(quick.bytesMoved) / 1024.0 / devices, quick.upload.cpuMs / devices,
                        quick.upload.simulatorCpuMs / devices, quick.failed ? "  (errors!)" : "");
            met = met && !quick.failed;
        }
        std::printf("  bare round trips, one at a time: %8.1f ms wall (%.2f ms/device)\n",
                    size.roundTrips.wallMs, size.roundTrips.wallMs / devices);
    }
    const double simulatorGrowth
            = smallestSimulatorMs > 0 ? largestSimulatorMs / smallestSimulatorMs : 0.0;
    if (sizes.size() > 1) {
        std::printf("simulator CPU per key exchange, %d devices / %d devices: %.2f\n", sizes.last(),
                    sizes.first(), simulatorGrowth);
        met = met && simulatorGrowth <= goalSimulatorGrowth;
    }
    std::printf("verdict: %s (goals with %d at once: key exchange and upload of %d devices "
                "within %.0f ms and of %d within %.0f ms; at most %.1f ms configurator CPU per "
                "device at every size; the simulator's CPU per key exchange at most %.1fx from "
                "the smallest size to the largest)\n",
                !goalMeasured ? "goal size not measured"
                        : met ? "goals met"
                              : "goals NOT met",
                defaultConcurrentDevices, goalDevices, goalWallMs, largestFleet, goalLargestWallMs,
                goalCpuMsPerDevice, goalSimulatorGrowth);
    return met && goalMeasured ? 0 : 1;
}
