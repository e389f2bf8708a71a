#pragma once

#include "core/devices/work_list.h"
#include "core/link/command_connection.h"
#include "core/link/link_timing.h"
#include "core/operations/device_error_list.h"
#include "core/operations/operation.h"
#include "core/wire/command_requests.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

class DeviceLink;
class DeviceTableModel;
class RunKeys;

// Runs one operation over the devices of a work list: contacts them in work-list order, up to
// concurrentDevices() at a time (one: strictly one after another), sends each the operation's
// request, handles the replies, watches each for silence and ends with an outcome that the
// window turns into its summary box. It never waits in place and never shows anything;
// progress displays are views of its signals.
//
// A device counts as done only when the reply that answers its request came; a device that
// closes, breaks off, stays silent or answers something else gets a line in the outcome. The
// lines keep the work-list order whatever order the devices answer in.
class OperationEngine final : public QObject
{
    Q_OBJECT

public:
    OperationEngine(DeviceLink &link, DeviceTableModel &table, const RunKeys &keys,
                    LinkTiming timing = {}, QObject *parent = nullptr);
    ~OperationEngine() override;

    const LinkTiming &timing() const { return m_timing; }
    const DeviceTableModel &table() const { return m_table; }

    // What the next operation acts on and sends.
    void setWorkList(const WorkList &workList) { m_workList = workList; }
    const WorkList &workList() const { return m_workList; }
    // The document of the upload; emptied at the end of every operation.
    void setConfigDocument(const QByteArray &document) { m_configDocument = document; }
    // The new configuration password the upload gives the devices (plain; empty for none). The
    // rows of the devices that took it hold it afterwards; the engine forgets it at the end.
    void setNewConfigPassword(const QString &password) { m_newConfigPassword = password; }
    // Without a new password, the document carries again the hash of the password the devices
    // are protected with: the rows keep the password typed for them. Reset at the end.
    void setKeepsConfigPassword(bool keeps) { m_keepsConfigPassword = keeps; }
    // The array sent after the document for a row (attachment or alarm file); null for none.
    // Dropped at the end of every operation, with what it holds (an upload's file cache).
    void setConfigExtraSource(std::function<QByteArray(int row)> source)
    {
        m_configExtra = std::move(source);
    }
    void setUpdateArchive(const QByteArray &archive) { m_updateArchive = archive; }
    // The values of a network set-up; a static address is the first of the address plan, which
    // leaves out this computer's own addresses.
    void setNetworkSetup(const Command::NetworkSetup &setup) { m_network = setup; }
    // The folder a downloaded configuration is written to (as "Halvion.xml"); it is made,
    // readable by this user only, when a download needs it.
    void setDownloadFolder(const QString &folder) { m_downloadFolder = folder; }

    // How many devices an operation contacts at once (1..maxConcurrentDevices); 1, the default,
    // contacts them strictly one after another. Takes effect at the next start.
    void setConcurrentDevices(int devices);
    int concurrentDevices() const { return m_concurrentDevices; }
    // What the operation runs with: the setting, and at most updateConcurrencyLimit for the update.
    int concurrencyFor(Operation operation) const;
    static constexpr int maxConcurrentDevices = 64;
    // Every update in flight keeps its own sealed copy of the archive (tens of megabytes) until
    // the device has taken it, and all of them share this computer's one link, so more updates
    // at once would not end sooner, only take more memory and stretch each device's upload.
    static constexpr int updateConcurrencyLimit = 4;

    // Starts the operation on the work list. False, with nothing started, while another one
    // runs, when the work list has no device for it, when this run cannot encrypt or when the
    // network set-up's addresses do not fit; refusal() then says why (empty: nothing to say).
    bool startOperation(Operation operation);
    struct Refusal
    {
        bool critical = false;
        QString text;
    };
    const Refusal &refusal() const { return m_refusal; }

    // The check timer runs: a device is being contacted.
    bool isContacting() const { return m_checkTimer.isActive(); }
    bool isBusy() const { return m_busy; }
    Operation currentOperation() const { return m_operation; }
    // The work-list index taken up last; -1 when none is left.
    int currentIndex() const { return m_currentIndex; }
    // The work-list indexes of the devices being contacted, ascending.
    QList<int> devicesInFlight() const;
    QString errorText() const { return m_errors.text(); }
    // The network values the device at the work-list index is given.
    Command::NetworkSetup networkSetupFor(int workListIndex) const;

    // Stops after the devices being contacted (their answers are still taken): no further
    // device is contacted, and the next one is named as cancelled.
    void cancel() { m_cancelRequested = true; }
    bool isCancelRequested() const { return m_cancelRequested; }

    // The update needs the device: not a Helm, major above 54, not the carried version.
    static bool needsUpdate(const DeviceTableModel &table, int row);

