// The devices page while a site reports: 1000 and 5000 devices answer a search, as they would
// arrive on the configuration port (spread over half a second, each event-loop turn taking the
// reports that arrived meanwhile), then a second search over the rows already there, with a tenth
// of the devices gone, then three keystrokes in the filter field. Measured: the longest the event
// loop went without turning (the part the thread spent running, and the wall gap) and the CPU time
// per report, for the real page with its view (sorted by kind, as the program starts) against the
// table model alone, the two taking turns round by round (medians of the rounds). Goal: no stall
// above 50 ms at any size.
//   QT_QPA_PLATFORM=offscreen ./build/bin/bench_devices_page [rounds] [devices...]
//   (default: 3 rounds, 1000 5000; the platform is made offscreen when none is set)
#include "core/devices/device_table_model.h"
#include "core/model/device_settings.h"
#include "gui/mainwindow/devices_page.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTimer>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;
using Enums::DeviceType;

namespace {

constexpr qint64 goalStallMs = 50;
constexpr qint64 arrivalSpreadMs = 500;
constexpr int tickMs = 5;

qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Nanoseconds this thread ran on a CPU, from the kernel's schedstat (0 without it).
qint64 threadRunningNs()
{
    QFile stat(u"/proc/thread-self/schedstat"_s);
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    return stat.readAll().simplified().split(' ').value(0).toLongLong();
}

// The longest gap between two turns of the event loop while it lives: its wall time and the part
// of it the thread was running (a loaded machine makes the wall gap longer, not the running part).
class StallWatch
{
public:
    StallWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(tickMs);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { tick(); });
        m_clock.start();
        m_lastWallNs = 0;
        m_lastRunningNs = threadRunningNs();
        m_timer.start();
    }
    void tick()
    {
        const qint64 wall = m_clock.nsecsElapsed();
        const qint64 running = threadRunningNs();
        m_longestWallNs = std::max(m_longestWallNs, wall - m_lastWallNs);
        m_longestRunningNs = std::max(m_longestRunningNs, running - m_lastRunningNs);
        m_lastWallNs = wall;
        m_lastRunningNs = running;
    }
    double longestWallMs() const { return double(m_longestWallNs) / 1e6; }
    double longestRunningMs() const { return double(m_longestRunningNs) / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastWallNs = 0;
    qint64 m_lastRunningNs = 0;
    qint64 m_longestWallNs = 0;
    qint64 m_longestRunningNs = 0;
};

DeviceType kindOf(int i)
{
    static const QList<DeviceType> mix{
            DeviceType::Booster,  DeviceType::BoosterM,  DeviceType::BoosterL,
            DeviceType::BoosterS, DeviceType::BoosterX,  DeviceType::Evac,
            DeviceType::Outpost,  DeviceType::Callpoint, DeviceType::Desk,
            DeviceType::Expander, DeviceType::Sentinel,  DeviceType::AssistPanel,
            DeviceType::Civdef,   DeviceType::Hub,       DeviceType::Booster,
            DeviceType::BoosterM};
    return mix.at(i % mix.size());
}

DeviceIdentity reportOf(int i, qint64 seen)
{
    DeviceIdentity identity;
    identity.kind = kindOf(i);
    identity.versionMajor = i % 50 == 0 ? 84 : 85;
    identity.serial = u"SN%1"_s.arg(100000 + i);
    identity.mac = u"02:00:%1:%2:%3:%4"_s.arg(i / 16777216 % 256, 2, 16, QChar(u'0'))
                           .arg(i / 65536 % 256, 2, 16, QChar(u'0'))
                           .arg(i / 256 % 256, 2, 16, QChar(u'0'))
                           .arg(i % 256, 2, 16, QChar(u'0'));
    identity.name = u"Device %1"_s.arg(i);
    identity.configHash = i % 3 == 0 ? QString() : u"hash-%1"_s.arg(i % 7);
    identity.address = u"10.1.%1.%2"_s.arg(i / 250).arg(i % 250 + 1);
    identity.publicKey = QByteArray(294, char('A' + i % 26));
    identity.lastSeen = seen;
    return identity;
}

