#include "core/operations/line_measurement.h"

#include "core/common/message_service.h"
#include "core/wire/command_requests.h"
#include "core/wire/crypto.h"
#include "core/wire/device_reason_texts.h"
#include "core/wire/device_reply.h"
#include "core/wire/run_keys.h"
#include "core/devices/device_table_model.h"
#include "core/wire/wire_codec.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QTcpSocket>

using namespace Qt::StringLiterals;
using namespace DeviceTable;

Q_LOGGING_CATEGORY(lcMeasurement, "halvion.measurement")

LineMeasurement::LineMeasurement(DeviceTableModel &table, const RunKeys &keys, MessageService &messages,
                                 QObject *parent)
    : QObject(parent)
    , m_table(table)
    , m_keys(keys)
    , m_messages(messages)
{
    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, &LineMeasurement::onTick);
}

LineMeasurement::~LineMeasurement()
{
    clearEntries();
}

void LineMeasurement::clearEntries()
{
    const QList<Entry> entries = std::exchange(m_entries, {});
    for (const Entry &entry : entries) {
        if (entry.socket) {
            entry.socket->disconnect(this);
            entry.socket->abort();
            delete entry.socket.data();
        }
    }
}

void LineMeasurement::start(bool sound, const QList<Choice> &choices)
{
    const bool wasRunning = isRunning();
    clearEntries();
    m_sound = sound;
    for (const Choice &choice : choices) {
        if (choice.row < 0 || choice.channelMask == 0)
            continue;
        Entry entry;
        entry.row = choice.row;
        entry.channelMask = choice.channelMask;
        entry.address = m_table.textOf(choice.row, AddressColumn);
        entry.socket = new QTcpSocket(this);
        entry.sinceLastReply.start();
        QTcpSocket *socket = entry.socket;
        connect(socket, &QTcpSocket::connected, this, [this, socket] { sendRequest(socket); });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readReplies(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            QMetaObject::invokeMethod(this, [this, socket] { removeEntry(socket); }, Qt::QueuedConnection);
        });
        connect(socket, &QTcpSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError) {
            // A connection that cannot be made ends the device's part at once.
            if (socket->state() != QAbstractSocket::ConnectedState && entryOf(socket)) {
                const Entry *failed = entryOf(socket);
                fail(socket, tr("Failed to connect to %1: %2").arg(failed->address, socket->errorString()));
            }
        });
        m_entries.append(entry);
    }
    m_total = static_cast<int>(m_entries.size());
    m_clock.start();
    // All devices are contacted at the same time.
    for (const Entry &entry : std::as_const(m_entries))
        entry.socket->connectToHost(entry.address, Command::commandPort);
    if (m_entries.isEmpty()) {
        if (wasRunning)
            Q_EMIT busyChanged(false);
        return;
    }
    Q_EMIT progressTextChanged(progressText());
    m_tick.start();
    if (!wasRunning)
        Q_EMIT busyChanged(true);
}

QString LineMeasurement::progressText() const
{
    return tr("Measuring %1 lines %2/%3. Elapsed time %4")
            .arg(m_sound ? tr("sound") : tr("ligth"))
            .arg(m_total - remaining())
            .arg(m_total)
            .arg(m_clock.isValid() ? m_clock.elapsed() / 1000 : 0);
}

LineMeasurement::Entry *LineMeasurement::entryOf(const QTcpSocket *socket)
{
    for (Entry &entry : m_entries) {
        if (entry.socket == socket)
            return &entry;
    }
    return nullptr;
}

void LineMeasurement::sendRequest(QTcpSocket *socket)
{
    const Entry *entry = entryOf(socket);
    if (!entry)
        return;
    const QString password = m_table.textOf(entry->row, ConfigPassColumn);
    const QByteArray deviceKey = m_table.slot(entry->row, ExchangedKeyRole).toByteArray();
    socket->write(Wire::sealedFrame(Command::measureLinksRequest(password, entry->channelMask), deviceKey,
                                    m_keys.aesKey(), QDateTime::currentMSecsSinceEpoch()));
}

