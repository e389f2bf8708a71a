#pragma once

#include "core/wire/command_requests.h"
#include "core/operations/device_error_list.h"
#include "core/link/link_timing.h"
#include "core/operations/operation.h"
#include "core/devices/work_list.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

class DeviceLink;
class DeviceTableModel;
class MessageService;
class QTcpSocket;
class RunKeys;
struct DeviceReply;

// Runs one operation over the devices of a work list: contacts them one after another on the
// link's command socket, sends each the operation's request, handles the replies, watches for
// silence and ends with one summary message. Progress dialogs are views of its signals.
class OperationEngine final : public QObject
{
    Q_OBJECT

public:
    OperationEngine(DeviceLink &link, DeviceTableModel &table, const RunKeys &keys, MessageService &messages,
                    LinkTiming timing = {}, QObject *parent = nullptr);
    ~OperationEngine() override;

    // What the next operation acts on and sends.
    void setWorkList(const WorkList &workList) { m_workList = workList; }
    const WorkList &workList() const { return m_workList; }
    // The document of the upload; emptied at the end of every operation.
    void setConfigDocument(const QByteArray &document) { m_configDocument = document; }
    // The new configuration password the upload gives the devices (plain; empty for none).
    void setNewConfigPassword(const QString &password) { m_newConfigPassword = password; }
    // The array sent after the document for a row (attachment or alarm file); null for none.
    void setConfigExtraSource(std::function<QByteArray(int row)> source) { m_configExtra = std::move(source); }
    void setUpdateArchive(const QByteArray &archive) { m_updateArchive = archive; }
    void setNetworkSetup(const Command::NetworkSetup &setup) { m_network = setup; }
    // The folder a downloaded configuration is written to (as "Halvion.xml"); it is made,
    // readable by this user only, when a download needs it.
    void setDownloadFolder(const QString &folder) { m_downloadFolder = folder; }

    // Starts the operation on the work list. False, with nothing started, while another one
    // runs, when the work list has no device for it, or when this run cannot encrypt.
    bool startOperation(Operation operation);

    // The check timer runs: a device is being contacted.
    bool isContacting() const { return m_checkTimer.isActive(); }
    bool isBusy() const { return m_busy; }
    Operation currentOperation() const { return m_operation; }
    int currentIndex() const { return m_currentIndex; }
    QString errorText() const { return m_errors.text(); }
    // The network values after the devices so far (the address moves on per device).
    Command::NetworkSetup networkSetup() const { return m_network; }

    // The update dialog's "Cancel": no further device is contacted after the current one.
    void cancelUpdate() { m_updateCancelled = true; }

    // The update needs the device: not a Helm, major above 54, not the carried version.
    static bool needsUpdate(const DeviceTableModel &table, int row);
    // The next address of a network set-up: the host part goes up by one, the network stays.
    static quint32 nextHostAddress(quint32 address, quint32 prefixLength);

Q_SIGNALS:
    void busyChanged(bool busy);
    // A view opens its progress display: the update dialog for the update, else a plain one.
    void operationStarted(Operation operation, int workListLength);
    void loadProgressChanged(int percent);
    // The update's request is about to be written: the upload bar's range.
    void uploadStarted(qint64 requestLength);
    // Bytes written on the command socket (the upload bar adds them).
    void bytesSent(qint64 bytes);
    // A "Report" of the device being updated: stage bar value, stage label, device bar.
    void updateReported(int stageValue, const QString &stageText, int workListIndex);
    // The update moves on to the device at the index (-1: none left): stage and upload bars restart.
    void updateDeviceChanged(int workListIndex);
    // The operation ended: the views close their progress displays. The summary follows.
    void operationFinished(Operation operation, const QString &errorText);
    // The download's success box was closed with OK: the file is to become the configuration.
    void downloadedConfigurationAccepted(const QString &path);

private:
    int currentRow() const;
    bool shouldContact(int row) const;
    void contactCurrentDevice();
    void scheduleNextDevice();
    void nextDevice();
    void finish();
    void onCheckTimer();
    void onConnected();
    void onReadyRead();
    void onDisconnected();
    void onBytesWritten(qint64 bytes);

    void sendOperationRequest();
    QByteArray buildRequest(int row, bool *skip);
    void sendHandshake();
    void closeGracefully();

    enum class FrameOutcome { KeepReading, Stop };
    FrameOutcome handleFrame(bool sealed, const QByteArray &payload);
    FrameOutcome handleReply(const DeviceReply &reply);
    QString downloadedDocumentPath() const;
    void storeDownloadedConfiguration(const QByteArray &file);
    QList<int> rowsWithPeerAddress() const;

    DeviceLink &m_link;
    QTcpSocket *m_socket;
    DeviceTableModel &m_table;
    const RunKeys &m_keys;
    MessageService &m_messages;
    LinkTiming m_timing;

    WorkList m_workList;
    QByteArray m_configDocument;
    QString m_newConfigPassword;
    std::function<QByteArray(int)> m_configExtra;
    QByteArray m_updateArchive;
    Command::NetworkSetup m_network;
    QString m_downloadFolder;

    Operation m_operation = Operation::KeyExchange;
    int m_currentIndex = -1;
    QString m_currentAddress;     // of the device being contacted, even if its row goes away
    bool m_busy = false;
    bool m_updateCancelled = false;
    bool m_contactLive = false;   // the socket's connection belongs to the current device
    bool m_closeRequested = false;
    bool m_nextDeviceScheduled = false;
    QByteArray m_replyBuffer;
    DeviceErrorList m_errors;
    QTimer m_checkTimer;
    QElapsedTimer m_activityClock;
};
