#pragma once

#include "core/journal/journal_reader.h"

#include <QDialog>
#include <QFutureWatcher>

#include <memory>

class FileDialogService;
class Journal;
class JournalFilterModel;
class JournalTableModel;
class MessageService;

namespace Ui {
class JournalDialog;
}

// The journal view: every line of the window's journal (its older files too), filtered by
// device, operation and failures, lines appended while it is open added as they come, and the
// lines shown exported as CSV. The files are read on a thread of their own.
class JournalDialog final : public QDialog
{
    Q_OBJECT

public:
    JournalDialog(Journal &journal, FileDialogService &files, MessageService &messages,
                  QWidget *parent = nullptr);
    ~JournalDialog() override;

    JournalTableModel &model() const { return *m_model; }
    JournalFilterModel &filter() const { return *m_filter; }
    // The files are still being read (their lines are not listed yet).
    bool isReading() const { return !m_loaded; }
    // Asks for a file and writes the lines shown to it; the file written, or empty.
    QString exportCsv();

private:
    void onRead();
    void onAppended(const JournalEntry &entry);
    void showSummary();

    std::unique_ptr<Ui::JournalDialog> m_ui;
    FileDialogService &m_files;
    MessageService &m_messages;
    JournalTableModel *m_model;
    JournalFilterModel *m_filter;
    QFutureWatcher<JournalReading> m_reading;
    JournalReading m_read; // what the files held (without their entries, which the model has)
    QList<JournalEntry> m_appendedWhileReading;
    bool m_loaded = false;
};
