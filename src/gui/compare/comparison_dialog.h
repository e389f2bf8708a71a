#pragma once

#include "core/compare/comparison_outcome.h"

#include <QDialog>

#include <memory>

class ComparisonDevicesModel;
class DeviceDifferencesModel;

namespace Ui {
class ComparisonDialog;
}

// A comparison with the devices: every device with its state, or only those that differ, and
// the differences of the one selected. It asks for the comparison to be saved and for the
// configuration to be copied to the devices that differ; its controller does both.
class ComparisonDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit ComparisonDialog(const ComparisonOutcome &outcome, QWidget *parent = nullptr);
    ~ComparisonDialog() override;

    const ComparisonDevicesModel &devices() const { return *m_devices; }
    const DeviceDifferencesModel &differences() const { return *m_differences; }
    // Shows the device at the row of the list and its differences.
    void selectDevice(int row);

Q_SIGNALS:
    void saveRequested();
    void copyConfigRequested(const QStringList &macs);

protected:
    // The columns fit once the style sheet gives the headers their size.
    void showEvent(QShowEvent *event) override;

private:
    void showSelected();
    void fitColumns();

    std::unique_ptr<Ui::ComparisonDialog> m_ui;
    ComparisonDevicesModel *m_devices;
    DeviceDifferencesModel *m_differences;
};
