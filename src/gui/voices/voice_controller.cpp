#include "gui/voices/voice_controller.h"

#include "core/devices/device_table_model.h"
#include "core/journal/voice_journal.h"
#include "gui/app/configurator_app.h"
#include "gui/voices/voice_ctrl_dlg.h"

VoiceController::VoiceController(const DeviceTableModel &table, const RunKeys &keys,
                                 MessageService &messages, LinkTiming timing, QString repository,
                                 QList<QSslCertificate> extraCaCertificates)
    : m_table(table)
    , m_keys(keys)
    , m_messages(messages)
    , m_timing(timing)
    , m_repository(std::move(repository))
    , m_extraCaCertificates(std::move(extraCaCertificates))
{ }

void VoiceController::open(int row, QWidget *editor) const
{
    VoiceCtrlContext context;
    context.table = &m_table;
    context.row = row;
    context.keys = &m_keys;
    context.messages = &m_messages;
    QString repository = m_repository;
    if (repository.isEmpty() && ConfiguratorApp::instance())
        repository = ConfiguratorApp::instance()->voiceRepository;
    context.repository = Voices::repositoryAddress(repository);
    context.timing = m_timing;
    context.extraCaCertificates = m_extraCaCertificates;
    auto *dialog = new VoiceCtrlDlg(context, editor);
    if (m_journal) {
        const DeviceRecord &record = m_table.record(row);
        new VoiceJournal(dialog->device(), JournalDevice::of(record), record.configHash, *m_journal,
                         dialog);
    }
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
}