void LineMeasurement::readReplies(QTcpSocket *socket)
{
    Entry *entry = entryOf(socket);
    if (!entry)
        return;
    entry->buffer += socket->readAll();
    entry->sinceLastReply.restart();
    // "Started" and "finished" may arrive together: each whole frame in turn.
    while (true) {
        entry = entryOf(socket);
        if (!entry || entry->buffer.isEmpty())
            return;
        qsizetype length = 0;
        const std::optional<Wire::Frame> frame = Wire::decodeFrame(entry->buffer, &length);
        if (!frame)
            return; // the rest is on its way
        entry->buffer.remove(0, length);
        if (!handleFrame(socket, frame->sealed, frame->payload))
            return;
    }
}

bool LineMeasurement::handleFrame(QTcpSocket *socket, bool sealed, const QByteArray &payload)
{
    QByteArray message = payload;
    if (sealed) {
        message = m_keys.openReply(payload);
        if (message.isEmpty()) {
            // The connection stays open, as the device may still finish.
            m_messages.show(MessageService::Icon::Critical, tr("Error"), tr("Failed to decrypt response"),
                            {MessageService::Button::Ok});
            return false;
        }
    }
    const Wire::Message decoded = Wire::decodeMessage(message);
    if (!decoded.isMap) {
        qCDebug(lcMeasurement) << "Wrong data" << "null:" << message.isEmpty() << "object:" << false;
        fail(socket, tr("Device responsed in unknown format"));
        return false;
    }
    const DeviceReply reply = DeviceReply::fromMessage(decoded);
    const bool failed = !reply.isSuccess();
    QString error;
    if (failed) {
        if (reply.type == Command::Type::unknown && reply.description == Command::noPublicKey) {
            fail(socket, tr("No RSA PubKey. Refresh devices"));
            return false;
        }
        error = reply.description;
    }
    if (reply.type == Command::Type::report)
        return true;
    if (reply.type != Command::Type::measureLinks)
        error = QString::fromLatin1(QT_TRANSLATE_NOOP("ErrorMessages", "Wrong reply"));
    if (!error.isEmpty()) {
        fail(socket, translateDeviceReason(error));
        return false;
    }
    Entry *entry = entryOf(socket);
    if (!entry)
        return false;
    if (!entry->started) {
        if (failed) {
            fail(socket, tr("Amplifier can't start measuring link"));
            return false;
        }
        entry->started = true; // the device is measuring now
        return true;
    }
    // The second reply: this device has finished.
    socket->disconnectFromHost();
    return false;
}

void LineMeasurement::fail(QTcpSocket *socket, const QString &text)
{
    // Each failing device shows its own box.
    QPointer<QTcpSocket> guarded(socket);
    m_messages.show(MessageService::Icon::Critical, tr("Error"), text, {MessageService::Button::Ok});
    if (!guarded)
        return;
    if (guarded->state() == QAbstractSocket::ConnectedState) {
        guarded->disconnectFromHost();
    } else {
        guarded->abort();
        QMetaObject::invokeMethod(this, [this, guarded] { removeEntry(guarded); }, Qt::QueuedConnection);
    }
}

void LineMeasurement::removeEntry(QTcpSocket *socket)
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).socket == socket) {
            m_entries.removeAt(i);
            socket->disconnect(this);
            socket->deleteLater();
            break;
        }
    }
    if (!m_entries.isEmpty() || !m_tick.isActive())
        return;
    m_tick.stop();
    m_messages.show(MessageService::Icon::Information, tr("Info"), tr("Measuring completed"),
                    {MessageService::Button::Ok});
    Q_EMIT progressTextChanged({});
    Q_EMIT busyChanged(false);
    Q_EMIT finished();
}

void LineMeasurement::onTick()
{
    Q_EMIT progressTextChanged(progressText());
    QList<QPointer<QTcpSocket>> silent;
    for (const Entry &entry : std::as_const(m_entries)) {
        if (entry.sinceLastReply.elapsed() > m_silenceLimitMs)
            silent.append(entry.socket);
    }
    for (const QPointer<QTcpSocket> &socket : silent) {
        const Entry *entry = socket ? entryOf(socket) : nullptr;
        if (!entry)
            continue;
        fail(socket, tr("Device %1 did not answer for %2 seconds; its measurement is given up")
                             .arg(entry->address)
                             .arg(m_silenceLimitMs / 1000));
    }
}
