#pragma once

#include "core/devices/work_list.h"

#include <QObject>
#include <QPointer>
#include <QPushButton>

#include <functional>

class DeviceTableModel;
class LineMeasurement;
class MessageService;
class QAction;
class QMenu;
class QWidget;
class RunKeys;

// Line measurement from the window: owns the measurement and the menu that starts it, opens the
// dialog that chooses devices and channels, hands the progress text to the status bar, offers a
// button that stops it, and tells how it ended.
class LineMeasurementController final : public QObject
{
    Q_OBJECT

public:
    LineMeasurementController(DeviceTableModel &table, const RunKeys &keys,
                              MessageService &messages, QWidget *window);
    ~LineMeasurementController() override;

    LineMeasurement &measurement() const { return *m_measurement; }
    bool isRunning() const;

    // The choice dialog for sound or light lines over the work list; accepted, it starts.
    void start(bool sound, const WorkList &workList);

    // "Measure links" with its two entries, which start on the work list `workList` builds.
    QMenu *menu() const { return m_menu; }
    void setWorkListSource(std::function<WorkList()> workList) { m_workList = std::move(workList); }
    // Which lines the table has to measure (both off while the window cannot start one).
    void setLinesOffered(bool sound, bool light);

    // "Stop measuring", shown while a measurement runs; the window places it in its status bar.
    QPushButton *stopButton() const { return m_stopButton; }

Q_SIGNALS:
    void busyChanged();
    // For the status bar; empty when the measurement is over.
    void statusTextChanged(const QString &text);

private:
    DeviceTableModel &m_table;
    MessageService &m_messages;
    QWidget *m_window;
    LineMeasurement *m_measurement;
    QPointer<QPushButton> m_stopButton;
    QMenu *m_menu;
    QAction *m_soundAction;
    QAction *m_lightAction;
    std::function<WorkList()> m_workList;
};
