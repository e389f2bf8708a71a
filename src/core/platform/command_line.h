#pragma once

#include <QStringList>

// The program looks only at a command line with exactly one argument: "-v" asks for the versions.
bool isVersionRequest(const QStringList &arguments);
// The two version lines, written to the diagnostic log.
void writeVersionLines();

inline constexpr int configuratorVersion = 3;