    // A device that answers "No RSA PubKey" is given this many new handshakes; after that it
    // is listed instead of being asked for ever.
    static constexpr int handshakeRetries = 1;
    // A device that closes after every reply is reached again this many times for the steps
    // of a new handshake (the handshake, then the request).
    static constexpr int reconnectLimit = 2;

Q_SIGNALS:
    void busyChanged(bool busy);
    // A view opens its progress display: the update dialog for the update, else a plain one.
    void operationStarted(Operation operation, int workListLength);
    void loadProgressChanged(int percent);
    // The device at the work-list index is taken up: a connection to it is being made.
    void contactStarted(int workListIndex, const QString &address);
    // The connection to the device at the work-list index was established.
    void deviceConnected(int workListIndex, const QString &address);
    // The update's request to the device at the index is about to be written: its upload bar's
    // range.
    void uploadStarted(qint64 requestLength, int workListIndex);
    // Bytes written to the device at the index (its upload bar adds them).
    void bytesSent(qint64 bytes, int workListIndex);
    // A "Report" of the device being updated: stage bar value, stage label, device bar.
    void updateReported(int stageValue, const QString &stageText, int workListIndex);
    // The update moves on to the device at the index (-1: none left): stage and upload bars
    // restart.
    void updateDeviceChanged(int workListIndex);
    // The device at the index that was contacted is done with (answered, failed or given up).
    void deviceFinished(int workListIndex);
    // Once for every work-list entry the operation reached, as soon as it is done with: whether
    // its answer came without a failure, and its summary lines. An entry skipped (nothing to send
    // it) is settled as failed with no lines; entries after a cancel are not reached.
    void deviceSettled(int workListIndex, bool succeeded, const QString &failure);
    // A read-back: the document the device at the work-list index holds and the reply it came in
    // (which may tell the digests of the alarm files the device holds). The device is settled
    // after this, as a success.
    void configurationRead(int workListIndex, const QByteArray &document,
                           const QJsonObject &replyMap);
    // The operation ended, from the event loop with the engine idle: the views close their
    // progress displays and the window tells the outcome.
    void operationFinished(const OperationOutcome &outcome);

private:
    // A device being contacted.
    struct Contact
    {
        int index = -1;
        QString address;
        QPointer<CommandConnection> connection;
        // The silence limit counts from the connection's start and from the last bytes written
        // or received; the reply limit from the start and the last bytes written only.
        QElapsedTimer activity;
        QElapsedTimer sinceWritten;
        bool connected = false;
        int repliesSeen = 0; // whole replies of any kind on this contact
        bool answered = false; // the reply that answers the request came
        bool skipped = false; // nothing to send it after all
        bool timedOut = false;
        int handshakesSent = 0; // on demand, after "No RSA PubKey"
        bool handshakeAnswered = false;
        // The device answered a step ("No RSA PubKey" or the handshake) on this connection; if
        // it closes before the next step is answered, the next step goes on a new connection.
        bool stepAnswered = false;
        int reconnects = 0;
        // Steps answered on the present connection: a device that answers twice repeats a reply
        // before it reads the next request, and the repeat must not be taken for the answer to it.
        bool keyLossHere = false; // "No RSA PubKey" taken, the new handshake sent
        bool handshakeHere = false; // the new handshake's reply taken, the request sent again
    };

    int rowOf(int workListIndex) const;
    bool shouldContact(int row) const;
    // Contacts the device at the index; false when it is skipped (the next step is scheduled).
    bool contactDevice(int workListIndex);
    void openConnection(Contact &contact);
    void scheduleNextDevice();
    void nextDevice();
    bool hasNextDevice() const;
    void finish();
    void onCheckTimer();
    // The contact the connection belongs to; null for a connection given up.
    Contact *contactOf(int workListIndex, const CommandConnection *connection) const;
    void onConnected(Contact &contact);
    void onReply(Contact &contact, const CommandConnection::Reply &reply);
    void onClosed(int workListIndex, CommandConnection *connection);
    void endContact(Contact &contact);
    void dropContact(int workListIndex);

    void sendOperationRequest(Contact &contact);
    // The configuration and update requests, sent as pieces (see CommandConnection::writeSealed).
    QList<MessagePiece> largeRequestPieces(int row) const;
    // The whole frame; null for the requests sent as pieces.
    QByteArray buildRequest(const Contact &contact, int row, bool *skip);
    void sendHandshake(Contact &contact);
    void closeContact(Contact &contact);
    void recordError(const Contact &contact, const QString &reason);
    // A reason of the configurator's own, already in the user's language.
    void recordOwnReason(const Contact &contact, const QString &reason);
    // Why a device fell silent, from what it sent and took.
    QString silenceReason(const Contact &contact) const;
    void onConnectFailed(Contact &contact);
    // The reply that answers the request came (it may still carry a failure).
    void markAnswered(Contact &contact);

    void handleMessage(Contact &contact, const DeviceReply &reply);
    // The reply names the command sent: its outcome is taken and the contact closes.
    void handleAnswer(Contact &contact, const DeviceReply &reply);
    void handleHandshake(Contact &contact, const DeviceReply &reply);
    QString expectedType() const;
    QString downloadedDocumentPath() const;
    bool storeDownloadedConfiguration(const Contact &contact, const QByteArray &file);
    QList<int> rowsWithPeerAddress(const Contact &contact) const;

    DeviceLink &m_link;
    DeviceTableModel &m_table;
    const RunKeys &m_keys;
    LinkTiming m_timing;

    WorkList m_workList;
    QByteArray m_configDocument;
    QString m_newConfigPassword;
    bool m_keepsConfigPassword = false;
    std::function<QByteArray(int)> m_configExtra;
    QByteArray m_updateArchive;
    Command::NetworkSetup m_network;
    QList<quint32> m_addressPlan; // per work-list entry, for a static network set-up
    QString m_downloadFolder;
    QString m_downloadedPath;

    Operation m_operation = Operation::KeyExchange;
    int m_concurrentDevices = 1;
    int m_limit = 1; // devices in flight at most, for the running operation
    int m_currentIndex = -1;
    bool m_busy = false;
    bool m_cancelRequested = false;
    bool m_stopped = false; // cancelled: the next device was named, no more are taken up
    bool m_nextDeviceScheduled = false;
    Refusal m_refusal;
    std::map<int, std::unique_ptr<Contact>> m_contacts; // in flight, by work-list index
    DeviceErrorList m_errors;
    QSet<int> m_answered; // work-list indexes whose answer came
    QTimer m_checkTimer;
};
