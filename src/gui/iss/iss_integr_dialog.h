#pragma once

#include "core/devices/work_list.h"
#include "core/iss/iss_client.h"
#include "core/model/iss_records.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class DeviceTableModel;
class FileDialogService;
class MessageService;
class QCheckList;
class QComboBox;
class QPushButton;
class QStatusBar;

namespace Ui {
class IssIntegrDialog;
}

// What the integration dialog is opened with: the Outpost row whose stored integration it shows
// (read, never written: the caller stores the result), the work list its zones come from and the
// services that ask the user.
// What the dialog is opened with: the Outpost's integration as it stands, and the table and work
// list its amplifiers are chosen from.
struct IssDialogContext
{
    const DeviceTableModel *table = nullptr;
    IssIntegration stored;
    WorkList workList;
    MessageService *messages = nullptr;
    FileDialogService *files = nullptr;
};

// Connects one Outpost to an ISS SecurOS server: the server and its credentials, the server's
// cameras and the reactions (camera, detector, zone message with its amplifiers, personnel
// message) the Outpost plays.
class IssIntegrDialog final : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(int hasEnabledCamera READ hasEnabledCamera WRITE setHasEnabledCamera NOTIFY
                       enabledCameraChanged)

public:
    // The columns of a reaction row.
    enum ReactionColumn {
        RemoveColumn,
        CameraColumn,
        DetectorColumn,
        ZoneColumn,
        ZonesColumn,
        PersonnelColumn
    };

    explicit IssIntegrDialog(const IssDialogContext &context, QWidget *parent = nullptr);
    ~IssIntegrDialog() override;

    // The result, after acceptance.
    const IssIntegration &result() const { return m_result; }

    int hasEnabledCamera() const { return m_camsState; }
    void setHasEnabledCamera(int state);

    void accept() override;

    IssClient &client() const { return *m_client; }
    QStatusBar *statusBar() const { return m_statusBar; }
    // The dialog opened from a "Reaction" button, while it is open.
    QDialog *openReactionDialog() const { return m_reactionDialog; }
    // Reaction rows, the "+" row not counted.
    int reactionRowCount() const;
    // The message a "Reaction" button carries.
    static AlarmMessage messageOf(const QPushButton *button);

Q_SIGNALS:
    void enabledCameraChanged(int state);

private:
    void requestCameras();
    void showCameras(const QList<Iss::Camera> &cameras);
    void showCamsLight(int state);
    void rebuildReactions();
    void putPlusRow();
    void onPlusClicked();
    // Inserts a reaction row at `position`, filled from `origin` when given.
    void insertReactionRow(int position, const ConfIssIntegrationData *origin);
    void removeReactionRow(const QWidget *removeButton);
    void editReaction(QPushButton *button, bool offerVoiceover);
    void setMessage(QPushButton *button, const AlarmMessage &message);
    bool hasEnabledCameraInList() const;
    QComboBox *comboAt(int row, int column) const;
    QPushButton *buttonAt(int row, int column) const;
    QCheckList *zonesAt(int row) const;

    std::unique_ptr<Ui::IssIntegrDialog> m_ui;
    IssDialogContext m_context;
    IssIntegration m_stored;
    IssIntegration m_result;
    IssClient *m_client;
    QStatusBar *m_statusBar;
    QList<Iss::Camera> m_cameras;
    QHostAddress m_serverAddress; // from the last camera download
    bool m_reactionsShown = false; // the stored reactions were laid out in the table
    QPointer<QDialog> m_reactionDialog;
    int m_camsState = Iss::CamsEmpty;
};
