/*
 * Hands a local file to the desktop's default program.
 */
#include "gui/widgets/system_document_viewer.h"

#include <QDesktopServices>
#include <QUrl>

bool SystemDocumentViewer::open(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
