#include "gui/operations/line_measurement_controller.h"

#include "core/operations/line_measurement.h"
#include "gui/operations/measure_link_dlg.h"

#include <QWidget>

LineMeasurementController::LineMeasurementController(DeviceTableModel &table, const RunKeys &keys,
                                                     MessageService &messages, QWidget *window)
    : QObject(window)
    , m_table(table)
    , m_messages(messages)
    , m_window(window)
    , m_measurement(new LineMeasurement(table, keys, messages, this))
{
    connect(m_measurement, &LineMeasurement::busyChanged, this, &LineMeasurementController::busyChanged);
    connect(m_measurement, &LineMeasurement::progressTextChanged, this,
            &LineMeasurementController::statusTextChanged);
}

LineMeasurementController::~LineMeasurementController()
{
    delete m_measurement;
}

bool LineMeasurementController::isRunning() const
{
    return m_measurement->isRunning();
}

void LineMeasurementController::start(bool sound, const WorkList &workList)
{
    MeasureLinkDlg dialog(m_table, workList, sound, m_messages, m_window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_measurement->start(sound, dialog.choices());
}
