// A site of 1000 and 5000 devices of every kind, opened (every device a planned row with its
// settings) and then matched by the reports of all its devices, as a search on site brings them,
// and the match listed. The baseline, in the same run and round by round, is the floor of that
// work without a site: the same file read, and the same reports filling an empty table. Each
// phase gives the median of its rounds.
// Goal: open + match <= 2x the read + the reports at every size; the exit status follows the
// verdict.
//   ./build/bin/bench_site [devices...]        (default: 1000 5000)
#include "bench_fleet.h"
#include "core/devices/device_table_model.h"
#include "core/document/document_reader.h"
#include "core/document/document_writer.h"
#include "core/document/site_files.h"
#include "core/model/device_settings.h"
#include "core/model/users_model.h"
#include "core/site/site_file.h"
#include "core/site/site_match.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;
using BenchFleet::everyKind;
using BenchFleet::macOf;
using Enums::DeviceType;

namespace {

constexpr int rounds = 7;
constexpr double goal = 2.0;

DeviceIdentity identityOf(int i, qint64 now)
{
    DeviceIdentity identity;
    identity.kind = everyKind.at(i % everyKind.size());
    identity.address = u"10.%1.%2.%3"_s.arg(i / 65536).arg(i / 256 % 256).arg(i % 256);
    identity.mac = macOf(i);
    identity.serial = u"SN%1"_s.arg(i);
    identity.name = u"Device %1"_s.arg(i);
    identity.versionMajor = 85;
    identity.lastSeen = now;
    return identity;
}

// The site's document: every module input playing on three amplifiers with a text or a file.
QByteArray siteDocument(int devices)
{
    DeviceTableModel table;
    for (int i = 0; i < devices; ++i) {
        const int row = table.applyReport(identityOf(i, 1));
        table.update(row, [i](DeviceRecord &record) {
            record.settingsFilled = true;
            const DeviceType kind = record.kind;
            if (kind == DeviceType::Desk || kind == DeviceType::Evac || kind == DeviceType::Outpost
                || kind == DeviceType::Expander) {
                ModuleSettings &module = record.settingsFor<ModuleSettings>();
                module.inputs.resize(inputCountOf(kind));
                for (int input = 0; input < module.inputs.size(); ++input) {
                    ConfAlarmInput &alarm = module.inputs[input];
                    alarm.settings.boosters = {macOf(1), macOf(2), macOf(3)};
                    alarm.settings.duration = 60;
                    alarm.message = input % 2 == 0
                            ? AlarmMessage{ReactionType::Text, u"Leave by exit %1"_s.arg(i), false}
                            : AlarmMessage{ReactionType::File,
                                           u"/site/alarms/%1-%2.mp3"_s.arg(i).arg(input), false};
                }
                if (kind == DeviceType::Expander)
                    module.expanderTarget = macOf(6);
            } else if (kind == DeviceType::Callpoint) {
                record.settingsFor<CallpointDevice>().consoleQueue = {macOf(0)};
            } else if (kind == DeviceType::Booster || kind == DeviceType::BoosterS) {
                record.settingsFor<AmplifierSettings>().minPriority = 5;
            } else if (kind == DeviceType::Civdef) {
                record.settingsFor<CivdefSettings>().alarmFile = u"/site/siren.mp3"_s;
            }
        });
    }
    DocumentSources sources;
    sources.table = &table;
    sources.workList = buildWorkList(table, false, {});
    sources.creationTime = QDateTime(QDate(2026, 3, 14), QTime(9, 15, 2));
    sources.users = {{u"admin"_s,
                      u"abcdefghABCDEFGH$0011223344556677889900112233445566778899"_s,
                      {},
                      u"2"_s,
                      1}};
    return SiteFilesForm::withElement(writeDocument(sources),
                                      SiteFilesForm::collect(sources, u"/site"_s));
}

double elapsedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

struct Figures
{
    double baseline = 0, open = 0, match = 0;
    qsizetype bytes = 0;
};

Figures measure(int devices)
{
    const QByteArray bytes = siteDocument(devices);
    const QList<QHostAddress> local{QHostAddress::LocalHost};
    QList<DeviceIdentity> reports;
    for (int i = 0; i < devices; ++i)
        reports.append(identityOf(i, 2));

    QList<double> baselineMs, openMs, matchMs;
    // One round more than counted: the first warms the heap and the caches.
    for (int round = 0; round <= rounds; ++round) {
        const double baseline = elapsedMs([&] {
            ParsedConfiguration parsed;
            if (readDocumentBytes(bytes, parsed, local) != ReadResult::OwnDeviceNotFound
                || parsed.devices.size() != devices)
                qFatal("the document did not read");
            DeviceTableModel found;
            for (const DeviceIdentity &report : std::as_const(reports))
                found.applyReport(report);
        });
        DeviceTableModel table;
        UsersModel users;
        CommonMessageState common;
        const double open = elapsedMs([&] {
            if (!SiteFile::openBytes(bytes, u"/site"_s, table, users, common).opened
                || table.rowCount() != devices)
                qFatal("the site did not open");
        });
        const double match = elapsedMs([&] {
            for (const DeviceIdentity &report : std::as_const(reports))
                table.applyReport(report);
            if (!SiteMatch::of(table).isEmpty() || table.rowCount() != devices)
                qFatal("the site did not match its devices");
        });
        if (round > 0) {
            baselineMs.append(baseline);
            openMs.append(open);
            matchMs.append(match);
        }
    }
    return {median(baselineMs), median(openMs), median(matchMs), bytes.size()};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    registerSettingsTypes();
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.append(QString::fromLocal8Bit(argv[i]).toInt());
    if (sizes.isEmpty())
        sizes = {1000, 5000};

    bool met = true;
    std::printf("%8s %10s %14s %10s %10s %8s\n", "devices", "bytes", "read+reports", "open",
                "match", "ratio");
    for (int devices : std::as_const(sizes)) {
        const Figures f = measure(devices);
        const double ratio = (f.open + f.match) / f.baseline;
        met = met && ratio <= goal;
        std::printf("%8d %10lld %11.1f ms %7.1f ms %7.1f ms %7.2fx\n", devices,
                    static_cast<long long>(f.bytes), f.baseline, f.open, f.match, ratio);
    }
    std::printf("%s: open + match <= %.1fx the read + the reports of the same devices\n",
                met ? "PASS" : "FAIL", goal);
    return met ? 0 : 1;
}
