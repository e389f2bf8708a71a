#pragma once

#include "core/devices/device_editing.h"
#include "gui/editors/settings_dialog.h"

class QLineEdit;
class QTableWidget;

// The editor of a civil-emergency signalling interface (Civdef): the amplifiers it launches,
// those that act as its microphone devices and those it alerts, and the alarm file it plays.
// The file is this row's own: until one is chosen the stored one is kept.
class CivdefDlg final : public SettingsDialog
{
    Q_OBJECT

public:
    explicit CivdefDlg(const EditorContext &context, QWidget *parent = nullptr);

    // The three lists; the file is the chosen one (empty: the stored one is kept).
    DeviceEditing::CivdefSettings settings() const;
    QString chosenFile() const;
    DeviceRecord result() const override;
    void accept() override;

    QTableWidget *table(int tab) const { return m_tables[tab]; }

private Q_SLOTS:
    void on_selectFileBut_clicked();

private:
    void fillTable(QTableWidget *table, const QStringList &checked);
    QStringList checkedMacs(int tab) const;

    DeviceEditing::CivdefSettings m_stored;
    QTableWidget *m_tables[3] = {};
    QLineEdit *m_file = nullptr;
    bool m_preserved = true;
};
