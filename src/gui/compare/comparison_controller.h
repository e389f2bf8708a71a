#pragma once

#include "core/compare/comparison_outcome.h"
#include "core/document/document_writer.h"
#include "gui/compare/comparison_dialog.h"

#include <QObject>
#include <QPointer>

class ComparisonRun;
class FileDialogService;
class MessageService;
class OperationEngine;
class QWidget;
class UsersModel;

// "Compare with devices": reads every device of the work list back through the window's
// operation engine (whose progress dialog shows the read-back, with its Cancel), then shows the
// comparison; saves it as text or CSV, and asks the window to copy the configuration to the
// devices that differ.
class ComparisonController final : public QObject
{
    Q_OBJECT

public:
    ComparisonController(OperationEngine &engine, MessageService &messages,
                         FileDialogService &files, QWidget *window);
    ~ComparisonController() override;

    // `outside`: devices judged without a read (found, but not in the open site).
    void compare(const DocumentSources &sources, const UsersModel &users,
                 const QList<Comparison::Device> &outside);
    bool isRunning() const;
    // The last comparison made (empty before the first).
    const ComparisonOutcome &lastOutcome() const { return m_last; }
    // The dialog while it is open.
    ComparisonDialog *dialog() const { return m_dialog; }

    // Writes the comparison to the file: CSV for a name ending in .csv, text otherwise. Empty
    // when written, else why not.
    static QString writeFile(const QString &path, const ComparisonOutcome &outcome);

Q_SIGNALS:
    // A comparison ended; its dialog is open.
    void compared(const ComparisonOutcome &outcome);
    // "Copy config" to the devices with these MAC addresses only.
    void uploadRequested(const QStringList &macs);

private:
    void showOutcome(const ComparisonOutcome &outcome);
    void save();

    OperationEngine &m_engine;
    MessageService &m_messages;
    FileDialogService &m_files;
    QWidget *m_window;
    ComparisonRun *m_run;
    QPointer<ComparisonDialog> m_dialog;
    ComparisonOutcome m_last;
};
