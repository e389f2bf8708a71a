#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>

#include <functional>

class ConsoleMessages;

// One command of the command-line program: its name, what `--help` says of it, its own options
// and what it does. `run` returns the exit status (see ExitStatus).
struct CliCommand
{
    QString name;
    QString summary;
    bool talksToDevices = false; // takes the target options
    QList<QCommandLineOption> options;
    std::function<int(const QCommandLineParser &parser, ConsoleMessages &messages)> run;
};

// The commands that act on the devices of the installation.
QList<CliCommand> deviceCommands();
// The commands that read a site file without any device.
QList<CliCommand> siteCommands();
// The commissioning report of a site, from its file and its journal.
QList<CliCommand> reportCommands();
// The commands that talk to other servers (the ISS camera list, the voice repository) and the
// address sweep.
QList<CliCommand> serviceCommands();
