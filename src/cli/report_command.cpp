// The commissioning report of a site from the command line: the site file and its journal, no
// devices.
#include "cli/cli_options.h"
#include "cli/commands.h"
#include "cli/console_output.h"

#include "core/devices/device_table_model.h"
#include "core/document/configuration_document.h"
#include "core/journal/journal.h"
#include "core/journal/journal_reader.h"
#include "core/model/users_model.h"
#include "core/report/commissioning_report.h"
#include "core/report/report_pdf.h"
#include "core/site/site_file.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

class ReportCommandTexts
{
    Q_DECLARE_TR_FUNCTIONS(ReportCommand)

public:
    static QString noJournal(const QString &path)
    {
        return tr("There is no journal %1.").arg(QDir::toNativeSeparators(path));
    }
    static QString noJournalBeside(const QString &path)
    {
        return tr("No journal beside the site (%1): the report names no operation.")
                .arg(QDir::toNativeSeparators(path));
    }
};

// Reads everything before it writes anything: the site file fills the table, the users and the
// common message, then the journal is read, and only then is the PDF made. A failure on the way
// leaves through EarlyExit, so the result line appears only for a report that was written.
int report(const QCommandLineParser &parser, ConsoleMessages &)
{
    const QString siteFile = CliOptions::requireValue(parser, u"config"_s);
    QString out = CliOptions::requireValue(parser, u"out"_s);
    // "plan" becomes "plan.pdf" and "plan.txt" becomes "plan.txt.pdf", while "plan.PDF" stays as
    // it is.
    if (!out.endsWith(u".pdf"_s, Qt::CaseInsensitive))
        out += u".pdf"_s;
    DeviceTableModel table;
    UsersModel users;
    CommonMessageState common;
    const SiteFile::Opened opened = SiteFile::open(siteFile, table, users, common);
    if (!opened.opened)
        throw EarlyExit{siteFile + u": "_s + opened.error};
    const bool journalGiven = parser.isSet(u"journal"_s);
    const QString journalFile = CliOptions::journalPath(parser);
    JournalReading journal = JournalReader::read(journalFile);
    if (!journal.error.isEmpty())
        throw EarlyExit{journal.error};
    // A missing journal is an error only when the user named it with --journal. The default one
    // may be absent, for a site without recorded operations: a message says so and the report is
    // still made.
    if (!journal.found) {
        if (journalGiven)
            throw EarlyExit{ReportCommandTexts::noJournal(journalFile)};
        ConsoleOutput::message(ReportCommandTexts::noJournalBeside(journalFile));
    }

    CommissioningReport::Inputs inputs;
    inputs.siteFile = QFileInfo(siteFile).absoluteFilePath();
    inputs.devices = CommissioningReport::devicesOf(table);
    inputs.users = CommissioningReport::usersOf(users);
    inputs.commonMessage = common.message;
    inputs.journalFile = QFileInfo(journalFile).absoluteFilePath();
    // The local journal is moved from here, so the line count in the result below has to come from
    // inputs.journal.
    inputs.journal = std::move(journal);
    // The stamp describes the user, computer and program making this report, not those found in
    // the journal's entries.
    const Journal::Stamp stamp = Journal::localStamp();
    inputs.installer = stamp.user;
    inputs.computer = stamp.computer;
    inputs.program = stamp.program;
    inputs.made = QDateTime::currentDateTime();
    // The header is worked out once from the inputs, whereas the footer is handed over as a
    // function for the writer to call.
    const ReportPdf::Written written = ReportPdf::write(
            out, CommissioningReport::pieces(inputs),
            CommissioningReport::tr("Commissioning report"),
            CommissioningReport::pageHeader(inputs), &CommissioningReport::pageFooter);
    if (!written.error.isEmpty())
        throw EarlyExit{written.error};
    ConsoleOutput::result({{u"file"_s, QFileInfo(out).absoluteFilePath()},
                           {u"pages"_s, written.pages},
                           {u"devices"_s, table.rowCount()},
                           {u"journalLines"_s, qint64(inputs.journal.entries.size())}});
    return ExitSucceeded;
}

} // namespace

// The false tells main() that the command talks to no devices, so the target options are not added
// to its parser. The name "report" is also compared in main() before the application object
// exists, to choose the graphical kind that fonts need; renaming the command means changing both
// places.
QList<CliCommand> reportCommands()
{
    return {
            {u"report"_s,
             ReportCommandTexts::tr("Writes the commissioning report of a site (PDF) from the site "
                                    "file and its journal; needs no device."),
             false,
             {{u"config"_s, ReportCommandTexts::tr("The site file."), u"FILE"_s},
              {u"out"_s, ReportCommandTexts::tr("The PDF file to write."), u"FILE"_s},
              {u"journal"_s,
               ReportCommandTexts::tr(
                       "The journal to report (default: the one beside the site file)."),
               u"FILE"_s}},
             report},
    };
}
