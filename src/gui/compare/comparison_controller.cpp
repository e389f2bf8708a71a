#include "gui/compare/comparison_controller.h"

#include "core/common/file_dialog_service.h"
#include "core/common/message_service.h"
#include "core/compare/comparison_run.h"
#include "core/operations/operation_engine.h"
#include "gui/compare/comparison_dialog.h"

#include <QDir>
#include <QSaveFile>
#include <QWidget>

using namespace Qt::StringLiterals;

ComparisonController::ComparisonController(OperationEngine &engine, MessageService &messages,
                                           FileDialogService &files, QWidget *window)
    : QObject(window)
    , m_engine(engine)
    , m_messages(messages)
    , m_files(files)
    , m_window(window)
    , m_run(new ComparisonRun(engine, this))
{
    connect(m_run, &ComparisonRun::finished, this, &ComparisonController::showOutcome);
}

ComparisonController::~ComparisonController()
{
    delete m_dialog.data();
}

bool ComparisonController::isRunning() const
{
    return m_run->isRunning();
}

void ComparisonController::compare(const DocumentSources &sources, const UsersModel &users,
                                   const QList<Comparison::Device> &outside)
{
    if (m_run->isRunning())
        return;
    delete m_dialog.data();
    if (m_run->start(sources, users, outside))
        return;
    const OperationEngine::Refusal &refusal = m_engine.refusal();
    if (!refusal.text.isEmpty())
        m_messages.show(refusal.critical ? MessageService::Icon::Critical
                                         : MessageService::Icon::Warning,
                        refusal.critical ? tr("Error") : tr("Warning"), refusal.text,
                        {MessageService::Button::Ok});
}

void ComparisonController::showOutcome(const ComparisonOutcome &outcome)
{
    m_last = outcome;
    auto *dialog = new ComparisonDialog(outcome, m_window);
    m_dialog = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &ComparisonDialog::saveRequested, this, &ComparisonController::save);
    connect(dialog, &ComparisonDialog::copyConfigRequested, this, [this, dialog](const auto &macs) {
        dialog->close();
        Q_EMIT uploadRequested(macs);
    });
    // Window-modal and not waited for: the window goes on while it is open.
    dialog->open();
    Q_EMIT compared(outcome);
}

QString ComparisonController::writeFile(const QString &path, const ComparisonOutcome &outcome)
{
    const bool csv = path.endsWith(u".csv"_s, Qt::CaseInsensitive);
    // A spreadsheet takes a CSV file as UTF-8 only when it starts with the byte order mark.
    const QByteArray bytes
            = csv ? QByteArray("\xEF\xBB\xBF") + outcome.csv().toUtf8() : outcome.text().toUtf8();
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return {};
    return tr("The comparison could not be saved to %1: %2")
            .arg(QDir::toNativeSeparators(path), file.errorString());
}

void ComparisonController::save()
{
    QString path = m_files.saveFileName(tr("Save comparison"),
                                        tr("Text files (*.txt);;CSV files (*.csv)"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(u".csv"_s, Qt::CaseInsensitive)
        && !path.endsWith(u".txt"_s, Qt::CaseInsensitive))
        path += u".txt"_s;
    if (const QString error = writeFile(path, m_last); !error.isEmpty())
        m_messages.show(MessageService::Icon::Critical, tr("Error"), error,
                        {MessageService::Button::Ok});
}
