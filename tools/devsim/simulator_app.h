#pragma once

#include "simulated_device.h"

#include <QCommandLineOption>
#include <QList>
#include <QObject>
#include <QStringList>

class QCommandLineParser;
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

    // The options of the configurator's subnet sweep (port 80, moving addresses).
    struct SweepOptions
    {
        QCommandLineOption webHost;
        QCommandLineOption addressInterface;
    };
    static SweepOptions addSweepOptions(QCommandLineParser &parser);
    static bool readWebHosts(const QCommandLineParser &parser, const SweepOptions &options,
                             QList<DeviceDescription> &devices, QList<QHostAddress> *plainHosts,
                             QString *error);

    QList<SimulatedDevice *> m_devices;
    QUdpSocket *m_broadcastSocket = nullptr;
};
