#include "gui/operations/line_measurement_controller.h"

#include "core/common/message_service.h"
#include "core/operations/line_measurement.h"
#include "gui/operations/measure_link_dlg.h"

#include <QPushButton>
#include <QWidget>

LineMeasurementController::LineMeasurementController(DeviceTableModel &table, const RunKeys &keys,
                                                     MessageService &messages, QWidget *window)
    : QObject(window)
    , m_table(table)
    , m_messages(messages)
    , m_window(window)
    , m_measurement(new LineMeasurement(table, keys, this))
    , m_stopButton(new QPushButton(tr("Stop measuring"), window))
{
    m_stopButton->setObjectName(QStringLiteral("stopMeasuringButton"));
    m_stopButton->hide();
    connect(m_stopButton, &QPushButton::clicked, m_measurement, &LineMeasurement::stop);
    connect(m_measurement, &LineMeasurement::busyChanged, this, [this](bool busy) {
        m_stopButton->setVisible(busy);
        Q_EMIT busyChanged();
    });
    connect(m_measurement, &LineMeasurement::progressTextChanged, this,
            &LineMeasurementController::statusTextChanged);
    // The measurement tells its end from the event loop, idle: the boxes nest in nothing of it.
    connect(m_measurement, &LineMeasurement::finished, this,
            [this](const LineMeasurement::Outcome &outcome) {
                // Each device that failed has its own box, in the order they were chosen.
                for (const LineMeasurement::Failure &failure : outcome.failures)
                    m_messages.show(MessageService::Icon::Critical, tr("Error"), failure.text,
                                    {MessageService::Button::Ok});
                m_messages.show(MessageService::Icon::Information, tr("Info"),
                                LineMeasurement::completedText(), {MessageService::Button::Ok});
            });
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
