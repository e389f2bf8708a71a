#pragma once

#include "core/common/device_kinds.h"
#include "core/devices/work_list.h"
#include "core/operations/line_measurement.h"

#include <QDialog>

#include <memory>

class DeviceTableModel;
class MessageService;
class QCheckBox;

namespace Ui {
class MeasureLinkDlg;
}

// Choosing the devices and channels of a line measurement: one row per work-list device that can
// measure the kind of lines, a check box per channel it offers.
class MeasureLinkDlg final : public QDialog
{
    Q_OBJECT

public:
    MeasureLinkDlg(const DeviceTableModel &table, const WorkList &workList, bool sound,
                   MessageService &messages, QWidget *parent = nullptr);
    ~MeasureLinkDlg() override;

    // The device rows with their channel masks; rows with nothing ticked are left out.
    QList<LineMeasurement::Choice> choices() const;
    // The check box of a dialog row and channel; null where the device cannot choose it.
    QCheckBox *checkBox(int dialogRow, int channel) const;

    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::MeasureLinkDlg> m_ui;
    MessageService &m_messages;
    QList<int> m_deviceRows;
    int m_channelCount = 0;
};
