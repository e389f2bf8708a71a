#include "cli/site_checks.h"

#include "cli/cli_options.h"
#include "cli/console_output.h"
#include "cli/device_session.h"

#include "core/devices/device_table_model.h"
#include "core/document/document_reader.h"
#include "core/model/users_model.h"

#include <QHostAddress>

using namespace Qt::StringLiterals;

namespace SiteChecks {

void checkBeforeContact(const QString &configPath)
{
    DeviceTableModel scratch;
    UsersModel scratchUsers;
    CommonMessageState scratchCommon;
    const SiteFile::Opened checked
            = SiteFile::open(configPath, scratch, scratchUsers, scratchCommon);
    if (!checked.opened)
        throw EarlyExit{checked.error};
    ParsedConfiguration parsed;
    readSiteFile(configPath, parsed, {QHostAddress(QHostAddress::LocalHost)});
    if (const QString duplicate = ConfigurationDocument::duplicateMac(parsed); !duplicate.isEmpty())
        throw EarlyExit{configPath + u": "_s + duplicate};
}

SiteFile::Opened openOver(DeviceSession &session, const QString &configPath,
                          CommonMessageState &common)
{
    SiteFile::Opened site = SiteFile::open(configPath, session.table(), session.users(), common);
    if (!site.opened)
        throw EarlyExit{site.error};
    if (const QString files = SiteFile::filesText(site.files); !files.isEmpty())
        ConsoleOutput::message(files);
    return site;
}

} // namespace SiteChecks
