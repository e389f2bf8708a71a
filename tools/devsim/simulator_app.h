#pragma once

#include "simulated_device.h"

#include <QList>
#include <QObject>
#include <QStringList>

class QUdpSocket;

// The whole simulator: reads the command line, builds the devices and starts them.
class SimulatorApp final : public QObject
{
    Q_OBJECT

public:
    explicit SimulatorApp(QObject *parent = nullptr);

    // Returns an exit code when the program must end at once (help, or an error already
    // printed), nullopt when the devices are listening.
    std::optional<int> start(const QStringList &arguments);

private:
    void readBroadcastProbes();

    QList<SimulatedDevice *> m_devices;
    QUdpSocket *m_broadcastSocket = nullptr;
};
