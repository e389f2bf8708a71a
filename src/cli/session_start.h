#pragma once

#include "cli/device_session.h"

#include <QCommandLineParser>

#include <memory>

class ConsoleMessages;

// The first step of every device command: read the targets of the command line, open a session
// and search, then, when asked, exchange keys with every device found (its failures are told).
// Throws EarlyExit for targets that cannot be used, a session that cannot listen, and a search
// that no device answered.
std::unique_ptr<DeviceSession> startSession(const QCommandLineParser &parser,
                                            ConsoleMessages &messages, bool exchangeKeys);
