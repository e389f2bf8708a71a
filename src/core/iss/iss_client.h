#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QHostAddress>
#include <QJsonDocument>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QAuthenticator;
class QNetworkAccessManager;
class QTimer;

namespace Iss {

// One camera of the server's list, in the order received.
struct Camera
{
    qint32 id = 0;
    QString name;
    bool enabled = false;
    bool operator==(const Camera &) const = default;
};

// 0 the list is empty, 1 no camera enabled, 2 the list contains enabled cameras.
enum CamsState { CamsEmpty = 0, CamsNoneEnabled = 1, CamsSomeEnabled = 2 };

CamsState camsStateOf(const QList<Camera> &cameras);

// The server field's text, "address:port": an IPv4 address in dotted decimal (leading zeros
// allowed, as the field's mask leaves them) and a port 1..65535.
struct ServerAddress
{
    QHostAddress host;
    quint16 port = 0;
};
std::optional<ServerAddress> parseServerAddress(const QString &text);

// What a camera list reply body says.
struct CameraListReply
{
    bool ok = false;
    QString status; // the status line for the user
    QJsonDocument document; // null when the body is not JSON
    QList<Camera> cameras;
};

// Checks a reply body and reads its cameras. Never trusts the shape: every member is checked
// before it is used.
CameraListReply readCameraList(const QByteArray &body);

// The raw view: the parsed document indented, else the bytes as text up to the first zero byte,
// else "Nothing to show". Always plain text.
QString rawViewText(const QJsonDocument &document, const QByteArray &bytes);

} // namespace Iss

// The camera-list client of the ISS SecurOS REST interface: one GET at a time, answered
// asynchronously; progress and outcomes are signalled, never waited for.
class IssClient final : public QObject
{
    Q_OBJECT

public:
    // A camera list of a few MB is plenty; a larger reply is refused.
    static constexpr qint64 maxReplyBytes = 4 * 1024 * 1024;
    // The whole request (connection, authentication and the whole reply) ends by this time...
    static constexpr int defaultRequestDeadline = 30000;
    // ... and earlier when the server sends nothing for this long.
    static constexpr int defaultSilenceLimit = 10000;

    explicit IssClient(QObject *parent = nullptr);
    ~IssClient() override;

    // Starts the camera list request of the server in `serverAddress` ("address:port"). Returns
    // false (with a status message) when the address is not usable or a request is in flight.
    bool listCameras(const QString &serverAddress, const QString &login, const QString &password);
    void abort();
    bool isBusy() const { return m_reply != nullptr; }

    // The login or password was edited: the next challenge is answered again.
    void credentialsEdited();
    bool credentialsSupplied() const { return m_credentialsSupplied; }

    // Limits of later requests, in milliseconds (0: none).
    void setRequestDeadline(int milliseconds) { m_requestDeadline = milliseconds; }
    void setSilenceLimit(int milliseconds) { m_silenceLimit = milliseconds; }

    const QJsonDocument &document() const { return m_document; }
    const QList<Iss::Camera> &cameras() const { return m_cameras; }
    QString rawViewText() const { return Iss::rawViewText(m_document, m_raw); }
    // The server's address of the last successful list, null before.
    const QHostAddress &serverAddress() const { return m_serverAddress; }

Q_SIGNALS:
    void requestStarted();
    // The request ended (finished, failed or aborted): the request button is usable again.
    void requestEnded();
    void statusMessage(const QString &text);
    // The raw bytes or the parsed document changed.
    void rawChanged();
    // A camera list was read (possibly empty).
    void camerasRead(const QList<Iss::Camera> &cameras);

private:
    void onAuthenticationRequired(QNetworkReply *reply, QAuthenticator *authenticator);
    // Adds what the reply has to the body; false when the body grew past the limit.
    bool appendBody(QNetworkReply *reply);
    void onReadyRead();
    void onFinished();
    void refuseOversized();
    // The server did something: the silence limit starts again.
    void noteActivity();
    enum class TimedOut { No, Silence, Deadline };
    void timeOut(TimedOut why);
    void stopTimers();
    // What the status line says of a request that ended without a usable body; empty when the
    // body is to be read.
    QString failureOf(QNetworkReply *reply);

    QNetworkAccessManager *m_manager;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_raw;
    QJsonDocument m_document;
    QList<Iss::Camera> m_cameras;
    QHostAddress m_serverAddress;
    QHostAddress m_pendingAddress;
    QString m_login;
    QString m_password;
    QTimer *m_deadline;
    QTimer *m_silence;
    int m_requestDeadline = defaultRequestDeadline;
    int m_silenceLimit = defaultSilenceLimit;
    TimedOut m_timedOut = TimedOut::No;
    bool m_credentialsSupplied = false;
    bool m_accessCacheStale = false;
    bool m_oversized = false;
    bool m_aborted = false;
};
