#include "gui/app/window_icon.h"

#include <QImageReader>
#include <QPixmap>

using namespace Qt::StringLiterals;

QIcon configuratorWindowIcon()
{
    QImageReader reader(u":/Configurator64.png"_s, "png");
    reader.setAutoDetectImageFormat(false);
    return QIcon(QPixmap::fromImage(reader.read()));
}