struct Figures
{
    double longestRunningMs = 0;
    double longestWallMs = 0;
    double cpuInReportsUs = 0; // per report, in the report calls themselves
    double cpuPerReportUs = 0; // per report, with what the view does afterwards (paint, layout)
};

// Delivers the reports as they arrive (report i at i/count of the spread; each turn of the loop
// takes those due by then, as the configuration port would), then runs the search end (stale rows
// removed, Expander choices refilled) and lets the loop settle. Without a table it only idles the
// same way, which is what the CPU figures leave out.
struct Cpu
{
    qint64 inReportsNs = 0;
    qint64 totalNs = 0;
};

Cpu deliverCpuNs(DeviceTableModel *table, const QList<DeviceIdentity> &reports, qint64 startMs,
                 StallWatch &watch)
{
    QElapsedTimer clock;
    QEventLoop loop;
    QTimer driver;
    driver.setTimerType(Qt::PreciseTimer);
    driver.setInterval(1);
    qsizetype next = 0;
    Cpu cpu;
    const qint64 cpuBefore = threadCpuNs();
    QObject::connect(&driver, &QTimer::timeout, &loop, [&] {
        const qint64 due = clock.elapsed() * reports.size() / arrivalSpreadMs + 1;
        const qint64 handlerStart = threadCpuNs();
        for (; next < reports.size() && next < due; ++next) {
            if (table)
                table->applyReport(reports.at(next));
        }
        if (next == reports.size()) {
            driver.stop();
            if (table) {
                table->removeRowsReportedBefore(startMs);
                table->refreshExpanderTargets();
            }
            QTimer::singleShot(100, &loop, &QEventLoop::quit);
        }
        cpu.inReportsNs += threadCpuNs() - handlerStart;
    });
    clock.start();
    driver.start();
    watch.tick();
    loop.exec();
    cpu.totalNs = threadCpuNs() - cpuBefore;
    return cpu;
}

Figures deliver(DeviceTableModel &table, const QList<DeviceIdentity> &reports, qint64 startMs)
{
    StallWatch idleWatch;
    const Cpu idle = deliverCpuNs(nullptr, reports, startMs, idleWatch);
    StallWatch watch;
    const Cpu busy = deliverCpuNs(&table, reports, startMs, watch);
    Figures figures;
    const double count = double(reports.size());
    figures.cpuInReportsUs = double(busy.inReportsNs - idle.inReportsNs) / 1e3 / count;
    figures.cpuPerReportUs
            = double(std::max(busy.totalNs - idle.totalNs, busy.inReportsNs - idle.inReportsNs))
            / 1e3 / count;
    figures.longestRunningMs = watch.longestRunningMs();
    figures.longestWallMs = watch.longestWallMs();
    return figures;
}

// One keystroke in the filter field each turn: a text that shows a tenth of the rows, one that
// shows none, and the empty text that shows them all again. The longest stall of the three.
double filterStallMs(DevicesPage &page)
{
    auto *filter = page.findChild<QLineEdit *>(u"filterEdit"_s);
    if (!filter)
        return 1e9; // no filter field: the goal is not met
    StallWatch watch;
    QEventLoop loop;
    const QStringList texts{u"device 1"_s, u"nothing like it"_s, QString()};
    qsizetype next = 0;
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, &loop, [&] {
        if (next == texts.size()) {
            loop.quit();
            return;
        }
        filter->setText(texts.at(next++));
    });
    driver.start();
    watch.tick();
    loop.exec();
    return watch.longestRunningMs();
}

struct Run
{
    Figures first;
    Figures second;
    double filterMs = 0;
};

