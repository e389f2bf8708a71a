#include "gui/archiver/archiver_controller.h"

#include "core/extract/archive_password.h"
#include "gui/archiver/extract_software_window.h"

#include <QWidget>

ArchiverController::ArchiverController(MessageService *messages, FileDialogService *files,
                                       QWidget *window)
    : QObject(window)
    , m_messages(messages)
    , m_files(files)
    , m_window(window)
{ }

void ArchiverController::openWindow()
{
    // Made afresh each time, so the hidden button and the click count start again.
    ExtractSoftwareWindow window(ArchivePassword::carriedVerifier(), m_messages, m_files, m_window);
    window.exec();
}
