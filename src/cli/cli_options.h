#pragma once

#include "cli/device_session.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QList>
#include <QString>

#include <optional>

// Exit statuses of the command-line program.
enum ExitStatus { ExitSucceeded = 0, ExitDeviceFailed = 1, ExitUsage = 2 };

// Reading the command line: the options every device command shares and the values every command
// checks before anything is sent. A bad value is a usage error with its message.
class CliOptions
{
    Q_DECLARE_TR_FUNCTIONS(CliOptions)

public:
    // The options of the commands that talk to devices.
    static QList<QCommandLineOption> targetOptions();
    // The targets the options name; nothing (with *error) when they are not usable.
    static std::optional<DeviceTargets> readTargets(const QCommandLineParser &parser, QString *error);

    // A whole number within bounds; nothing (with *error naming the option) otherwise.
    static std::optional<int> readNumber(const QCommandLineParser &parser, const QString &name, int minimum,
                                         int maximum, QString *error);
    // A password: the option's value, else the environment variable's. Options show in the
    // process list to every user of the computer; the environment does not.
    static QString secret(const QCommandLineParser &parser, const QString &name, const char *environmentVariable);
    // The option's value, which must be given; nothing (with *error) when it is missing or empty.
    static std::optional<QString> requireValue(const QCommandLineParser &parser, const QString &name,
                                               QString *error);
};
