#pragma once

#include "core/link/link_timing.h"
#include "core/voices/voice_device_client.h"
#include "core/voices/voice_repository.h"

#include <QDialog>
#include <QSslCertificate>
#include <QUrl>

#include <memory>

class DeviceTableModel;
class MessageService;
class QBuffer;
class SoundPlayer;
class QTreeWidget;
class QTreeWidgetItem;
class RunKeys;

namespace Ui {
class VoiceCtrlDlg;
}

// What the voice model manager works with: the device of a table row, this run's keys, the
// repository address and the services that ask the user.
struct VoiceCtrlContext
{
    const DeviceTableModel *table = nullptr;
    int row = -1;
    const RunKeys *keys = nullptr;
    MessageService *messages = nullptr;
    QUrl repository;
    LinkTiming timing;
    // Trusted beside the system's certificates (a test's own server).
    QList<QSslCertificate> extraCaCertificates;
    int transferTimeoutMs = 30000;
};

// The voice model manager: the voices the repository offers (with their example recordings),
// the voices the device holds, and adding and removing them. It asks the device for its voices
// as soon as it is made; the buttons stay off until the device has answered.
class VoiceCtrlDlg final : public QDialog
{
    Q_OBJECT

public:
    // Item data of the trees beside the user role (example path, file key or voice path).
    static constexpr int fileSizeRole = Qt::UserRole + 1;
    static constexpr int fileDigestRole = Qt::UserRole + 2;
    static constexpr int statusMessageMs = 10000;

    explicit VoiceCtrlDlg(const VoiceCtrlContext &context, QWidget *parent = nullptr);
    ~VoiceCtrlDlg() override;

    VoiceRepository &repository() const { return *m_repository; }
    VoiceDeviceClient &device() const { return *m_device; }
    // The example player; none until an example was played.
    SoundPlayer *player() const { return m_player.get(); }
    QString statusText() const;

    void loadVoices();
    // Plays the example of a level-4 item or of a file row under one.
    void listenExample(QTreeWidgetItem *item);
    void addSelected();
    void removeSelected();
    void removeAll();

private:
    void connectForm();
    void setControlsEnabled(bool enabled);
    void updateSelectionButtons();
    void showStatus(const QString &text, int milliseconds = statusMessageMs);
    void showProgress(qint64 done, qint64 total);
    void stopProgress();

    void fillAvailable(const QList<Voices::CatalogueVoice> &voices);
    void fillExisting(const QJsonArray &voices);
    void playExample(const QByteArray &mp3);
    void onFilesReady(const QList<DownloadedVoiceFile> &files);
    void onVoicesArrived(VoiceDeviceClient::Request request, const QJsonArray &voices);
    void showAvailableMenu(const QPoint &position);
    void showExistingMenu(const QPoint &position);

    std::unique_ptr<Ui::VoiceCtrlDlg> m_ui;
    VoiceCtrlContext m_context;
    VoiceRepository *m_repository = nullptr;
    VoiceDeviceClient *m_device = nullptr;
    std::unique_ptr<SoundPlayer> m_player;
    QBuffer *m_exampleBuffer = nullptr;
    int m_examplesPlayed = 0; // numbers the example buffers
    bool m_controlsEnabled = false;
    bool m_adding = false;
};
