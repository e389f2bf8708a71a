#pragma once

#include "core/journal/journal_entry.h"
#include "core/operations/line_measurement.h"

#include <QHash>
#include <QObject>

class DeviceTableModel;
class Journal;

// The journal of the line measurement: a line for every device asked, once it is done with,
// with the kind of lines and the channels asked for and the outcome the program received.
class MeasurementJournal final : public QObject
{
    Q_OBJECT

public:
    MeasurementJournal(LineMeasurement &measurement, const DeviceTableModel &table,
                       Journal &journal, QObject *parent = nullptr);

private:
    struct Device
    {
        JournalDevice device;
        QString hash;
        int channelMask = 0;
    };

    void onStarted(bool sound, const QList<LineMeasurement::Choice> &choices);
    void onDeviceDone(int row, const QString &failure);

    const DeviceTableModel &m_table;
    Journal &m_journal;
    QString m_run;
    bool m_sound = true;
    QHash<int, Device> m_devices; // by the row the measurement names
};
