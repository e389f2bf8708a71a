// "Compare with devices" at the size of a site: 1000 and 5000 simulated devices of every kind on
// 127.1.0.0/16, inside a network namespace of the benchmark's own. The document bench_operations
// sends (the Desk, Evac and Outpost rows with inputs carrying alarm files of 48 KiB, the Civdefs
// with their alarm file, two users, a common message from a file) is sent to every device, then
// one amplifier in ten is changed here. Each round reads every device back twice, interleaved:
//   read-back   the engine's "GetConfig" over the same devices the comparison reads, the
//               documents thrown away (the floor: what the devices and the wire cost);
//   comparison  the same read-back through the comparison, which also takes the site's side,
//               reads every document and judges every device.
// Before each the connections the one before closed are let go (60 s of TIME_WAIT), so that each
// starts from the same state.
// Every comparison must find exactly the changed amplifiers differing and every other device
// unchanged. Goals: the comparison of 1000 devices ends within 10 s; at every size it takes at
// most 1.5x the read-back alone. The exit status follows the verdict (last line).
//   ./build-release/bin/bench_comparison [rounds] [devices...]   (default 3 rounds, 1000 5000;
//   needs root for the namespace)
#include "bench_fleet.h"
#include "bench_namespace.h"
#include "core/common/device_kinds.h"
#include "core/common/message_service.h"
#include "core/compare/comparison_run.h"
#include "core/compare/site_comparison.h"
#include "core/compare/site_side.h"
#include "core/devices/device_table_model.h"
#include "core/discovery/device_search.h"
#include "core/document/configuration_document.h"
#include "core/link/device_link.h"
#include "core/model/device_settings.h"
#include "core/model/users_model.h"
#include "core/operations/operation_engine.h"
#include "core/operations/upload_preparation.h"
#include "core/platform/scan_settings.h"
#include "core/wire/run_keys.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;
using namespace DeviceTable;
using BenchFleet::everyKind;
using Comparison::State;
using Enums::DeviceType;

namespace {

constexpr int goalDevices = 1000;
constexpr double goalWallMs = 10000;
constexpr double goalRatio = 1.5;
constexpr int changeEvery = 10; // one amplifier in ten differs
constexpr int alarmFileBytes = 48 * 1024;

QHostAddress addressOf(int i)
{
    return QHostAddress(u"127.1.%1.%2"_s.arg(i / 250).arg(i % 250 + 1));
}

struct Measure
{
    double wallMs = 0;
    double cpuMs = 0; // this process, user and system
};

double cpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
            + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Runs the event loop until `done` holds (looked at every 50 ms); for the search.
void runUntil(const std::function<bool()> &done, int limitMs)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    check.start(50);
    if (!done())
        loop.exec();
}

// Runs the event loop until the sender's signal (the end of what is timed, taken at once).
template<typename Sender, typename Signal>
void runUntilSignal(Sender *sender, Signal signal, const std::function<bool()> &start)
{
    QEventLoop loop;
    QObject::connect(sender, signal, &loop, &QEventLoop::quit);
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    if (start())
        loop.exec();
}

bool runOperation(OperationEngine &engine, Operation operation)
{
    bool ended = false;
    const QMetaObject::Connection finished = QObject::connect(
            &engine, &OperationEngine::operationFinished, &engine, [&ended] { ended = true; });
    runUntilSignal(&engine, &OperationEngine::operationFinished,
                   [&] { return engine.startOperation(operation); });
    QObject::disconnect(finished);
    return ended && engine.errorText().isEmpty();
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

// As bench_operations fills them: inputs with alarm files for the kinds that carry attachments,
// the alarm file of each Civdef; and what the row checks ask before "Copy config" (a target for
// each Expander, a priority for each amplifier).
void fillSettings(DeviceTableModel &table, const QStringList &files)
{
    QString outpost; // every Expander extends the first Outpost, as the row checks ask
    for (int row = 0; row < table.rowCount() && outpost.isEmpty(); ++row) {
        if (table.record(row).kind == DeviceType::Outpost)
            outpost = table.record(row).mac;
    }
    for (int row = 0; row < table.rowCount(); ++row) {
        if (table.record(row).kind == DeviceType::Expander)
            table.setExpanderTarget(row, outpost);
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
                break;
            }
            case DeviceType::Booster:
            case DeviceType::BoosterM:
            case DeviceType::BoosterL:
            case DeviceType::BoosterS:
            case DeviceType::BoosterX:
                record.settingsFor<AmplifierSettings>().minPriority = 3;
                break;
            default:
                break;
            }
            record.settingsFilled = true;
        });
    }
}

