#pragma once

#include <QIcon>

// The program's icon (":/Configurator64.png"), read as the PNG it is by Qt's own reader: asked
// to find the format, Qt loads every image format plugin on the system first, a millisecond or
// more of the start-up.
QIcon configuratorWindowIcon();
