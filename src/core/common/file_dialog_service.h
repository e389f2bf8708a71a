#pragma once

#include <QString>

// File choices go through this interface: the widgets implement it with file dialogs, tests
// with a scripted answer.
class FileDialogService
{
public:
    virtual ~FileDialogService() = default;
    // The chosen file name, or empty when the user cancelled.
    virtual QString saveFileName(const QString &title, const QString &filter) = 0;
    // As saveFileName, the dialog starting at `startPath` (a file or folder). A service that
    // does not start anywhere asks as saveFileName does.
    virtual QString saveFileNameFrom(const QString &title, const QString &filter,
                                     const QString &startPath)
    {
        Q_UNUSED(startPath);
        return saveFileName(title, filter);
    }
    // An existing folder, starting in the current one; empty when the user cancelled. A service
    // without folder choice answers as if cancelled.
    virtual QString existingFolder(const QString &title)
    {
        Q_UNUSED(title);
        return {};
    }
    // An existing file to open, the dialog starting in `directory`; empty when cancelled. A
    // service without file choice answers as if cancelled.
    virtual QString openFileName(const QString &title, const QString &directory,
                                 const QString &filter)
    {
        Q_UNUSED(title);
        Q_UNUSED(directory);
        Q_UNUSED(filter);
        return {};
    }
};
