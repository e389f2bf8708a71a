#include "gui/widgets/file_dialog_box.h"

#include <QFileDialog>

QString FileDialogBox::saveFileName(const QString &title, const QString &filter)
{
    return QFileDialog::getSaveFileName(m_parent, title, QString(), filter);
}
