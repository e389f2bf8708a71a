#include "gui/operations/operations_controller.h"

#include "core/common/message_service.h"
#include "core/document/configuration_document.h"
#include "core/extract/carried_software.h"
#include "core/operations/operation_engine.h"
#include "core/operations/upload_preparation.h"
#include "gui/operations/operation_progress_view.h"

#include <QFile>
#include <QWidget>

using namespace Qt::StringLiterals;

OperationsController::OperationsController(DeviceLink &link, DeviceTableModel &table, UsersModel &users,
                                           const RunKeys &keys, MessageService &messages, LinkTiming timing,
                                           QWidget *window)
    : QObject(window)
    , m_table(table)
    , m_users(users)
    , m_messages(messages)
    , m_engine(new OperationEngine(link, table, keys, messages, timing, this))
    , m_progressView(new OperationProgressView(*m_engine, window))
{
    m_engine->setDownloadFolder(ConfigurationDocument::downloadFolder());
    connect(m_engine, &OperationEngine::busyChanged, this, &OperationsController::busyChanged);
    connect(m_engine, &OperationEngine::downloadedConfigurationAccepted, this, &OperationsController::mergeDownloaded);
}

OperationsController::~OperationsController()
{
    // The view watches the engine: it goes first, then the engine, while the table still exists.
    delete m_progressView;
    delete m_engine;
}

bool OperationsController::isBusy() const
{
    return m_engine->isBusy();
}

bool OperationsController::isContacting() const
{
    return m_engine->isContacting();
}

bool OperationsController::run(Operation operation, const WorkList &workList)
{
    m_engine->setWorkList(workList);
    return m_engine->startOperation(operation);
}

void OperationsController::startUpload(const DocumentSources &sources, const UsersModel &users,
                                       bool selectionEnabled, const QString &newConfigPassword,
                                       std::function<QByteArray(int)> configExtra)
{
    const std::optional<QByteArray> document =
            UploadPreparation::prepareConfigUpload(users, sources, selectionEnabled, m_messages);
    if (!document || document->isEmpty())
        return;
    m_engine->setConfigDocument(*document);
    m_engine->setNewConfigPassword(newConfigPassword);
    m_engine->setConfigExtraSource(std::move(configExtra));
    run(Operation::ConfigUpload, sources.workList);
}

void OperationsController::startSoftwareUpdate(const WorkList &workList)
{
    if (!UploadPreparation::confirmSoftwareUpdate(m_table, workList, m_messages))
        return;
    QFile archive(CarriedSoftware::resourcePath(CarriedItem::DeviceSoftware));
    if (!archive.open(QIODevice::ReadOnly)) {
        m_messages.show(MessageService::Icon::Critical, tr("Error"), softwareUpdateUnavailableReason(),
                        {MessageService::Button::Ok});
        return;
    }
    m_engine->setUpdateArchive(archive.readAll());
    run(Operation::SoftwareUpdate, workList);
}

QString OperationsController::softwareUpdateUnavailableReason()
{
    if (CarriedSoftware::isCarried(CarriedItem::DeviceSoftware))
        return {};
    return tr("This build carries no device software to install.");
}

void OperationsController::mergeDownloaded(const QString &path)
{
    CommonMessageState ownCommon;
    const ConfigurationDocument::Merge merge = ConfigurationDocument::mergeDownloaded(
            path, m_table, m_users, m_commonMessage ? *m_commonMessage : ownCommon);
    if (!merge.merged) {
        m_messages.show(MessageService::Icon::Critical, tr("Error"), merge.error, {MessageService::Button::Ok});
        return;
    }
    if (!merge.missingDevices.isEmpty()) {
        m_messages.warning(tr("Devices has been removed"),
                           tr("The follwoing devices are not longer present:\n\n") + merge.missingDevices);
    }
}
