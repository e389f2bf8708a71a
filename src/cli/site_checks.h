#pragma once

#include "core/document/configuration_document.h"
#include "core/site/site_file.h"

#include <QString>

class DeviceSession;

// The site file of a command that sends to the devices or compares with them.
namespace SiteChecks {

// Reads the file before any device is asked anything. Throws EarlyExit for a file that is no
// configuration, and for one naming a MAC twice: matched by MAC, one device would be taken for two.
void checkBeforeContact(const QString &configPath);

// Opens the file as the site over the session's table, as the window opens it: the devices found
// join its rows by MAC. Tells the site's files that are not here; throws EarlyExit when the file
// does not open.
SiteFile::Opened openOver(DeviceSession &session, const QString &configPath,
                          CommonMessageState &common);

} // namespace SiteChecks
