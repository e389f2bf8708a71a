#pragma once

#include "core/voices/voice_catalogue.h"

#include <QCryptographicHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QUrl>

#include <memory>

class QFile;
class QNetworkAccessManager;
#include <QNetworkReply>
class QTemporaryDir;

// A voice file downloaded and checked against the catalogue, waiting in a temporary file.
struct DownloadedVoiceFile
{
    QString name; // the name the device keeps it under
    qint64 size = 0;
    QString path; // the temporary file
};

// HTTPS requests to the voice repository: the catalogue, an example recording and the files of
// a voice. One request at a time; a new one drops the running one. Nothing is shown here: each
// request ends with one of the result signals or `failed`.
class VoiceRepository final : public QObject
{
    Q_OBJECT

public:
    // Example recordings are short clips.
    static constexpr qint64 maximumExampleBytes = 16 * 1024 * 1024;

    explicit VoiceRepository(QUrl base, QObject *parent = nullptr);
    ~VoiceRepository() override;

    const QUrl &base() const { return m_base; }
    // Certificates trusted beside the system's (a test's own server).
    void setExtraCaCertificates(const QList<QSslCertificate> &certificates);
    // A request during which nothing arrives for this long fails instead of waiting for ever.
    void setTransferTimeoutMs(int milliseconds) { m_transferTimeoutMs = milliseconds; }

    void requestCatalogue();
    void requestExample(const QString &examplePath);
    // Downloads the files one after another into a temporary folder, each checked for its size
    // and MD5 digest. The files stay until the next download or the end of this object.
    void downloadFiles(const QList<Voices::VoiceFile> &files);
    void abort();
    bool isBusy() const { return m_reply != nullptr; }
    // The address of the last request.
    QUrl lastAddress() const { return m_lastAddress; }

Q_SIGNALS:
    void progress(qint64 received, qint64 total);
    void catalogueArrived(const QList<Voices::CatalogueVoice> &voices);
    // An example in "audio/mpeg".
    void exampleArrived(const QByteArray &mp3);
    void fileStarted(const QString &fileName);
    void filesReady(const QList<DownloadedVoiceFile> &files);
    void failed(const QString &text);

private:
    enum class Kind { Catalogue, Example, File };

    QNetworkReply *get(const QUrl &address, Kind kind);
    void startNextFile();
    void onReadyRead();
    void onFinished();
    void finishFile(QNetworkReply *reply);
    void fail(const QString &text);
    void failOversized();
    void dropReply();

    QUrl m_base;
    QNetworkAccessManager *m_network;
    QList<QSslCertificate> m_extraCertificates;
    int m_transferTimeoutMs = 30000;
    QPointer<QNetworkReply> m_reply;
    Kind m_kind = Kind::Catalogue;
    QUrl m_lastAddress;
    QByteArray m_body;
    qint64 m_limit = 0;

    // The running download of voice files.
    QList<Voices::VoiceFile> m_queue;
    Voices::VoiceFile m_current;
    QList<DownloadedVoiceFile> m_done;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QFile> m_file;
    QCryptographicHash m_md5{QCryptographicHash::Md5};
    qint64 m_received = 0;
};
