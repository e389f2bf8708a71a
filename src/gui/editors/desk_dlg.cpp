#include "gui/editors/desk_dlg.h"

#include "ui_evac_dlg.h"

#include "core/common/message_service.h"
#include "core/devices/device_table_model.h"

using Enums::DeviceType;

namespace {

QStringList threeInputs()
{
    return {DeskDlg::tr("Input1"), DeskDlg::tr("Input2"), DeskDlg::tr("Input3")};
}

} // namespace

DeskDlg::DeskDlg(const EditorContext &context, QWidget *parent)
    : EvacDlg(context, threeInputs(), parent)
{
    form().m_ppkpCheck->hide();
    form().m_durationEdit->hide();
    form().m_durationLabel->hide();
    form().m_zonesLabel->setText(tr("Zones"));
    setWindowTitle(titleFor(tr("Broadcasting console built-in messages setup")));
    m_resetCodeShown = !ModuleEditing::workListDevices(
                                *context.table, context.workList,
                                [](DeviceType kind) { return kind == DeviceType::Outpost; })
                                .isEmpty();
    form().m_outpostResetCodeLabel->setVisible(m_resetCodeShown);
    form().m_outpostResetCodeEdit->setVisible(m_resetCodeShown);
    if (m_resetCodeShown)
        form().m_outpostResetCodeEdit->setText(ModuleEditing::read(context.record).resetCode);
}

void DeskDlg::switchEntry(int previous, int current)
{
    EvacDlg::switchEntry(previous, current);
    form().m_ppkpCheck->hide();
}

ModuleSettings DeskDlg::settings() const
{
    ModuleSettings result = EvacDlg::settings();
    // A hidden field (no Outpost in the work list) keeps the stored code instead of erasing it.
    if (m_resetCodeShown)
        result.resetCode = form().m_outpostResetCodeEdit->text();
    return result;
}

void DeskDlg::accept()
{
    // A code is four digits or none: a partly typed one would lock the Outposts to a code nobody
    // knows.
    QLineEdit *code = form().m_outpostResetCodeEdit;
    if (m_resetCodeShown && !code->text().isEmpty() && code->text().size() != 4) {
        context().messages->warning(tr("Warning"), tr("The reset code must have four digits"));
        code->setFocus();
        return;
    }
    EvacDlg::accept();
}
