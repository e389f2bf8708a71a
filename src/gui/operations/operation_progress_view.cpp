#include "gui/operations/operation_progress_view.h"

#include "gui/operations/multi_progress_dialog.h"
#include "core/operations/operation_engine.h"

#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>

OperationProgressView::OperationProgressView(OperationEngine &engine, QWidget *window)
    : QObject(window)
    , m_engine(engine)
    , m_window(window)
{
    connect(&engine, &OperationEngine::operationStarted, this, &OperationProgressView::onStarted);
    connect(&engine, &OperationEngine::operationFinished, this, &OperationProgressView::onFinished);
}

OperationProgressView::~OperationProgressView()
{
    onFinished();
}

void OperationProgressView::onStarted(Operation operation, int workListLength)
{
    onFinished();
    if (operation == Operation::SoftwareUpdate) {
        auto *dialog = new MultiProgressDialog(OperationTexts::updateDialogTitle(), 3, m_window);
        m_updateDialog = dialog;
        dialog->setLabel(UploadBar, tr("Uploading archive..."));
        dialog->setRange(StageBar, 0, 3);
        dialog->setRange(DevicesBar, 0, workListLength);
        dialog->setLabel(DevicesBar, tr("Total:"));
        dialog->setValue(DevicesBar, m_engine.currentIndex());
        // The engine stops after the device being updated; the dialog only asks it to.
        connect(dialog, &MultiProgressDialog::cancelled, &m_engine, &OperationEngine::cancel);
        connect(&m_engine, &OperationEngine::uploadStarted, dialog, [dialog](qint64 length) {
            dialog->setRange(UploadBar, 0, static_cast<int>(std::min<qint64>(length, INT_MAX)));
        });
        // Every write adds to the upload bar; the link goes with the dialog.
        connect(&m_engine, &OperationEngine::bytesSent, dialog, [dialog](qint64 bytes) { dialog->addValue(UploadBar, bytes); });
        connect(&m_engine, &OperationEngine::updateReported, dialog,
                [dialog](int stageValue, const QString &stageText, int deviceIndex) {
                    dialog->setValue(StageBar, stageValue);
                    dialog->setLabel(StageBar, stageText);
                    dialog->setValue(DevicesBar, deviceIndex);
                });
        connect(&m_engine, &OperationEngine::updateDeviceChanged, dialog, [dialog](int deviceIndex) {
            dialog->setValue(DevicesBar, deviceIndex);
            dialog->setLabel(StageBar, {});
            dialog->setValue(UploadBar, 0);
            dialog->setValue(StageBar, 0);
        });
        dialog->show();
        return;
    }
    auto *dialog = new QProgressDialog(OperationTexts::progress(operation), {}, 0, 100, m_window,
                                       Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_progressDialog = dialog;
    dialog->setObjectName(QStringLiteral("operationProgressDialog"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(0);
    // Its "Cancel" stops after the device being contacted; the dialog stays until the end.
    auto *cancel = new QPushButton(tr("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    dialog->setCancelButton(cancel);
    // The dialog ties its own cancel() (which hides it) to the button by name; only that name
    // undoes it.
    QObject::disconnect(dialog, SIGNAL(canceled()), dialog, SLOT(cancel()));
    connect(dialog, &QProgressDialog::canceled, this, [this, dialog, cancel] {
        m_engine.cancel();
        cancel->setEnabled(false);
        dialog->setLabelText(tr("Stopping after the current device..."));
    });
    dialog->setValue(0);
    connect(&m_engine, &OperationEngine::loadProgressChanged, dialog, &QProgressDialog::setValue);
    dialog->show();
}

void OperationProgressView::onFinished()
{
    delete m_updateDialog.data();
    if (m_progressDialog)
        m_progressDialog->close(); // deletes itself
}
