#pragma once

#include "gui/editors/evac_dlg.h"

// The editor of an extension module (Expander): the evacuation module editor with twelve inputs,
// all of which take part in pairing, and the Outpost the module extends.
class ExpanderDlg final : public EvacDlg
{
    Q_OBJECT

public:
    explicit ExpanderDlg(const EditorContext &context, QWidget *parent = nullptr);

    ModuleSettings settings() const override;
    void accept() override;
};
