#pragma once

#include <QString>

// Files the program made are shown to the user through this interface: the window opens them in
// the system's viewer, tests record what was asked.
class DocumentViewer
{
public:
    virtual ~DocumentViewer() = default;
    // False when no viewer could be started for the file.
    virtual bool open(const QString &path) = 0;
};
