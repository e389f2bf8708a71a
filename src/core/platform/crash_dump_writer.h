#pragma once

#include <QString>

// The platform part of the crash handler: catches the fatal faults of the process and writes a
// dump file named "<prefix>_<local time>.dmp" into the prepared folder, then ends the process.
namespace CrashDumpWriter {

// Copies the folder and the name prefix into storage the fault handler can use safely.
void prepare(const QString &folder, const QString &namePrefix);
bool install();

} // namespace CrashDumpWriter
