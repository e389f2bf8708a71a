#pragma once

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTest>

// Runs halvion-cli for a test: its exit status, its result lines (standard output, one JSON
// object per line) and its messages (standard error).
struct CliRun
{
    int exitCode = -1;
    QList<QJsonObject> lines;
    QString messages;

    // The result line of the device at the address; empty when there is none.
    QJsonObject lineFor(const QString &address) const
    {
        for (const QJsonObject &line : lines) {
            if (line.value(QStringLiteral("address")).toString() == address)
                return line;
        }
        return {};
    }

    static CliRun of(const QStringList &arguments, int timeoutMs = 120000)
    {
        QProcess process;
        process.start(QString::fromUtf8(HALVION_CLI_EXE), arguments);
        CliRun result;
        if (!QTest::qWaitFor([&process] { return process.state() == QProcess::NotRunning; },
                             timeoutMs)) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.messages = QString::fromLocal8Bit(process.readAllStandardError());
        const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
        for (const QByteArray &line : lines) {
            if (!line.isEmpty())
                result.lines.append(QJsonDocument::fromJson(line).object());
        }
        return result;
    }
};

// A port for the devices to report to, free on every address and below the range the system
// hands out by itself, so that nothing else takes it before the program starts.
inline quint16 freeReportPort()
{
    static int next = 23000 + int(QCoreApplication::applicationPid() % 4000) * 2;
    for (int tries = 0; tries < 4000; ++tries) {
        const int port = next;
        next = next >= 31999 ? 23000 : next + 1;
        QTcpServer probe;
        if (probe.listen(QHostAddress::Any, quint16(port)))
            return quint16(port);
    }
    return 0;
}
