#pragma once

#include "core/common/file_dialog_service.h"

#include <QPointer>
#include <QWidget>

// The file choices of the windows: the toolkit's file dialogs over a parent widget.
class FileDialogBox final : public FileDialogService
{
public:
    explicit FileDialogBox(QWidget *parent)
        : m_parent(parent)
    { }
    QString saveFileName(const QString &title, const QString &filter) override;
    QString saveFileNameFrom(const QString &title, const QString &filter,
                             const QString &startPath) override;
    QString existingFolder(const QString &title) override;
    QString openFileName(const QString &title, const QString &directory,
                         const QString &filter) override;

private:
    QPointer<QWidget> m_parent;
};
