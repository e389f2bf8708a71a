#pragma once

#include "cli/device_session.h"

#include <QCommandLineParser>

#include <memory>

class ConsoleMessages;

// Whether a stop signal stops the session's run (the commands that tell every device's line
// however the run ends); otherwise the signals end the program as they always do.
enum class Stoppable { No, Yes };

// The first step of every device command: read the targets of the command line, open a session
// and search, then, when asked, exchange keys with every device found (its failures are told).
// Throws EarlyExit for targets that cannot be used, a session that cannot listen, and a search
// that no device answered.
std::unique_ptr<DeviceSession> startSession(const QCommandLineParser &parser,
                                            ConsoleMessages &messages, bool exchangeKeys,
                                            Stoppable stoppable = Stoppable::No);
