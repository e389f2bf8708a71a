#pragma once

#include "core/link/command_connection.h"
#include "core/voices/voice_repository.h"

#include <QJsonArray>
#include <QObject>
#include <QPointer>
#include <QTimer>

class RunKeys;
class SealedStreamWriter;

// The device a voice request goes to: the row's address, its configuration password and the key
// requests are sealed with.
struct VoiceDeviceTarget
{
    QString address;
    quint16 port = 6000;
    QString password;
    QByteArray deviceKey;
};

// The three voice commands, one encrypted request per connection. The device answers each with
// the voices it holds. A device that has lost the configurator's key gets a handshake on the same
// connection and the request again; a device that closes after each reply gets the next step on a
// new connection, a bounded number of times. Each reply is matched to the step it answers, so a
// repeated reply is not taken for the answer to the next one. Nothing is shown here: each request
// ends with `voicesArrived` or `failed`, then `finished`.
class VoiceDeviceClient final : public QObject
{
    Q_OBJECT

public:
    enum class Request { List, Add, Remove };
    Q_ENUM(Request)

    // A voice list is small; a reply claiming more is not read.
    static constexpr qsizetype maximumReplyBytes = 16 * 1024 * 1024;
    // New connections after a device closed between the steps of a new handshake.
    static constexpr int reconnectLimit = 2;

    VoiceDeviceClient(const RunKeys &keys, VoiceDeviceTarget target, QObject *parent = nullptr);
    ~VoiceDeviceClient() override;

    // The pause after which a reply is taken as whole, and the silence after which the device has
    // failed.
    void setTiming(int replyWaitMs, int silenceLimitMs);

    // False (and nothing sent) while a request is running.
    bool listVoices();
    // The files in order; their contents are streamed from the files, never held whole.
    bool addVoice(const QList<DownloadedVoiceFile> &files);
    // An empty path removes every voice.
    bool removeVoice(const QString &voicePath);
    bool isBusy() const { return m_connection != nullptr; }
    // The request running, or the last one, with what it sends.
    Request request() const { return m_request; }
    const QList<DownloadedVoiceFile> &addedFiles() const { return m_files; }
    const QString &removalPath() const { return m_removalPath; }
    const VoiceDeviceTarget &target() const { return m_target; }

Q_SIGNALS:
    void uploadStarted();
    void uploadProgress(qint64 written, qint64 total);
    void voicesArrived(VoiceDeviceClient::Request request, const QJsonArray &voices);
    // `lasting`: the text stays until replaced (a reply that could not be opened).
    void failed(const QString &text, bool lasting);
    // Before its failed(): the device refused the configuration password the request carried
    // (or asked for one that the request did not carry).
    void passwordRefused();
    void finished();

private:
    // What the device is expected to answer next.
    enum class Step { Handshake, Request };

    bool begin(Request request);
    void openConnection();
    void dropConnection();
    // Stops streaming the request being written, if any.
    void stopUpload();
    void onConnected();
    void sendRequest();
    void sendHandshake();
    void onReply(const CommandConnection::Reply &reply);
    void onClosed();
    void fail(const QString &text, bool lasting = false);
    void end();

    const RunKeys &m_keys;
    VoiceDeviceTarget m_target;
    Request m_request = Request::List;
    QList<DownloadedVoiceFile> m_files;
    QString m_removalPath;
    QPointer<CommandConnection> m_connection;
    QPointer<SealedStreamWriter> m_writer;
    int m_replyWaitMs = 10;
    QTimer m_silence;
    Step m_awaiting = Step::Request;
    bool m_handshakeSent = false;
    bool m_handshakeAnswered = false;
    bool m_stepAnswered = false; // the device answered a step on the current connection
    int m_reconnects = 0;
    bool m_answered = false;
};
