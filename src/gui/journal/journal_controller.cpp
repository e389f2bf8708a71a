#include "gui/journal/journal_controller.h"

#include "core/journal/journal.h"
#include "gui/journal/journal_dialog.h"

#include <QPushButton>
#include <QWidget>

JournalController::JournalController(const QString &journalFile, MessageService &messages,
                                     FileDialogService &files, QWidget *window)
    : QObject(window)
    , m_messages(messages)
    , m_files(files)
    , m_window(window)
    , m_defaultFile(journalFile.isEmpty() ? JournalFiles::perUser() : journalFile)
    , m_journal(new Journal(m_defaultFile, this))
{
    connect(m_journal, &Journal::writeFailed, this, &JournalController::statusMessage);
}

JournalController::~JournalController()
{
    delete m_dialog;
}

void JournalController::setSiteFile(const QString &siteFile)
{
    m_journal->setPath(siteFile.isEmpty() ? m_defaultFile : JournalFiles::besideSite(siteFile));
}

JournalDialog *JournalController::journalDialog() const
{
    return m_dialog;
}

void JournalController::attach(QPushButton *journalButton)
{
    connect(journalButton, &QPushButton::clicked, this, &JournalController::openJournal);
}

void JournalController::openJournal()
{
    if (!m_dialog) {
        m_dialog = new JournalDialog(*m_journal, m_files, m_messages, m_window);
        m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}
