#pragma once

#include "core/common/file_dialog_service.h"

#include <QStringList>

// A file dialog service for tests: records every question ("title | filter", and the starting
// folder of an open) and answers with the names it was given (empty: cancelled).
class ScriptedFiles final : public FileDialogService
{
public:
    QString saveFileName(const QString &title, const QString &filter) override
    {
        asked.append(title + QStringLiteral(" | ") + filter);
        return nextName;
    }

    QString openFileName(const QString &title, const QString &directory,
                         const QString &filter) override
    {
        asked.append(title + QStringLiteral(" | ") + filter);
        openedIn.append(directory);
        return nextOpenNames.isEmpty() ? QString() : nextOpenNames.takeFirst();
    }

    QString nextName;
    QStringList nextOpenNames;
    QStringList asked;
    QStringList openedIn;
};