// One search over an empty table, then a second over its rows: a tenth of the devices do not
// answer again and are removed at its end.
Run search(int devices, bool withPage)
{
    auto table = std::make_unique<DeviceTableModel>();
    std::unique_ptr<DevicesPage> page;
    if (withPage) {
        page = std::make_unique<DevicesPage>(*table);
        page->resize(1400, 900);
        page->show();
        QCoreApplication::processEvents();
    }
    QList<DeviceIdentity> reports;
    for (int i = 0; i < devices; ++i)
        reports.append(reportOf(i, 1000));
    Run run;
    run.first = deliver(*table, reports, 1000);
    // What is measured must be the program's path: every device a row, the page's table sorted.
    if (table->rowCount() != devices
        || (withPage && table->sortColumn() != DeviceTable::TypeColumn))
        qFatal("the first search did not give a sorted row per device");
    reports.clear();
    for (int i = 0; i < devices; ++i) {
        if (i % 10 != 5)
            reports.append(reportOf(i, 2000));
    }
    run.second = deliver(*table, reports, 2000);
    if (table->rowCount() != reports.size())
        qFatal("the second search did not drop the devices that were gone");
    if (page)
        run.filterMs = filterStallMs(*page);
    return run;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerSettingsTypes();
    chooseDeviceTypeNames(u"en_US"_s);

    const QStringList arguments = app.arguments().mid(1);
    int rounds = 3;
    QList<int> sizes;
    for (int i = 0; i < arguments.size(); ++i) {
        const int value = arguments.at(i).toInt();
        if (i == 0 && arguments.size() > 1)
            rounds = std::max(1, value);
        else if (value > 0)
            sizes.append(value);
    }
    if (sizes.isEmpty())
        sizes = {1000, 5000};

    bool met = true;
    double worstStall = 0;
    for (int devices : std::as_const(sizes)) {
        QList<double> modelCpu[2], pageInReports[2], pageCpu[2], pageStall[2], pageWall[2],
                modelStall[2];
        QList<double> filterStall;
        for (int round = 0; round < rounds; ++round) {
            const Run model = search(devices, false);
            const Run page = search(devices, true);
            filterStall.append(page.filterMs);
            for (int phase = 0; phase < 2; ++phase) {
                const Figures &m = phase == 0 ? model.first : model.second;
                const Figures &p = phase == 0 ? page.first : page.second;
                modelCpu[phase].append(m.cpuInReportsUs);
                modelStall[phase].append(m.longestRunningMs);
                pageInReports[phase].append(p.cpuInReportsUs);
                pageCpu[phase].append(p.cpuPerReportUs);
                pageStall[phase].append(p.longestRunningMs);
                pageWall[phase].append(p.longestWallMs);
            }
        }
        for (int phase = 0; phase < 2; ++phase) {
            const double stall = median(pageStall[phase]);
            const double model = median(modelCpu[phase]);
            const double page = median(pageCpu[phase]);
            std::printf("%5d devices, %s search: longest stall %.1f ms running (%.1f ms wall), "
                        "model alone %.1f ms; CPU per report: model alone %.1f us, page %.1f us "
                        "in the reports and %.1f us with its painting (%.1fx)\n",
                        devices, phase == 0 ? "first " : "second", stall, median(pageWall[phase]),
                        median(modelStall[phase]), model, median(pageInReports[phase]), page,
                        model > 0 ? page / model : 0.0);
            worstStall = std::max(worstStall, stall);
            met = met && stall <= goalStallMs;
        }
        const double filter = median(filterStall);
        std::printf("%5d devices, filter typed: page longest stall %.1f ms running\n", devices,
                    filter);
        worstStall = std::max(worstStall, filter);
        met = met && filter <= goalStallMs;
    }
    std::printf("verdict: %s, the longest stall of the page is %.1f ms (goal <= %lld ms)\n",
                met ? "PASS" : "FAIL", worstStall, static_cast<long long>(goalStallMs));
    return met ? 0 : 1;
}