struct Fleet
{
    DeviceTableModel table;
    UsersModel users;
    AlarmMessage common;
    WorkList workList;
    int changed = 0;
    QString error;
};

struct Round
{
    Measure readBack;
    Measure comparison;
    bool readBackFailed = false;
    QString wrong; // what the comparison got wrong; empty when right
};

// The devices found, their keys exchanged, the document sent to every one, then
// one amplifier in ten changed here.
void prepare(Fleet &fleet, DeviceLink &link, OperationEngine &engine, int devices,
             const LinkTiming &timing, const QStringList &files)
{
    SilentMessageService messages;
    DeviceSearch search(link, fleet.table, messages, timing);
    bool searching = true;
    QObject::connect(&search, &DeviceSearch::searchFinished, &search,
                     [&searching] { searching = false; });
    QList<quint32> targets;
    for (int i = 0; i < devices; ++i)
        targets.append(addressOf(i).toIPv4Address());
    search.startTargetProbe(targets);
    runUntil([&searching] { return !searching; }, 120000);
    if (fleet.table.rowCount() != devices) {
        fleet.error = u"found %1 of %2 devices"_s.arg(fleet.table.rowCount()).arg(devices);
        return;
    }
    fleet.workList = buildWorkList(fleet.table, false, {});
    engine.setWorkList(fleet.workList);
    if (!runOperation(engine, Operation::KeyExchange)) {
        fleet.error = u"key exchange: "_s + engine.errorText().left(300);
        return;
    }

    fillSettings(fleet.table, files);
    fleet.users.appendUser(u"admin"_s, u"secret"_s, u"2"_s, 1);
    fleet.users.appendUser(u"operator"_s, u"pw"_s, u"1"_s, 0);
    fleet.common = {ReactionType::File, files.first(), false};
    DocumentSources sources;
    sources.table = &fleet.table;
    sources.workList = fleet.workList;
    sources.commonMessage = fleet.common;
    const ConfigurationDocument::Built built = ConfigurationDocument::build(fleet.users, sources);
    if (built.bytes.isEmpty()) {
        fleet.error = u"no document: "_s + built.usersFault;
        return;
    }
    // The Civdefs' own alarm files, as the row checks read them before "Copy config".
    QHash<QString, QByteArray> civdefFiles;
    for (int row = 0; row < fleet.table.rowCount(); ++row) {
        const CivdefSettings civdef = fleet.table.record(row).settingsOr<CivdefSettings>();
        QFile file(civdef.alarmFile);
        if (civdef.sendFile.value_or(false) && file.open(QIODevice::ReadOnly))
            civdefFiles.insert(fleet.table.record(row).address, file.readAll());
    }
    engine.setWorkList(fleet.workList);
    engine.setConfigDocument(built.bytes);
    engine.setConfigExtraSource(UploadPreparation::configExtraSource(fleet.table, fleet.workList,
                                                                     fleet.common, civdefFiles));
    if (!runOperation(engine, Operation::ConfigUpload)) {
        fleet.error = u"upload: "_s + engine.errorText().left(300);
        return;
    }
    std::printf("  sent: document %.1f KiB\n", double(built.bytes.size()) / 1024.0);

    int amplifiers = 0;
    for (int row = 0; row < fleet.table.rowCount(); ++row) {
        if (!fleet.table.record(row).settingsAs<AmplifierSettings>())
            continue;
        if (amplifiers++ % changeEvery != 0)
            continue;
        fleet.table.update(row, [](DeviceRecord &record) {
            AmplifierSettings &amplifier = record.settingsFor<AmplifierSettings>();
            amplifier.minPriority = amplifier.minPriority.value_or(1) % 9 + 1;
        });
        ++fleet.changed;
    }
}

// The connections in TIME_WAIT in this namespace (a connection the configurator closed stays so
// for 60 s; its bound port is not chosen again meanwhile, and each one makes the choice of a port
// for the next connection dearer).
int timeWaitConnections()
{
    QFile table(u"/proc/net/tcp"_s);
    if (!table.open(QIODevice::ReadOnly))
        return 0;
    int count = 0;
    const QList<QByteArray> lines = table.readAll().split('\n');
    for (const QByteArray &line : lines)
        count += line.simplified().split(' ').value(3) == "06" ? 1 : 0;
    return count;
}

