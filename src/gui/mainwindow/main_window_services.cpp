/*
 * Chooses, for the message service, the file dialogs and the run keys, between what the options
 * pass in and an object made and owned here. Passed-in objects are not owned, so they must outlive
 * this one.
 */
#include "gui/mainwindow/main_window_services.h"

#include "core/wire/run_keys_maker.h"
#include "gui/mainwindow/main_window_options.h"
#include "gui/widgets/box_message_service.h"
#include "gui/widgets/file_dialog_box.h"

MainWindowServices::MainWindowServices(const MainWindowOptions &options, QWidget *window)
{
    if (!options.messages)
        m_ownMessages = std::make_unique<BoxMessageService>(window);
    m_messages = options.messages ? options.messages : m_ownMessages.get();
    if (!options.files)
        m_ownFiles = std::make_unique<FileDialogBox>(window);
    m_files = options.files ? options.files : m_ownFiles.get();
    if (!options.keys) {
        // Made once the window has been painted, or after a second at the latest.
        m_ownKeys = std::make_unique<RunKeys>(RunKeys::pending());
        m_keysMaker = std::make_unique<RunKeysMaker>(*m_ownKeys, 1000);
    }
    m_keys = options.keys ? options.keys : m_ownKeys.get();
}

MainWindowServices::~MainWindowServices() = default;

void MainWindowServices::windowPainted()
{
    // There is no maker when the options brought keys. The queued call returns to the paint at
    // once, and Qt drops it if the maker is destroyed first.
    if (m_keysMaker && !m_keysMaker->isReady())
        QMetaObject::invokeMethod(m_keysMaker.get(), &RunKeysMaker::begin, Qt::QueuedConnection);
}
