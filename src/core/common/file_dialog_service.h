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
};
