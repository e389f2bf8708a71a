#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>

class ConsoleMessages;

// halvion-cli compare --config FILE: what each device holds against what the file would send it,
// one JSON line per device (its state and its differences); exit status 0 when every device
// matches, 1 otherwise, 2 when the file cannot be read.
int compareCommand(const QCommandLineParser &parser, ConsoleMessages &messages);
QList<QCommandLineOption> compareOptions();
