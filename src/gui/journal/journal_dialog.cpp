/*
 * Shows a journal's lines in a filtered table that keeps growing while the dialog is open. The
 * constructor starts the read on a pool thread; until onRead runs, onAppended parks new lines in
 * m_appendedWhileReading, and onRead then joins them to what was read, skipping duplicates.
 * m_loaded divides the two phases: before it, the summary keeps its reading text and the export
 * button is disabled; after it, new lines go straight into the model. Filter changes reach the
 * proxy model at once and refresh the summary.
 */
#include "gui/journal/journal_dialog.h"

#include "ui_journal_dialog.h"

#include "core/common/file_dialog_service.h"
#include "core/common/message_service.h"
#include "core/journal/journal.h"
#include "core/journal/journal_csv.h"
#include "core/journal/journal_table_model.h"

#include <QDir>
#include <QHeaderView>
#include <QMetaEnum>
#include <QtConcurrent>

using namespace Qt::StringLiterals;
using JournalTerms::Operation;

namespace {

// The same line read from the file and told by the journal.
bool sameLine(const JournalEntry &a, const JournalEntry &b)
{
    return a.time == b.time && a.run == b.run && a.operation == b.operation && a.device == b.device
            && a.result == b.result;
}

} // namespace

JournalDialog::JournalDialog(Journal &journal, FileDialogService &files, MessageService &messages,
                             QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::JournalDialog>())
    , m_files(files)
    , m_messages(messages)
    , m_model(new JournalTableModel(this))
    , m_filter(new JournalFilterModel(this))
{
    m_ui->setupUi(this);
    setWindowTitle(tr("Journal") + u" — "_s + QDir::toNativeSeparators(journal.path()));
    m_filter->setSourceModel(m_model);
    m_ui->m_table->setModel(m_filter);
    m_ui->m_table->verticalHeader()->hide();
    m_ui->m_table->horizontalHeader()->setStretchLastSection(true);

    // This item carries no data, which the slot below turns into no operation filter; the others
    // carry their enum value.
    m_ui->m_operationFilter->addItem(tr("All operations"));
    const QMetaEnum operations = QMetaEnum::fromType<Operation>();
    for (int i = 0; i < operations.keyCount(); ++i) {
        const auto operation = static_cast<Operation>(operations.value(i));
        m_ui->m_operationFilter->addItem(JournalTexts::operationName(operation),
                                         operations.value(i));
    }
    connect(m_ui->m_deviceFilter, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_filter->setDeviceText(text);
        showSummary();
    });
    connect(m_ui->m_operationFilter, &QComboBox::currentIndexChanged, this, [this] {
        const QVariant data = m_ui->m_operationFilter->currentData();
        m_filter->setOperation(data.isValid() ? std::optional(static_cast<Operation>(data.toInt()))
                                              : std::nullopt);
        showSummary();
    });
    connect(m_ui->m_failuresOnly, &QCheckBox::toggled, this, [this](bool only) {
        m_filter->setFailuresOnly(only);
        showSummary();
    });
    connect(m_ui->m_exportButton, &QPushButton::clicked, this, &JournalDialog::exportCsv);
    connect(m_ui->m_closeButton, &QPushButton::clicked, this, &QDialog::close);

    // Connected before the flush and the start of the read, so a line appended meanwhile reaches
    // onAppended even if the read misses it.
    connect(&journal, &Journal::appended, this, &JournalDialog::onAppended);
    connect(&m_reading, &QFutureWatcher<JournalReading>::finished, this, &JournalDialog::onRead);
    // What was appended so far is in the files before they are read.
    journal.flush();
    m_ui->m_summary->setText(tr("Reading the journal…"));
    m_ui->m_exportButton->setEnabled(false);
    m_reading.setFuture(
            QtConcurrent::run([path = journal.path()] { return JournalReader::read(path); }));
}

JournalDialog::~JournalDialog()
{
    // A dialog closed early waits here for the read to end.
    m_reading.waitForFinished();
}

void JournalDialog::onRead()
{
    m_read = m_reading.result();
    // The model takes the entries; m_read keeps the error and the counts that showSummary uses.
    // The clear() leaves the moved-from list in a known state.
    QList<JournalEntry> entries = std::move(m_read.entries);
    m_read.entries.clear();
    // Lines told while the files were read may be in them already.
    const qsizetype tail = std::max<qsizetype>(0, entries.size() - 1000);
    // Duplicates are sought from the last 1000 lines read: with 2500 lines the search starts at
    // 1500, with 300 at 0. tail stays fixed while entries grows, so lines added by this loop are
    // compared too.
    for (const JournalEntry &entry : std::as_const(m_appendedWhileReading)) {
        const bool read
                = std::any_of(entries.cbegin() + tail, entries.cend(),
                              [&entry](const JournalEntry &e) { return sameLine(e, entry); });
        if (!read)
            entries.append(entry);
    }
    m_appendedWhileReading.clear();
    // Must be set before showSummary below, which returns early while it is false.
    m_loaded = true;
    m_model->setEntries(std::move(entries));
    m_ui->m_table->resizeColumnsToContents();
    m_ui->m_table->scrollToBottom();
    m_ui->m_exportButton->setEnabled(true);
    showSummary();
    if (!m_read.error.isEmpty())
        m_messages.warning(tr("Warning"), m_read.error);
}

void JournalDialog::onAppended(const JournalEntry &entry)
{
    if (!m_loaded) {
        m_appendedWhileReading.append(entry);
        return;
    }
    m_model->append(entry);
    showSummary();
}

void JournalDialog::showSummary()
{
    // A filter changed during the read ends here, leaving the reading text in place.
    if (!m_loaded)
        return;
    // Filtered rows against all rows, such as 12 of 340 lines; the shortfalls of the read follow,
    // each when its count is above zero.
    QStringList parts{tr("%1 of %2 lines").arg(m_filter->rowCount()).arg(m_model->rowCount())};
    if (m_read.unreadableLines > 0)
        parts.append(tr("%n line(s) could not be read", nullptr, m_read.unreadableLines));
    if (m_read.lostEntries > 0)
        parts.append(tr("%n line(s) were never written", nullptr, int(m_read.lostEntries)));
    if (m_read.leftOutBytes > 0)
        parts.append(tr("the oldest %1 bytes of an over-long file were not read")
                             .arg(m_read.leftOutBytes));
    m_ui->m_summary->setText(parts.join(u"; "_s));
}

QString JournalDialog::exportCsv()
{
    QString path = m_files.saveFileName(tr("Export journal"), tr("CSV files (*.csv)"));
    if (path.isEmpty())
        return {};
    if (!path.endsWith(u".csv"_s, Qt::CaseInsensitive))
        path += u".csv"_s;
    // A cancelled dialog and a failed write both return an empty string, but the failure has been
    // told.
    if (const QString error = JournalCsv::write(path, m_filter->shownEntries()); !error.isEmpty()) {
        m_messages.warning(tr("Warning"), error);
        return {};
    }
    // Stands in for the summary until the next filter change or appended line rewrites it.
    m_ui->m_summary->setText(tr("Exported to %1").arg(QDir::toNativeSeparators(path)));
    return path;
}
