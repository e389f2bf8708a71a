#include "cli/compare_command.h"

#include "cli/cli_options.h"
#include "cli/comparison_step.h"
#include "cli/console_output.h"
#include "cli/session_start.h"
#include "cli/site_checks.h"

#include "core/compare/site_comparison.h"
#include "core/document/configuration_document.h"
#include "core/site/site_file.h"

using namespace Qt::StringLiterals;

namespace {

class CompareTexts
{
    Q_DECLARE_TR_FUNCTIONS(DeviceCommands)

public:
    static QString configOption() { return tr("The configuration file to compare with."); }
    static QString newPasswordOption()
    {
        return tr("The configuration password an upload would give the devices (or "
                  "$HALVION_NEW_PASSWORD).");
    }
};

} // namespace

QList<QCommandLineOption> compareOptions()
{
    return {{u"config"_s, CompareTexts::configOption(), u"FILE"_s},
            {u"new-password"_s, CompareTexts::newPasswordOption(), u"P"_s}};
}

int compareCommand(const QCommandLineParser &parser, ConsoleMessages &messages)
{
    const QString configPath = CliOptions::requireValue(parser, u"config"_s);
    // The file is read before any device is asked anything.
    SiteChecks::checkBeforeContact(configPath);
    const std::unique_ptr<DeviceSession> started
            = startSession(parser, messages, true, Stoppable::Yes);
    DeviceSession &session = *started;
    DeviceTableModel &table = session.table();

    // The file is the site, opened as upload opens it: the devices found join its rows by MAC;
    // its rows nobody answered for are not on the network, the devices it does not hold are not
    // in the site.
    CommonMessageState common;
    const SiteFile::Opened site = SiteChecks::openOver(session, configPath, common);

    const WorkList siteRows = buildWorkList(table, false, {});
    common.severalOutposts = common.severalOutposts || siteRows.severalOutposts;
    DocumentSources sources;
    sources.table = &table;
    sources.workList = siteRows;
    sources.commonMessage = common.message;
    sources.newConfigPassword
            = CliOptions::secret(parser, u"new-password"_s, "HALVION_NEW_PASSWORD");
    sources.confirmConfigPassword = sources.newConfigPassword;
    sources.heldConfigPassword = site.configPassword;
    const ComparisonOutcome outcome
            = compareWithDevices(session, sources, SiteComparison::outsideTheSite(table));
    for (const Comparison::Device &device : outcome.devices)
        ConsoleOutput::result(ComparisonOutcome::deviceJson(device));
    ConsoleOutput::message(outcome.summaryText());
    return outcome.allMatch() ? ExitSucceeded : ExitDeviceFailed;
}
