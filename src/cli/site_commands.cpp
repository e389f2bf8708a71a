// The commands that read a site file without any device: what a script needs to inspect a site.
#include "cli/cli_options.h"
#include "cli/commands.h"
#include "cli/console_output.h"

#include "core/devices/device_table_model.h"
#include "core/model/users_model.h"
#include "core/site/site_description.h"
#include "core/site/site_file.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

class SiteCommandTexts
{
    Q_DECLARE_TR_FUNCTIONS(SiteCommands)
};

int show(const QCommandLineParser &parser, ConsoleMessages &)
{
    const QString path = CliOptions::requireValue(parser, u"config"_s);
    DeviceTableModel table;
    UsersModel users;
    CommonMessageState common;
    const SiteFile::Opened site = SiteFile::open(path, table, users, common);
    if (!site.opened)
        throw EarlyExit{site.error};
    if (const QString files = SiteFile::filesText(site.files); !files.isEmpty())
        ConsoleOutput::message(files);
    for (const QJsonObject &line : SiteDescription::devices(table))
        ConsoleOutput::result(line);
    ConsoleOutput::result(SiteDescription::site(QFileInfo(path).absoluteFilePath(), table, users,
                                                common, site.configPassword));
    return ExitSucceeded;
}

} // namespace

QList<CliCommand> siteCommands()
{
    return {
            {u"show"_s,
             SiteCommandTexts::tr("Prints the site of a configuration file without any device: "
                                  "one line per device with its settings by name, then one for "
                                  "the site (users, common message, configuration password)."),
             false,
             {{u"config"_s, SiteCommandTexts::tr("The configuration file."), u"FILE"_s}},
             show},
    };
}
