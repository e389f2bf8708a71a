#pragma once

#include "core/link/command_connection.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class RunKeys;

// Changes one device's address on a connection of its own: a handshake, then the sealed
// network set-up. Every step runs from events with its own time limit; nothing is waited for
// in place. The scanner window's address change and its conflict resolution use it.
class AddressChanger final : public QObject
{
    Q_OBJECT

public:
    struct Result
    {
        bool success = false;
        QString error; // why it failed; empty on success
        QString oldAddress;
        QString newAddress;
    };

    // The limits of each step.
    struct Timing
    {
        int connectWaitMs = 3000; // per port, 6000 first and 6009 second
        int writeWaitMs = 3000; // until a request is written
        int replySliceMs = 200; // no byte of an awaited reply for this long: no response
        int replyAllowanceMs = 4000; // for the header of a reply, and again for its payload
        int replyBudget = 8; // the eighth "Report" in a row is one too many
    };

    // `operationRunning` tells whether an operation over devices is contacting one right now.
    AddressChanger(const RunKeys &keys, std::function<bool()> operationRunning,
                   QObject *parent = nullptr);
    ~AddressChanger() override;

    void setTiming(const Timing &timing) { m_timing = timing; }

    // Starts the change. The result always comes through `finished`, from the event loop, also
    // for a change refused at once. False, with nothing started, while a change is running.
    bool start(const QString &oldAddress, const QString &newAddress, quint32 prefixLength);
    bool isRunning() const { return m_step != Step::Idle; }

Q_SIGNALS:
    void finished(const AddressChanger::Result &result);

private:
    enum class Step {
        Idle,
        Connecting,
        SendingHandshake,
        AwaitingHandshake,
        SendingSetup,
        AwaitingSetup
    };

    void connectTo(quint16 port);
    void onConnected();
    void onConnectFailed(const QString &error);
    void onBytesWritten(qint64 bytes);
    void onReply(const CommandConnection::Reply &reply);
    void onClosed();
    void onStepTimeout();
    // Fails the running step; connectError tells why a connection attempt ended.
    void failForStep(const QString &connectError);
    void send(const QByteArray &bytes, Step sending);
    void awaitReply();
    void handleHandshake(const DeviceReply &reply);
    void handleSetup(const DeviceReply &reply);
    void fail(const QString &error);
    void succeed();
    void end(const Result &result);
    QString noResponse() const;

    const RunKeys &m_keys;
    std::function<bool()> m_operationRunning;
    Timing m_timing;

    Step m_step = Step::Idle;
    QString m_oldAddress;
    QString m_newAddress;
    quint32 m_prefixLength = 24;
    quint16 m_port = 0;
    QPointer<CommandConnection> m_connection;
    qint64 m_unwritten = 0;
    int m_reports = 0;
    QByteArray m_deviceKey;
    QTimer m_stepTimer; // connection, write and reply allowance
    QTimer m_sliceTimer; // silence inside a reply wait
};

Q_DECLARE_METATYPE(AddressChanger::Result)
