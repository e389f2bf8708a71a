#pragma once

#include "core/common/device_kinds.h"
#include "core/link/command_connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class DeviceTableModel;
class RunKeys;

// Speaker and light line measurement: every chosen device is asked at the same time, each on a
// connection of its own, and the measurement ends when the last device has finished or failed.
// The results stay on the devices; here only start, end and failures are learnt, and told in
// the outcome: the engine shows nothing itself.
class LineMeasurement final : public QObject
{
    Q_OBJECT

public:
    struct Choice
    {
        int row = -1; // the device's row in the device table
        int channelMask = 0; // the chosen channels, never 0
    };

    struct Failure
    {
        QString address;
        QString text; // what the user is told about this device
    };
    struct Outcome
    {
        QList<Failure> failures; // in the order the devices were chosen
        bool stopped = false; // the user stopped it
    };
    // The channels (bits of the mask) a kind of device can choose for the kind of lines.
    static QList<int> channelsOffered(Enums::DeviceType kind, bool sound);

    // The name of a channel (a bit of the mask) of the kind of lines, as the choice dialog shows
    // it.
    static QString channelName(bool sound, int channel);

    // Told when the measurement is over, whatever the failures.
    static QString completedText() { return tr("Measuring completed"); }

    LineMeasurement(DeviceTableModel &table, const RunKeys &keys, QObject *parent = nullptr);
    ~LineMeasurement() override;

    // Drops an earlier measurement and asks every chosen device at once. `sound` picks the kind
    // of lines the progress text names.
    void start(bool sound, const QList<Choice> &choices);
    // Gives up every device still measuring; each is listed as stopped.
    void stop();
    bool isRunning() const { return m_running; }
    int total() const { return static_cast<int>(m_entries.size()); }
    int remaining() const;
    QString progressText() const;

    // A device that has sent nothing for this long ends with an error instead of keeping the
    // measurement open for ever.
    void setSilenceLimitMs(int milliseconds) { m_silenceLimitMs = milliseconds; }
    void setTickMs(int milliseconds) { m_tick.setInterval(milliseconds); }
    // The wait for the rest of a reply.
    void setQuietMs(int milliseconds) { m_quietMs = milliseconds; }

Q_SIGNALS:
    void busyChanged(bool busy);
    // For the status bar, at the start and every second; empty when the measurement is over.
    void progressTextChanged(const QString &text);
    // The devices asked (the choices kept), before any of them is contacted.
    void measurementStarted(bool sound, const QList<LineMeasurement::Choice> &choices);
    // A device is done with: measured (no failure) or failed, the row and the reason.
    void deviceDone(int row, const QString &failure);
    // From the event loop, with the measurement idle.
    void finished(const LineMeasurement::Outcome &outcome);

private:
    struct Entry
    {
        int row = -1;
        int channelMask = 0;
        QString address;
        QPointer<CommandConnection> connection;
        bool started = false;
        bool done = false;
        QString failure; // empty unless it failed
        QElapsedTimer sinceLastReply;
    };

    void sendRequest(int entry);
    void onReply(int entry, const CommandConnection::Reply &reply);
    void onClosed(int entry);
    // The device's part ends with this failure; its connection closes.
    void fail(int entry, const QString &text);
    void endEntry(int entry);
    void onTick();
    void clearEntries();
    void finishIfDone();

    DeviceTableModel &m_table;
    const RunKeys &m_keys;
    QList<Entry> m_entries;
    bool m_stopped = false;
    bool m_running = false;
    bool m_sound = true;
    bool m_finishScheduled = false;
    int m_silenceLimitMs = 120000;
    int m_quietMs = 30;
    QElapsedTimer m_clock;
    QTimer m_tick;
};

Q_DECLARE_METATYPE(LineMeasurement::Outcome)
