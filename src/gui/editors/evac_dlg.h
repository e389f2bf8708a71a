#pragma once

#include "core/devices/module_editing.h"
#include "core/devices/work_list.h"
#include "core/document/configuration_document.h"
#include "core/model/iss_records.h"

#include <QDialog>
#include <QPointer>

#include <functional>

#include <memory>

class DeviceTableModel;
class FileDialogService;
class MessageService;
class QAction;
class QCheckBox;
class SoundPlayer;
class QPushButton;
class QSpinBox;

namespace Ui {
class EvacDlg;
}

// What an editor is opened with: the record of the row it edits (read once, at opening), the
// table and work list its choices of other devices come from, a copy of the installation's common
// message, and the services that ask the user.
struct EditorContext
{
    const DeviceTableModel *table = nullptr;
    int row = -1; // where the record is, to tell it from the other devices of the work list
    DeviceRecord record;
    WorkList workList;
    CommonMessageState common;
    MessageService *messages = nullptr;
    FileDialogService *files = nullptr;
    // Opens the voice model manager for the edited device over the given editor (none: the
    // button tells that the feature comes later).
    std::function<void(QWidget *editor)> openVoiceControl;
};

// The editor of an evacuation module (Evac) or remote evacuation module (Outpost): per input its
// alarm message, the amplifiers that play it, duration, line check and pairing; for the module
// its reset mode, relay inversion, device lists, remote notifications and the installation's
// common message. The Expander and console editors derive from it.
class EvacDlg : public QDialog
{
    Q_OBJECT

public:
    explicit EvacDlg(const EditorContext &context, QWidget *parent = nullptr);
    ~EvacDlg() override;

    // The results, read after acceptance: the settings as edited, the record it was opened with
    // holding them (and the ISS integration accepted meanwhile), and the common message.
    virtual ModuleSettings settings() const;
    DeviceRecord result() const;
    const CommonMessageState &commonMessage() const { return m_common; }

    void accept() override;

    QAction *applyToAllAction() const { return m_applyToAll; }
    // The preview player; none until something was played.
    SoundPlayer *player() const { return m_player.get(); }
    int currentEntry() const { return m_currentEntry; }
    bool hasRemotePart() const { return m_remotePart; }
    // The child dialog now open (alarm message, device choice or ISS integration), if any.
    QDialog *openChildDialog() const { return m_openChild; }

Q_SIGNALS:
    // The ISS integration dialog was accepted: its result belongs on the row at once.
    void issIntegrationAccepted(const IssIntegration &integration);

protected:
    // The form, for the editors built on this one.
    Ui::EvacDlg &form() const { return *m_ui; }

    // `inputNames` replace the form's entries (and name the pairing choices) when not empty.
    EvacDlg(const EditorContext &context, const QStringList &inputNames, QWidget *parent);

    // Leaving one entry writes the widgets into it, then the new one is loaded.
    virtual void switchEntry(int previous, int current);
    // The alarm file of the current entry, from an open-file dialog.
    virtual void chooseAlarmFile();

    // The checks of the module editor; on failure the message is shown, the failing entry made
    // current and false returned.
    bool passesModuleChecks();

    void showEvent(QShowEvent *event) override;

    Enums::DeviceType kind() const { return m_kind; }
    const EditorContext &context() const { return m_context; }
    // The title "<title> - <name>, <address>" (no name part for an unnamed row).
    QString titleFor(const QString &title) const;

private:
    struct RemoteRow
    {
        QString mac;
        QCheckBox *notify = nullptr;
        QSpinBox *delay = nullptr;
        QPushButton *reaction = nullptr;
        AlarmMessage message;
    };

    void fillCallpoints();
    void fillBoosters();
    void showKindParts();
    void prepareRemotePart();
    void fitRemoteColumns();
    void loadCommonMessage();
    void connectForm();

    ConfAlarmInput inputAt(int entry) const;
    void setInputAt(int entry, const ConfAlarmInput &input);
    QList<ConfAlarmInput> inputs() const;
    void setInputs(const QList<ConfAlarmInput> &inputs);
    void writeBack(int entry);
    void load(int entry);
    void showEntryParts();
    void showRelayParts();
    void showFileControls();
    void showPairing();

    void onCurrentEntryChanged(int current);
    void onFileOrTextToggled(bool text);
    void onDuplicationChosen(int index);
    void applyToAll();
    void togglePreview();
    void showPreviewState();
    void chooseDevices(bool microphones);
    void editReaction(int remoteRow);
    void onCommonTextModeToggled(bool text);
    void chooseCommonFile();
    void showLaterVersion();
    void openIssIntegration();
    void updateIssIcon();
    // A chosen alarm file that could not be sent is refused with its reason.
    bool refusesFile(const QString &path);
    // Asks for an alarm file and checks it; empty when none was chosen or it was refused.
    QString askAlarmFile();

    std::unique_ptr<Ui::EvacDlg> m_ui;
    EditorContext m_context;
    Enums::DeviceType m_kind = Enums::DeviceType::Unknown;
    ModuleSettings m_stored;
    CommonMessageState m_common;
    QAction *m_applyToAll = nullptr;
    std::unique_ptr<SoundPlayer> m_player;
    QString m_lastDirectory;
    QStringList m_microphoneDevices;
    QStringList m_alertDevices;
    QList<RemoteRow> m_remoteRows;
    QPointer<QDialog> m_openChild;
    int m_currentEntry = -1;
    int m_pairingCount = 0;
    bool m_remotePart = false;
    bool m_issCapable = false;
};
