// The commissioning report of a site of 1000 and 5000 devices of every kind (module inputs
// playing alarm files, a journal of a search, an upload, a comparison and a measurement of each
// amplifier), made as the window and the command line make it: the journal read, the report
// composed, its pages laid out and written to a PDF. The baseline, in the same run and round by
// round, is Qt's own printing of the same report's rich text as one document
// (QTextDocument::print to a QPdfWriter), which breaks a table row over two pages where the report
// keeps it whole and repeats no table header.
// Goal: the report <= 2x the baseline at every size; the exit status follows the verdict.
//   ./build/bin/bench_report [devices...]        (default: 1000 5000)
#include "bench_fleet.h"
#include "core/devices/device_table_model.h"
#include "core/journal/journal_reader.h"
#include "core/journal/journal_writer.h"
#include "core/model/device_settings.h"
#include "core/model/users_model.h"
#include "core/report/commissioning_report.h"
#include "core/report/report_pdf.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;
using BenchFleet::everyKind;
using BenchFleet::macOf;
using Enums::DeviceType;
using JournalTerms::Operation;
using JournalTerms::Result;

namespace {

// Has to be at least 1, because median() reads an element of the timings; an odd count makes the
// median a time that was really measured.
constexpr int rounds = 3;
constexpr double goal = 2.0;

DeviceRecord deviceOf(int i, const QStringList &alarmFiles)
{
    DeviceRecord record;
    record.kind = everyKind.at(i % everyKind.size());
    record.address = u"10.%1.%2.%3"_s.arg(i / 65536).arg(i / 256 % 256).arg(i % 256);
    record.mac = macOf(i);
    record.serial = u"SN%1"_s.arg(i, 6, 10, QChar(u'0'));
    record.name = u"Device %1"_s.arg(i);
    record.version = u"85"_s;
    // The hexadecimal hash is repeated because one copy is at most 16 digits on a 64-bit build;
    // four copies are then cut to 32 characters.
    record.configHash = QString::number(qHash(record.mac), 16).repeated(4).left(32);
    record.lastReport = 1;
    const DeviceType kind = record.kind;
    if (kind == DeviceType::Desk || kind == DeviceType::Evac || kind == DeviceType::Outpost
        || kind == DeviceType::Expander) {
        ModuleSettings &module = record.settingsFor<ModuleSettings>();
        module.inputs.resize(inputCountOf(kind));
        // Even inputs speak a text and odd ones play a file, with i shifting the choice so that
        // neighbouring devices use different files. With eight files, device 5 gets file 6 on
        // input 1 and wraps round to file 0 on input 3.
        for (int input = 0; input < module.inputs.size(); ++input)
            module.inputs[input].message = input % 2 == 0
                    ? AlarmMessage{ReactionType::Text, u"Leave by exit %1"_s.arg(i), false}
                    : AlarmMessage{ReactionType::File,
                                   alarmFiles.at((i + input) % alarmFiles.size()), false};
    }
    return record;
}

// The minute sets both the time and the run name, so it must lie in 0 to 59 for a valid time.
// Lines given the same minute share one run, which makes one operation over the whole fleet read
// as a single run.
JournalEntry lineOf(const DeviceRecord &record, Operation operation, int minute)
{
    JournalEntry entry;
    entry.time = QDateTime(QDate(2026, 3, 14), QTime(9, minute), Qt::UTC);
    entry.user = u"installer"_s;
    entry.computer = u"laptop"_s;
    entry.program = u"3.0"_s;
    entry.run = u"run-%1"_s.arg(minute);
    entry.operation = operation;
    entry.device = JournalDevice::of(record);
    entry.hashBefore = record.configHash;
    entry.hashAfter = record.configHash;
    entry.result = Result::Ok;
    if (operation == Operation::LineMeasurement)
        entry.details = {{u"lines"_s, u"sound"_s}, {u"channelMask"_s, 3}};
    return entry;
}

double elapsedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Takes the list by value, so sorting leaves the caller's order alone. The list must not be empty;
// {410, 395, 520} sorts to 395, 410, 520 and gives 410, so one slow round does not move the
// figure.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Times are medians in milliseconds; pages and pdfBytes describe the report's PDF from the last
// round, not the baseline's.
struct Figures
{
    double baseline = 0, report = 0;
    int pages = 0;
    qint64 journalBytes = 0, pdfBytes = 0;
};

// Prepares the fleet and its journal untimed, then times both ways of printing. Every size uses
// the same file names in the folder, and opening them for writing truncates what the previous size
// left.
Figures measure(int devices, const QTemporaryDir &folder)
{
    QStringList alarmFiles;
    for (int file = 0; file < 8; ++file) {
        alarmFiles.append(folder.filePath(u"alarm-%1.mp3"_s.arg(file)));
        QFile out(alarmFiles.last());
        if (!out.open(QIODevice::WriteOnly))
            qFatal("no alarm file");
        out.write(QByteArray(256 * 1024, char('a' + file)));
    }
    DeviceTableModel table;
    UsersModel users;
    users.fillDefaultUsers(true);
    QByteArray journalBytes;
    for (int i = 0; i < devices; ++i) {
        const DeviceRecord record = deviceOf(i, alarmFiles);
        table.appendRecord(record);
        // The operation's numeric value serves as the minute, giving each of the three operations
        // its own time and run name. The journal is grouped by device, not ordered by time.
        for (const Operation operation :
             {Operation::Search, Operation::ConfigUpload, Operation::Comparison}) {
            journalBytes += lineOf(record, operation, int(operation)).toLine() + '\n';
        }
        if (isAmplifier(record.kind))
            journalBytes += lineOf(record, Operation::LineMeasurement, 30).toLine() + '\n';
    }
    const QString journal = folder.filePath(u"site.journal.jsonl"_s);
    QFile file(journal);
    if (!file.open(QIODevice::WriteOnly) || file.write(journalBytes) != journalBytes.size())
        qFatal("no journal");
    // Closing flushes what QFile still buffers; the journal is reopened by path below and could
    // otherwise be read incomplete.
    file.close();
    const QString site = folder.filePath(u"site.xml"_s);

    // Filled once outside the timers, so collecting devices and users counts towards neither
    // figure. The journal entries stay unset here, and each round reads them into its own copy.
    CommissioningReport::Inputs inputs;
    inputs.siteFile = site;
    inputs.devices = CommissioningReport::devicesOf(table);
    inputs.users = CommissioningReport::usersOf(users);
    inputs.journalFile = journal;
    inputs.installer = u"installer"_s;
    inputs.computer = u"laptop"_s;
    inputs.program = u"3.0"_s;
    inputs.made = QDateTime(QDate(2026, 3, 14), QTime(12, 0));

    Figures figures;
    figures.journalBytes = journalBytes.size();
    QList<double> baselineMs, reportMs;
    const QString out = folder.filePath(u"report.pdf"_s);
    const QString bare = folder.filePath(u"bare.pdf"_s);
    for (int round = 0; round < rounds; ++round) {
        // The baseline: the same rich text printed by Qt as it stands.
        CommissioningReport::Inputs read = inputs;
        // Reading the journal and composing the HTML happen before the baseline's timer starts.
        // The baseline therefore pays only for parsing the HTML, laying it out and printing, while
        // the report's time also includes reading and composing.
        read.journal = JournalReader::read(journal);
        QString html;
        for (const ReportPiece &piece : CommissioningReport::pieces(read))
            html += piece.html;
        baselineMs.append(elapsedMs([&] {
            QPdfWriter writer(bare);
            // Resolution and page layout are set before print() starts painting, so they hold from
            // the first page.
            writer.setResolution(300);
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                             QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
            QTextDocument document;
            document.setHtml(html);
            document.print(&writer);
        }));
        reportMs.append(elapsedMs([&] {
            // Starts from the inputs without journal entries, so the read on the next line is real
            // work inside the timed section in every round.
            CommissioningReport::Inputs made = inputs;
            made.journal = JournalReader::read(journal);
            const ReportPdf::Written written = ReportPdf::write(
                    out, CommissioningReport::pieces(made), u"Report"_s,
                    CommissioningReport::pageHeader(made), &CommissioningReport::pageFooter);
            // A failed write ends the program, so its time never enters the median.
            if (!written.error.isEmpty())
                qFatal("%s", qPrintable(written.error));
            figures.pages = written.pages;
        }));
    }
    figures.baseline = median(baselineMs);
    figures.report = median(reportMs);
    figures.pdfBytes = QFileInfo(out).size();
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    // Must run before QGuiApplication is constructed, which is when Qt picks its platform plugin.
    // Offscreen needs no display, and a platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    registerSettingsTypes();
    chooseDeviceTypeNames(u"en"_s);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.append(QString::fromLocal8Bit(argv[i]).toInt());
    if (sizes.isEmpty())
        sizes = {1000, 5000};
    // Shared by all sizes and removed with its contents when main returns.
    QTemporaryDir folder;
    if (!folder.isValid())
        qFatal("no folder");

    bool met = true;
    std::printf("%8s %12s %8s %10s %12s %12s %8s\n", "devices", "journal", "pages", "pdf",
                "Qt print", "report", "ratio");
    for (int devices : std::as_const(sizes)) {
        const Figures f = measure(devices, folder);
        // Compares the two medians, not the rounds pair by pair: 900 ms against 400 ms gives 2.25,
        // above the goal.
        const double ratio = f.report / f.baseline;
        // One size over the goal settles the verdict as FAIL, yet the remaining sizes are still
        // measured and printed.
        met = met && ratio <= goal;
        // Sizes are whole units of 1024 bytes, rounded down: 2047 bytes print as 1 kB.
        std::printf("%8d %9lld kB %8d %7lld kB %9.0f ms %9.0f ms %7.2fx\n", devices,
                    static_cast<long long>(f.journalBytes / 1024), f.pages,
                    static_cast<long long>(f.pdfBytes / 1024), f.baseline, f.report, ratio);
    }
    std::printf("%s: the report (journal read, composed, laid out, written) <= %.1fx Qt's own "
                "printing of its rich text\n",
                met ? "PASS" : "FAIL", goal);
    return met ? 0 : 1;
}
