#pragma once

#include <QDateTime>
#include <QString>

// Leaves a dump file behind when the process dies from a fatal fault, for later analysis.
// The settings are process-wide; install() hands them to the platform's dump writer.
namespace CrashHandler {

// Stored unchanged; an empty name falls back to the application's or the executable's name.
void setApplicationName(const QString &name);
QString applicationName();

// Optional; native separators are stored as "/".
void setDumpFolder(const QString &folder);
// The set folder, else "crash" in the per-user application data folder, else beside the executable.
QString dumpFolder();

// The application name with its fallbacks and spaces made underscores: the "%1" of the file name.
QString dumpNamePrefix();
// "%1_%2.dmp", %2 the local time formatted yyyyMMdd_HHmmss_zzz.
QString dumpFileName(const QDateTime &localTime);

// Registers the handler for the fatal signals of the process. False when the platform refused.
bool install();

} // namespace CrashHandler
