#include "gui/app/media_backend.h"

#include <QByteArray>
#include <QtGlobal>

void chooseMediaBackend()
{
#ifdef Q_OS_LINUX
    // The GStreamer backend crashes while making a player when GStreamer's base plugins are not
    // installed; the FFmpeg backend needs only the libraries Qt Multimedia itself depends on.
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", QByteArrayLiteral("ffmpeg"));
#endif
}
