#include "core/platform/command_line.h"

#include "core/common/device_version.h"

#include <QDebug>

using namespace Qt::StringLiterals;

bool isVersionRequest(const QStringList &arguments)
{
    return arguments.size() == 2 && arguments.at(1) == u"-v"_s;
}

void writeVersionLines()
{
    qDebug() << "Version:" << configuratorVersion;
    qDebug() << "HalvionIp version:" << carriedSoftwareMajor;
}
