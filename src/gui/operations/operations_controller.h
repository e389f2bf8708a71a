#pragma once

#include "core/devices/work_list.h"
#include "core/document/configuration_document.h"
#include "core/link/link_timing.h"
#include "core/operations/operation.h"
#include "gui/operations/operation_confirmations.h"

#include <QFutureWatcher>
#include <QObject>

#include <functional>

class DeviceLink;
class DeviceTableModel;
class MessageService;
class OperationEngine;
class OperationProgressView;
struct OperationOutcome;
class QWidget;
class RunKeys;
class UsersModel;

// Operations over many devices from the window: owns the operation engine and its progress
// view, asks the questions before an upload, a software update or a reboot, tells how each
// operation ended, and merges a configuration read back from a device into the table and the
// users.
class OperationsController final : public QObject
{
    Q_OBJECT

public:
    OperationsController(DeviceLink &link, DeviceTableModel &table, UsersModel &users,
                         const RunKeys &keys, MessageService &messages, LinkTiming timing,
                         QWidget *window);
    ~OperationsController() override;

    OperationEngine &engine() const { return *m_engine; }
    bool isBusy() const;
    // A device is being contacted.
    bool isContacting() const;

    // The questions before an operation; the window tells them which rows its filter hides.
    OperationConfirmations &confirmations() { return m_confirmations; }

    // Runs an operation over the work list with the values already given to the engine. False
    // when nothing was started; a refusal is told.
    bool run(Operation operation, const WorkList &workList);
    // As run, after the question the operation asks the user first (a reboot names its device).
    bool runAsked(Operation operation, const WorkList &workList);
    // The upload of the document the sources make, with the users, after its checks and
    // confirmations; `civdefFiles` are the alarm files of the civil-emergency interfaces the row
    // checks read, sent after the document.
    // With `sendTo`, the document goes to the devices of those rows only (of the work list).
    void startUpload(const DocumentSources &sources, bool selectionEnabled,
                     const QHash<QString, QByteArray> &civdefFiles, const QList<int> &sendTo = {});
    // The software update of the work list with the archive the program carries.
    void startSoftwareUpdate(const WorkList &workList);
    // Why the software update cannot run in this build (it carries no archive); empty when it can.
    static QString softwareUpdateUnavailableReason();

    // Where a download's merge keeps the installation-wide alarm message.
    void setCommonMessage(CommonMessageState *common) { m_commonMessage = common; }

Q_SIGNALS:
    void busyChanged();
    // A downloaded configuration was read and applied (or refused): the boxes have been shown.
    void downloadedConfigurationMerged();
    // A downloaded configuration was applied: the hash of its configuration password (empty when
    // the devices are not protected), which the next document carries again.
    void configPasswordRead(const QByteArray &hash);

private:
    // The summary or success box of a finished operation.
    void tellOutcome(const OperationOutcome &outcome);
    void mergeDownloaded(const QString &path);
    void applyDownloaded();

    DeviceTableModel &m_table;
    UsersModel &m_users;
    MessageService &m_messages;
    OperationConfirmations m_confirmations;
    OperationEngine *m_engine;
    OperationProgressView *m_progressView;
    CommonMessageState *m_commonMessage = nullptr;
    // A downloaded document is read on the thread pool (a large one takes a while); only its
    // merge into the table runs here.
    QFutureWatcher<ConfigurationDocument::Downloaded> m_downloadRead;
    QString m_pendingDownload;
};
