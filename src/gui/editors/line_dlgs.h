#pragma once

#include "core/devices/device_editing.h"
#include "core/model/device_settings.h"
#include "gui/editors/settings_dialog.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

// The editor of a line watch unit (Sentinel): how its two indicator lines show stand-by and
// active states, the deviation limits of its two line checks, its controlling device and the
// events that open its two relays.
class SentinelDlg final : public SettingsDialog
{
    Q_OBJECT

public:
    explicit SentinelDlg(const EditorContext &context, QWidget *parent = nullptr);

    SentinelDevice record() const;
    DeviceRecord result() const override;

private:
    SentinelDevice m_stored;
    QComboBox *m_evac = nullptr;
    QComboBox *m_modes[4] = {};
    QCheckBox *m_channelOn[2] = {};
    QSpinBox *m_channelLimit[2] = {};
    QCheckBox *m_relay[4] = {}; // fire 1, civdef 1, fire 2, civdef 2
};

// The editor of an amplifier of any power class: its minimal priority and, by its line class,
// the deviation its link test allows or the load limits of its line control.
class BoosterDlg final : public SettingsDialog
{
    Q_OBJECT

public:
    explicit BoosterDlg(const EditorContext &context, QWidget *parent = nullptr);

    DeviceEditing::BoosterSettings settings() const;
    DeviceRecord result() const override;

private:
    Enums::AmplifierLineClass m_lineClass = Enums::AmplifierLineClass::None;
    QSpinBox *m_priority = nullptr;
    QCheckBox *m_linkTest = nullptr;
    QSpinBox *m_deflection = nullptr;
    QCheckBox *m_lineControl = nullptr;
    QSpinBox *m_overallLoad = nullptr;
    QSpinBox *m_leastSpeaker = nullptr;
};
