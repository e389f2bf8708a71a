#pragma once

#include <memory>

class FileDialogService;
class MessageService;
class QWidget;
class RunKeys;
class RunKeysMaker;
struct MainWindowOptions;

// What the window asks the user through and talks to devices with: the services its options
// name (tests script them), else message boxes and file dialogs over the window and this run's
// own keys, made on a thread of their own once the window has been painted.
class MainWindowServices
{
public:
    MainWindowServices(const MainWindowOptions &options, QWidget *window);
    ~MainWindowServices();
    MainWindowServices(const MainWindowServices &) = delete;
    MainWindowServices &operator=(const MainWindowServices &) = delete;

    MessageService &messages() const { return *m_messages; }
    FileDialogService &files() const { return *m_files; }
    const RunKeys &keys() const { return *m_keys; }

    // The window was painted: the key pair (a second or more of work) is made now, from the
    // event loop, so the paint reaches the screen first.
    void windowPainted();

private:
    std::unique_ptr<MessageService> m_ownMessages;
    std::unique_ptr<FileDialogService> m_ownFiles;
    std::unique_ptr<RunKeys> m_ownKeys;
    std::unique_ptr<RunKeysMaker> m_keysMaker; // ends before the keys it fills
    MessageService *m_messages;
    FileDialogService *m_files;
    const RunKeys *m_keys;
};
