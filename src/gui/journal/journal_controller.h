#pragma once

#include "core/report/commissioning_report.h"
#include "core/report/report_pdf.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class DeviceTableModel;
class DocumentViewer;
class FileDialogService;
class Journal;
class JournalDialog;
class MessageService;
class QPushButton;
class QWidget;
class UsersModel;
struct CommonMessageState;

// The window's journal: the one of the open site (beside its file), else this user's; the
// journal view and the commissioning report are opened from here.
class JournalController final : public QObject
{
    Q_OBJECT

public:
    // What the report is made of besides the journal: the window's devices, users and common
    // message, and the site file open (empty: none).
    struct ReportSources
    {
        const DeviceTableModel &table;
        const UsersModel &users;
        const CommonMessageState &common;
        std::function<QString()> siteFile;
    };

    // `journalFile`: the journal while no site file is open (empty: this user's); `viewer`: what
    // shows a report made (null: the system's viewer).
    JournalController(const QString &journalFile, const ReportSources &sources,
                      MessageService &messages, FileDialogService &files, DocumentViewer *viewer,
                      QWidget *window);
    ~JournalController() override;

    Journal &journal() const { return *m_journal; }
    // The site file now open (empty: none): the journal beside it is written from now on.
    void setSiteFile(const QString &siteFile);
    // Where the report learns the site file open (made after this controller).
    void setSiteFileSource(std::function<QString()> siteFile)
    {
        m_sources.siteFile = std::move(siteFile);
    }

    // The window's "Journal" button: its menu opens the view and makes the report.
    void attach(QPushButton *journalButton);
    // The journal view (one at a time; a second opening raises it).
    void openJournal();
    JournalDialog *journalDialog() const;
    // "Report…": asks for the file, writes the report (the journal read and the PDF laid out on
    // the pool, from copies of the rows and users), then opens it in the viewer.
    void makeReport();
    bool isMakingReport() const { return !m_reportPath.isEmpty(); }

Q_SIGNALS:
    // What the status bar tells (the journal could not be written, the report was written).
    void statusMessage(const QString &text);
    // The report was written (or failed: empty path).
    void reportMade(const QString &path, int pages);

private:
    struct Report
    {
        ReportPdf::Written written;
        QString journalError; // the journal could not be read (in part)
    };
    static Report writeReport(const QString &path, CommissioningReport::Inputs inputs);
    void onReportWritten();

    ReportSources m_sources;
    MessageService &m_messages;
    FileDialogService &m_files;
    std::unique_ptr<DocumentViewer> m_ownViewer;
    DocumentViewer *m_viewer;
    QWidget *m_window;
    QString m_defaultFile;
    Journal *m_journal;
    QPointer<JournalDialog> m_dialog;
    QString m_reportPath; // of the report being made
    QFutureWatcher<Report> m_reportWritten;
};
