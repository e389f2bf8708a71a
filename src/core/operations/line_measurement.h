#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class DeviceTableModel;
class MessageService;
class QTcpSocket;
class RunKeys;

// Speaker and light line measurement: every chosen device is asked at the same time, each on a
// connection of its own, and the measurement ends when the last device has finished or failed.
// The results stay on the devices; here only start, end and failures are learnt.
class LineMeasurement final : public QObject
{
    Q_OBJECT

public:
    struct Choice {
        int row = -1;        // the device's row in the device table
        int channelMask = 0; // the chosen channels, never 0
    };

    LineMeasurement(DeviceTableModel &table, const RunKeys &keys, MessageService &messages,
                    QObject *parent = nullptr);
    ~LineMeasurement() override;

    // Drops an earlier measurement and asks every chosen device at once. `sound` picks the kind
    // of lines the progress text names.
    void start(bool sound, const QList<Choice> &choices);
    bool isRunning() const { return !m_entries.isEmpty(); }
    int total() const { return m_total; }
    int remaining() const { return static_cast<int>(m_entries.size()); }
    QString progressText() const;

    // A device that has not answered for this long ends with an error instead of keeping the
    // measurement open for ever.
    void setSilenceLimitMs(int milliseconds) { m_silenceLimitMs = milliseconds; }
    void setTickMs(int milliseconds) { m_tick.setInterval(milliseconds); }

Q_SIGNALS:
    void busyChanged(bool busy);
    // For the status bar, at the start and every second; empty when the measurement is over.
    void progressTextChanged(const QString &text);
    void finished();

private:
    struct Entry {
        int row = -1;
        int channelMask = 0;
        QPointer<QTcpSocket> socket;
        QString address;
        bool started = false;
        QByteArray buffer;
        QElapsedTimer sinceLastReply;
    };

    Entry *entryOf(const QTcpSocket *socket);
    void sendRequest(QTcpSocket *socket);
    void readReplies(QTcpSocket *socket);
    // False when the entry's connection was closed (nothing more is read from it).
    bool handleFrame(QTcpSocket *socket, bool sealed, const QByteArray &payload);
    void fail(QTcpSocket *socket, const QString &text);
    void removeEntry(QTcpSocket *socket);
    void onTick();
    void clearEntries();

    DeviceTableModel &m_table;
    const RunKeys &m_keys;
    MessageService &m_messages;
    QList<Entry> m_entries;
    int m_total = 0;
    bool m_sound = true;
    int m_silenceLimitMs = 120000;
    QElapsedTimer m_clock;
    QTimer m_tick;
};
