#pragma once

#include "gui/editors/evac_dlg.h"

// The editor of a zone call console's built-in alarm messages (Desk): the evacuation module
// editor with three inputs, the line input's audio, the call point relay, automatic switch-off
// and, when the installation has remote evacuation modules, the console's reset code for them.
class DeskDlg final : public EvacDlg
{
    Q_OBJECT

public:
    explicit DeskDlg(const EditorContext &context, QWidget *parent = nullptr);

    ModuleSettings settings() const override;
    void accept() override;

protected:
    void switchEntry(int previous, int current) override;

private:
    bool m_resetCodeShown = false;
};
