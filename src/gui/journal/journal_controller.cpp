#include "gui/journal/journal_controller.h"

#include "core/journal/journal.h"

#include <QWidget>

JournalController::JournalController(const QString &journalFile, QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_defaultFile(journalFile.isEmpty() ? JournalFiles::perUser() : journalFile)
    , m_journal(new Journal(m_defaultFile, this))
{
    connect(m_journal, &Journal::writeFailed, this, &JournalController::statusMessage);
}

JournalController::~JournalController() = default;

void JournalController::setSiteFile(const QString &siteFile)
{
    m_journal->setPath(siteFile.isEmpty() ? m_defaultFile : JournalFiles::besideSite(siteFile));
}
