#pragma once

#include "core/common/device_kinds.h"
#include "core/devices/work_list.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

class DeviceTableModel;

namespace Ui {
class DeskSelectDialog;
}

// Picks several devices of the work list: the microphone and alert devices of an evacuation
// module, the consoles of a call point's sequence. The caller says which kinds are offered and
// sets the title.
class DeskSelectDialog final : public QDialog
{
    Q_OBJECT

public:
    DeskSelectDialog(const DeviceTableModel &table, const WorkList &workList,
                     const std::function<bool(Enums::DeviceType)> &offered,
                     QWidget *parent = nullptr);
    ~DeskSelectDialog() override;

    // Items whose MAC is in the list start selected.
    void setSelectedMacs(const QStringList &macs);
    // The MACs of the selected items, in the order the list reports its selection.
    QStringList selectedMacs() const;

private:
    std::unique_ptr<Ui::DeskSelectDialog> m_ui;
};
