#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

// The lab that run_in_sweep_lab.sh makes: this namespace sweeps 10.81.0.0/24 on br0, the hosts
// live in two other namespaces (sides A and B, interface lan0 in each). Helpers to give them
// addresses, start simulated devices there and steer this side's neighbour table.
class SweepLab
{
public:
    enum class Side { A, B };

    static constexpr const char *interfaceName = "br0";
    static constexpr const char *ownAddress = "10.81.0.1";

    // True only inside the lab: nothing is ever swept elsewhere.
    static bool available()
    {
        if (qEnvironmentVariableIsEmpty("HALVION_SWEEP_NETNS_A_PID")
            || qEnvironmentVariableIsEmpty("HALVION_SWEEP_NETNS_B_PID"))
            return false;
        const QNetworkInterface bridge
                = QNetworkInterface::interfaceFromName(QString::fromLatin1(interfaceName));
        if (!bridge.isValid())
            return false;
        for (const QNetworkAddressEntry &entry : bridge.addressEntries()) {
            if (entry.ip() == QHostAddress(QString::fromLatin1(ownAddress))
                && entry.prefixLength() == 24)
                return true;
        }
        return false;
    }

    static QString pid(Side side)
    {
        return qEnvironmentVariable(side == Side::A ? "HALVION_SWEEP_NETNS_A_PID"
                                                    : "HALVION_SWEEP_NETNS_B_PID");
    }

    // Runs a command in the side's namespace (bounded); its standard output, or null on failure.
    static QString run(Side side, const QStringList &command, int timeoutMs = 5000)
    {
        QProcess process;
        process.start(QStringLiteral("nsenter"),
                      QStringList{QStringLiteral("-t"), pid(side), QStringLiteral("-n")} + command);
        if (!process.waitForFinished(timeoutMs) || process.exitCode() != 0)
            return {};
        const QString output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        return output.isNull() ? QStringLiteral("") : output;
    }

    // Runs a command here (bounded); false on failure.
    static bool runHere(const QStringList &command, int timeoutMs = 5000)
    {
        QProcess process;
        process.start(command.first(), command.mid(1));
        return process.waitForFinished(timeoutMs) && process.exitCode() == 0;
    }

    static bool addAddress(Side side, const QString &address)
    {
        return !run(side,
                    {QStringLiteral("ip"), QStringLiteral("addr"), QStringLiteral("add"),
                     address + QStringLiteral("/24"), QStringLiteral("dev"),
                     QStringLiteral("lan0")})
                        .isNull();
    }

    static QString macOf(Side side)
    {
        // "lan0@if7  UP  aa:bb:cc:dd:ee:ff <...>"
        const QStringList fields
                = run(side,
                      {QStringLiteral("ip"), QStringLiteral("-br"), QStringLiteral("link"),
                       QStringLiteral("show"), QStringLiteral("dev"), QStringLiteral("lan0")})
                          .split(u' ', Qt::SkipEmptyParts);
        return fields.value(2);
    }

    // This side sends everything for the address to that MAC, whoever else claims it.
    static bool pin(const QString &address, const QString &mac)
    {
        return runHere({QStringLiteral("ip"), QStringLiteral("neigh"), QStringLiteral("replace"),
                        address, QStringLiteral("lladdr"), mac, QStringLiteral("dev"),
                        QString::fromLatin1(interfaceName), QStringLiteral("nud"),
                        QStringLiteral("permanent")});
    }

    static bool unpin(const QString &address)
    {
        return runHere({QStringLiteral("ip"), QStringLiteral("neigh"), QStringLiteral("del"),
                        address, QStringLiteral("dev"), QString::fromLatin1(interfaceName)});
    }

    // halvion-devsim on a side, answering the sweep's broadcast datagram; waits for its
    // "ready" lines. Null (with the output in *error) when it does not come up.
    static std::unique_ptr<QProcess> startSimulator(Side side, const QStringList &arguments,
                                                    int devices, QString *error)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->start(QStringLiteral("nsenter"),
                       QStringList{QStringLiteral("-t"), pid(side), QStringLiteral("-n"),
                                   QString::fromUtf8(DEVSIM_EXE), QStringLiteral("--fast"),
                                   QStringLiteral("--listen-broadcast"),
                                   QStringLiteral("--address-interface"), QStringLiteral("lan0")}
                               + arguments);
        int ready = 0;
        QElapsedTimer clock;
        clock.start();
        while (ready < devices && clock.elapsed() < 60000
               && process->state() != QProcess::NotRunning) {
            process->waitForReadyRead(200);
            while (process->canReadLine())
                ready += process->readLine().startsWith("ready ") ? 1 : 0;
        }
        if (ready == devices)
            return process;
        *error = QString::fromUtf8(process->readAllStandardError());
        stop(*process);
        return nullptr;
    }

    static void stop(QProcess &process)
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(5000))
            process.kill();
        process.waitForFinished(1000);
    }
};
