/*
 * Passes each request to the matching static QFileDialog call, which blocks until the user is done
 * and returns an empty string on cancel. The parent is held weakly, so once that widget is
 * destroyed the dialogs open without a parent.
 */
#include "gui/widgets/file_dialog_box.h"

#include <QDir>
#include <QFileDialog>

QString FileDialogBox::saveFileName(const QString &title, const QString &filter)
{
    // The empty start path leaves the choice of the first folder to the toolkit.
    return QFileDialog::getSaveFileName(m_parent, title, QString(), filter);
}

QString FileDialogBox::saveFileNameFrom(const QString &title, const QString &filter,
                                        const QString &startPath)
{
    return QFileDialog::getSaveFileName(m_parent, title, startPath, filter);
}

QString FileDialogBox::existingFolder(const QString &title)
{
    // Folders only, and a link is taken as the link the user chose, not where it leads.
    return QFileDialog::getExistingDirectory(m_parent, title, QDir::currentPath(),
                                             QFileDialog::ShowDirsOnly
                                                     | QFileDialog::DontResolveSymlinks);
}

QString FileDialogBox::openFileName(const QString &title, const QString &directory,
                                    const QString &filter)
{
    return QFileDialog::getOpenFileName(m_parent, title, directory, filter);
}
