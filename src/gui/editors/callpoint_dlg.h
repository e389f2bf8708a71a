#pragma once

#include "core/model/device_settings.h"
#include "gui/editors/settings_dialog.h"

class CallSequenceTab;
class QCheckBox;
class QComboBox;
class QRadioButton;
class QSpinBox;
class QTabWidget;

// The editor of a call panel (Callpoint): work mode, controlling device, hidden calls, when it
// opens by itself, how long it waits for an answer, and its calling sequence of consoles (taken
// from the whole device table).
class CallpointDlg final : public SettingsDialog
{
    Q_OBJECT

public:
    explicit CallpointDlg(const EditorContext &context, QWidget *parent = nullptr);

    CallpointDevice record() const;
    DeviceRecord result() const override;
    QString warning() const override;
    void accept() override;

    CallSequenceTab *sequence() const { return m_sequence; }

private:
    void showControlParts();

    CallpointDevice m_stored;
    QTabWidget *m_tabs = nullptr;
    QComboBox *m_workMode = nullptr;
    QComboBox *m_evac = nullptr;
    QCheckBox *m_hiddenCalls = nullptr;
    QCheckBox *m_openOnFire = nullptr;
    QCheckBox *m_openOnCivdef = nullptr;
    QSpinBox *m_waitTime = nullptr;
    CallSequenceTab *m_sequence = nullptr;
};

// The editor of a call point for people with limited mobility (Assist): hidden calls, what its
// external button does, its banner, how long it waits for an answer, and its calling sequence
// of consoles (taken from the work list).
class AssistPanelDlg final : public SettingsDialog
{
    Q_OBJECT

public:
    explicit AssistPanelDlg(const EditorContext &context, QWidget *parent = nullptr);

    AssistDevice record() const;
    DeviceRecord result() const override;
    QString warning() const override;
    void accept() override;

    CallSequenceTab *sequence() const { return m_sequence; }

private:
    AssistDevice m_stored;
    QCheckBox *m_hiddenCalls = nullptr;
    QRadioButton *m_notification = nullptr;
    QRadioButton *m_voiceCall = nullptr;
    QCheckBox *m_bannerLightUp = nullptr;
    QWidget *m_bannerGroup = nullptr;
    QRadioButton *m_turnOff = nullptr;
    QRadioButton *m_continue = nullptr;
    QSpinBox *m_waitTime = nullptr;
    CallSequenceTab *m_sequence = nullptr;
};
