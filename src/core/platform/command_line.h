#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The program looks only at a command line with exactly one argument: "-v" asks for the versions.
bool isVersionRequest(const QStringList &arguments);
// The two version lines, written to the diagnostic log.
void writeVersionLines();

inline constexpr int configuratorVersion = 3;

// What a start was asked for. Everything here is decided before the application object exists,
// so that "-v" and "--help" work without a display.
struct CommandLine
{
    enum class Action { Run, ShowVersion, ShowHelp, Fail };
    Action action = Action::Run;
    // "--language CODE": the language of this run (and of the next ones); empty: as stored.
    QString language;
    // Why the command line was refused (Fail).
    QString error;
};

// "-v" alone asks for the versions; "--help" or "-h" anywhere for the options; "--language CODE"
// or "--language=CODE" chooses the language. Other arguments are ignored, as they always were.
CommandLine parseCommandLine(const QStringList &arguments);
// The options, for "--help".
QString commandLineHelp();

// Whether a window can be shown: on X11/Wayland systems a display must be named, unless a
// platform was chosen explicitly (QT_QPA_PLATFORM, e.g. "offscreen"). Empty when it can, else
// the reason in one line.
QString missingDisplayReason(const QProcessEnvironment &environment);
