#pragma once

#include <QObject>

class FileDialogService;
class MessageService;
class QWidget;

// The main window's "Archiver" button: opens the archiver as a modal dialog with the archive
// password verifier this build carries.
class ArchiverController final : public QObject
{
    Q_OBJECT

public:
    // `messages` and `files` (tests script them) default to boxes and dialogs over the archiver.
    ArchiverController(MessageService *messages, FileDialogService *files, QWidget *window);

    void openWindow();

private:
    MessageService *m_messages;
    FileDialogService *m_files;
    QWidget *m_window;
};
