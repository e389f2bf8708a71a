/*
 * Runs the journal view and the commissioning report behind one button's menu. A report is made in
 * two halves: makeReport asks for the path and gathers the inputs on the GUI thread, a pool task
 * calls writeReport, and the future watcher brings the result back to onReportWritten, which tells
 * errors and opens the PDF. A non-empty m_reportPath marks the time between the halves and keeps a
 * second report from starting.
 */
#include "gui/journal/journal_controller.h"

#include "core/common/document_viewer.h"
#include "core/common/file_dialog_service.h"
#include "core/common/message_service.h"
#include "core/document/configuration_document.h"
#include "core/journal/journal.h"
#include "core/journal/journal_reader.h"
#include "core/report/commissioning_report.h"
#include "gui/journal/journal_dialog.h"
#include "gui/widgets/system_document_viewer.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QWidget>
#include <QtConcurrent>

using namespace Qt::StringLiterals;

// m_viewer reads m_ownViewer and m_journal reads m_defaultFile, so the class must keep declaring
// them in this order. A viewer passed in is not owned; a null one is replaced by a viewer owned
// here.
JournalController::JournalController(const QString &journalFile, const ReportSources &sources,
                                     MessageService &messages, FileDialogService &files,
                                     DocumentViewer *viewer, QWidget *window)
    : QObject(window)
    , m_sources(sources)
    , m_messages(messages)
    , m_files(files)
    , m_ownViewer(viewer ? nullptr : std::make_unique<SystemDocumentViewer>())
    , m_viewer(viewer ? viewer : m_ownViewer.get())
    , m_window(window)
    , m_defaultFile(journalFile.isEmpty() ? JournalFiles::perUser() : journalFile)
    , m_journal(new Journal(m_defaultFile, this))
{
    connect(m_journal, &Journal::writeFailed, this, &JournalController::statusMessage);
    connect(&m_reportWritten, &QFutureWatcher<Report>::finished, this,
            &JournalController::onReportWritten);
}

JournalController::~JournalController()
{
    // Goes first, as the view was built on the journal; after a close the pointer is null and
    // nothing is deleted.
    delete m_dialog;
    // The pool task uses m_journal, a child that ~QObject deletes after this body, so a running
    // report is waited for.
    m_reportWritten.waitForFinished();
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
    auto *menu = new QMenu(journalButton);
    menu->setObjectName(u"m_journalMenu"_s);
    QAction *view = menu->addAction(tr("Journal…"));
    view->setObjectName(u"m_journalAction"_s);
    connect(view, &QAction::triggered, this, &JournalController::openJournal);
    QAction *report = menu->addAction(tr("Report…"));
    report->setObjectName(u"m_reportAction"_s);
    connect(report, &QAction::triggered, this, &JournalController::makeReport);
    journalButton->setMenu(menu);
}

void JournalController::openJournal()
{
    if (!m_dialog) {
        m_dialog = new JournalDialog(*m_journal, m_files, m_messages, m_window);
        // Closing deletes the view and nulls the QPointer, so the next opening builds a fresh one
        // that reads the journal's path of that moment.
        m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

void JournalController::makeReport()
{
    if (isMakingReport())
        return;
    QString path = m_files.saveFileName(tr("Save report"), tr("PDF files (*.pdf)"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(u".pdf"_s, Qt::CaseInsensitive))
        path += u".pdf"_s;
    // isMakingReport() is true from here until onReportWritten takes the path.
    m_reportPath = path;
    // The rows and users as they are now; the journal is read, the alarm files digested and the
    // pages laid out and written on the pool.
    CommissioningReport::Inputs inputs;
    // The source may be unset until setSiteFileSource is called, and calling an empty
    // std::function throws.
    inputs.siteFile = m_sources.siteFile ? m_sources.siteFile() : QString();
    inputs.devices = CommissioningReport::devicesOf(m_sources.table);
    inputs.users = CommissioningReport::usersOf(m_sources.users);
    inputs.commonMessage = m_sources.common.message;
    inputs.journalFile = m_journal->path();
    const Journal::Stamp &stamp = m_journal->stamp();
    inputs.installer = stamp.user;
    inputs.computer = stamp.computer;
    inputs.program = stamp.program;
    inputs.made = QDateTime::currentDateTime();
    Q_EMIT statusMessage(tr("Writing the report…"));
    // The task holds its own path and inputs, so later edits to the table do not reach the report;
    // the journal is shared through a plain pointer.
    m_reportWritten.setFuture(
            QtConcurrent::run([path, journal = m_journal, inputs = std::move(inputs)]() mutable {
                // Every line appended so far is in the files read.
                journal->waitUntilWritten();
                return writeReport(path, std::move(inputs));
            }));
}

// Runs on a pool thread, so it shows nothing itself and returns errors in the Report. A journal
// read error does not stop the PDF from being attempted.
JournalController::Report JournalController::writeReport(const QString &path,
                                                         CommissioningReport::Inputs inputs)
{
    Report report;
    inputs.journal = JournalReader::read(inputs.journalFile);
    report.journalError = inputs.journal.error;
    report.written = ReportPdf::write(path, CommissioningReport::pieces(inputs),
                                      CommissioningReport::tr("Commissioning report"),
                                      CommissioningReport::pageHeader(inputs),
                                      &CommissioningReport::pageFooter);
    return report;
}

void JournalController::onReportWritten()
{
    const Report report = m_reportWritten.result();
    const ReportPdf::Written &written = report.written;
    // Cleared before the message boxes and signals below, so that a slot of reportMade can already
    // start the next report.
    const QString path = std::exchange(m_reportPath, QString());
    // The report was made without the journal's lines it could not read: said, not hidden.
    if (!report.journalError.isEmpty())
        m_messages.warning(tr("Warning"), report.journalError);
    if (!written.error.isEmpty()) {
        Q_EMIT statusMessage(QString());
        m_messages.show(MessageService::Icon::Critical, tr("Error"), written.error,
                        {MessageService::Button::Ok});
        Q_EMIT reportMade(QString(), 0);
        return;
    }
    Q_EMIT statusMessage(tr("Report written to %1 (%n page(s))", nullptr, written.pages)
                                 .arg(QDir::toNativeSeparators(path)));
    // The PDF is written even if no viewer starts, so this stays a warning and reportMade still
    // carries the path.
    if (!m_viewer->open(path))
        m_messages.warning(
                tr("Warning"),
                tr("No viewer could be started for %1.").arg(QDir::toNativeSeparators(path)));
    Q_EMIT reportMade(path, written.pages);
}
