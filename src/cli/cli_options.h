#pragma once

#include "cli/device_session.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QList>
#include <QString>

// Exit statuses of the command-line program.
enum ExitStatus { ExitSucceeded = 0, ExitDeviceFailed = 1, ExitUsage = 2 };

// A command that ends before its work, with the message that says why: a command line that
// cannot be used (the option readers throw it before anything is sent), or no device to work on.
// The program tells the message and ends with the exit status.
struct EarlyExit
{
    QString message;
    int exitStatus = ExitUsage;
};

// Reading the command line: the options every device command shares and the values every command
// checks before anything is sent. A bad value throws EarlyExit.
class CliOptions
{
    Q_DECLARE_TR_FUNCTIONS(CliOptions)

public:
    // The options of the commands that talk to devices.
    static QList<QCommandLineOption> targetOptions();
    // --journal FILE, which every command that acts on devices takes.
    static QCommandLineOption journalOption();
    // The journal a command appends to: --journal, else the one beside the --config file, else
    // this user's.
    static QString journalPath(const QCommandLineParser &parser);
    // The targets the options name.
    static DeviceTargets readTargets(const QCommandLineParser &parser);

    // A whole number within bounds.
    static int readNumber(const QCommandLineParser &parser, const QString &name, int minimum,
                          int maximum);
    // A password: the option's value, else the environment variable's. Options show in the
    // process list to every user of the computer; the environment does not.
    static QString secret(const QCommandLineParser &parser, const QString &name,
                          const char *environmentVariable);
    // The option's value, which must be given and not empty.
    static QString requireValue(const QCommandLineParser &parser, const QString &name);
};