// Each measured read-back starts as the first would: the previous one's closed connections gone.
void settle(int devices)
{
    QElapsedTimer clock;
    clock.start();
    while (timeWaitConnections() > devices / 10 && clock.elapsed() < 75000)
        runUntil([] { return false; }, 1000);
}

Round measureRound(Fleet &fleet, OperationEngine &engine)
{
    Round round;
    DocumentSources sources;
    sources.table = &fleet.table;
    sources.workList = fleet.workList;
    sources.commonMessage = fleet.common;

    // The floor: the devices the comparison reads, read back and thrown away.
    const SiteSide site = SiteSide::take(sources, fleet.users);
    WorkList readBack;
    for (const SiteSide::Entry &entry : site.entries) {
        if (!SiteComparison::withoutReading(entry))
            readBack.rows.append(QPersistentModelIndex(fleet.table.index(entry.row, 0)));
    }
    engine.setWorkList(readBack);
    settle(fleet.table.rowCount());
    QElapsedTimer wall;
    double cpu = cpuMilliseconds();
    wall.start();
    round.readBackFailed = !runOperation(engine, Operation::ConfigReadBack);
    round.readBack = {double(wall.nsecsElapsed()) / 1e6, cpuMilliseconds() - cpu};

    settle(fleet.table.rowCount());
    ComparisonRun run(engine);
    ComparisonOutcome outcome;
    bool ended = false;
    QObject::connect(&run, &ComparisonRun::finished, &run, [&](const ComparisonOutcome &finished) {
        outcome = finished;
        ended = true;
    });
    cpu = cpuMilliseconds();
    wall.restart();
    runUntilSignal(&run, &ComparisonRun::finished, [&] { return run.start(sources, fleet.users); });
    round.comparison = {double(wall.nsecsElapsed()) / 1e6, cpuMilliseconds() - cpu};

    const int rows = fleet.table.rowCount();
    if (!ended)
        round.wrong = u"it did not end"_s;
    else if (outcome.devices.size() != rows)
        round.wrong = u"%1 devices judged of %2"_s.arg(outcome.devices.size()).arg(rows);
    else if (outcome.count(State::Differs) != fleet.changed
             || outcome.count(State::Unchanged) != rows - fleet.changed) {
        round.wrong = u"%1 differ (%2 changed), %3 unchanged, %4 not readable"_s
                              .arg(outcome.count(State::Differs))
                              .arg(fleet.changed)
                              .arg(outcome.count(State::Unchanged))
                              .arg(outcome.count(State::NotReadable));
        for (const Comparison::Device &device : std::as_const(outcome.devices)) {
            if (device.state == State::NotReadable) {
                round.wrong += u"; e.g. %1: %2"_s.arg(device.address, device.reason.left(200));
                break;
            }
        }
    }
    return round;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    if (!BenchNamespace::enterOwn(argc, argv))
        return 1;

    QCoreApplication app(argc, argv);
    registerSettingsTypes();
    chooseDeviceTypeNames(u"en_US"_s);
    // Thousands of debug lines would measure the terminal.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    rlimit openFiles{};
    if (getrlimit(RLIMIT_NOFILE, &openFiles) == 0) {
        openFiles.rlim_cur = openFiles.rlim_max;
        setrlimit(RLIMIT_NOFILE, &openFiles);
    }
    int rounds = 3;
    QList<int> sizes;
    const QStringList given = app.arguments().mid(1);
    for (qsizetype i = 0; i < given.size(); ++i) {
        const int value = given.at(i).toInt();
        if (i == 0 && value > 0 && value < 100)
            rounds = value;
        else if (value >= 100)
            sizes.append(std::min(value, 250 * 250));
    }
    if (sizes.isEmpty())
        sizes = {goalDevices, 5000};

    // Alarm files of a typical size, the same bytes for every device that carries them.
    QTemporaryDir filesFolder;
    QStringList files;
    for (int i = 0; i < 3; ++i) {
        QByteArray bytes(alarmFileBytes, '\0');
        for (qsizetype b = 0; b < bytes.size(); ++b)
            bytes[b] = char((b * 131 + i * 7) % 251);
        const QString path = filesFolder.filePath(u"alarm%1.mp3"_s.arg(i));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::printf("verdict: not run (cannot write %s)\n", qPrintable(path));
            return 1;
        }
        files.append(path);
    }

    bool met = true;
    bool goalMeasured = false;
    for (const int devices : std::as_const(sizes)) {
        QTemporaryDir folder;
        QJsonArray entries;
        for (int i = 0; i < devices; ++i)
            entries.append(
                    QJsonObject{{u"kind"_s, deviceTypeKey(everyKind.at(i % everyKind.size()))},
                                {u"address"_s, addressOf(i).toString()}});
        QFile fleetFile(folder.filePath(u"fleet.json"_s));
        if (!fleetFile.open(QIODevice::WriteOnly)
            || fleetFile.write(QJsonDocument(entries).toJson()) <= 0) {
            std::printf("verdict: not run (cannot write the fleet file)\n");
            return 1;
        }
        fleetFile.close();

        DeviceLink link(0);
        QString error;
        if (!link.listenForAnnouncements(&error)) {
            std::printf("verdict: not run (cannot listen: %s)\n", qPrintable(error));
            return 1;
        }
        link.bindTo(QHostAddress::LocalHost);
        const RunKeys keys = RunKeys::generate();
        const LinkTiming timing{500, 1, 500, 10000, 30, 10};
        Fleet fleet;
        OperationEngine engine(link, fleet.table, keys, timing);
        engine.setConcurrentDevices(defaultConcurrentDevices);

        QProcess simulator;
        simulator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        simulator.start(QCoreApplication::applicationDirPath() + u"/halvion-devsim"_s,
                        {u"--fleet"_s, fleetFile.fileName(), u"--configurator-port"_s,
                         QString::number(link.announcementPort()), u"--fast"_s});
        int ready = 0;
        QElapsedTimer startup;
        startup.start();
        while (ready < devices && startup.elapsed() < 180000
               && simulator.state() != QProcess::NotRunning) {
            simulator.waitForReadyRead(1000);
            while (simulator.canReadLine())
                ready += simulator.readLine().startsWith("ready ") ? 1 : 0;
        }
        if (ready < devices) {
            std::printf("verdict: not run (the simulator started %d of %d devices)\n", ready,
                        devices);
            return 1;
        }

        std::printf("%d devices of %lld kinds, %d at once:\n", devices,
                    static_cast<long long>(everyKind.size()), defaultConcurrentDevices);
        prepare(fleet, link, engine, devices, timing, files);
        if (!fleet.error.isEmpty()) {
            std::printf("  %s\n", qPrintable(fleet.error));
            met = false;
            simulator.terminate();
            simulator.waitForFinished(10000);
            continue;
        }
        std::printf("  changed here: %d amplifiers\n", fleet.changed);

        QList<double> readBackTimes, comparisonTimes;
        for (int i = 0; i < rounds; ++i) {
            const Round round = measureRound(fleet, engine);
            std::printf("  round %d: read-back %8.1f ms (CPU %.3f ms/device)%s, comparison "
                        "%8.1f ms (CPU %.3f ms/device), %.2fx%s\n",
                        i + 1, round.readBack.wallMs, round.readBack.cpuMs / devices,
                        round.readBackFailed ? " (errors!)" : "", round.comparison.wallMs,
                        round.comparison.cpuMs / devices,
                        round.comparison.wallMs / std::max(round.readBack.wallMs, 1.0),
                        round.wrong.isEmpty() ? "" : qPrintable(u" WRONG: "_s + round.wrong));
            met = met && !round.readBackFailed && round.wrong.isEmpty();
            readBackTimes.append(round.readBack.wallMs);
            comparisonTimes.append(round.comparison.wallMs);
        }
        simulator.terminate();
        simulator.waitForFinished(10000);

        const double readBack = median(readBackTimes);
        const double comparison = median(comparisonTimes);
        const double ratio = comparison / std::max(readBack, 1.0);
        std::printf("  median: read-back %.1f ms, comparison %.1f ms, %.2fx (goal %.1fx)%s\n",
                    readBack, comparison, ratio, goalRatio,
                    devices == goalDevices
                            ? qPrintable(u"; comparison goal %1 ms"_s.arg(goalWallMs))
                            : "");
        met = met && ratio <= goalRatio;
        if (devices == goalDevices) {
            goalMeasured = true;
            met = met && comparison <= goalWallMs;
        }
    }
    std::printf("verdict: %s (goals: the comparison of %d devices within %.0f ms; at every size at "
                "most %.1fx the read-back alone, and every device judged right)\n",
                !goalMeasured ? "goal size not measured"
                        : met ? "goals met"
                              : "goals NOT met",
                goalDevices, goalWallMs, goalRatio);
    return met && goalMeasured ? 0 : 1;
}
