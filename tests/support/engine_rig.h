#pragma once

#include "support/scripted_messages.h"
#include "support/simulator_process.h"
#include "support/test_keys.h"

#include "core/devices/device_table_model.h"
#include "core/discovery/device_search.h"
#include "core/link/device_link.h"
#include "core/operations/operation_engine.h"
#include "core/wire/run_keys.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The configurator's side of operations on loopback: a search fills the table from a simulator
// fleet (with its key exchange, as the window runs it), then operations run over the rows. The
// engine's outcomes are kept; the messages are those of the search.
struct EngineRig
{
    static LinkTiming shortTiming() { return {300, 40, 100, 1500, 30, 10}; }

    explicit EngineRig(LinkTiming timing = shortTiming())
        : link(0)
        , keys(testKeys(0), QByteArray(32, 'k'))
        , search(link, table, messages, timing)
        , engine(link, table, keys, timing)
    {
        QString error;
        listening = link.listenForAnnouncements(&error);
        link.bindTo(QHostAddress::LocalHost);
        engine.setDownloadFolder(folder.filePath(QStringLiteral("download")));
        QObject::connect(&search, &DeviceSearch::keyExchangeRequested, &engine,
                         [this](const WorkList &workList) {
                             engine.setWorkList(workList);
                             engine.startOperation(Operation::KeyExchange);
                         });
        QObject::connect(&engine, &OperationEngine::deviceConnected, &engine,
                         [this](int, const QString &address) { contacted.append(address); });
        QObject::connect(&engine, &OperationEngine::operationFinished, &engine,
                         [this](const OperationOutcome &outcome) { outcomes.append(outcome); });
    }

    // Starts the devices (answering without pauses, state kept in the rig's folder).
    bool startFleet(const QStringList &arguments, int devices)
    {
        simulator.setConfiguratorPort(link.announcementPort());
        return simulator.start(arguments
                                       + QStringList{QStringLiteral("--fast"),
                                                     QStringLiteral("--state-dir"),
                                                     folder.filePath(QStringLiteral("devices"))},
                               devices);
    }

    // Probes hosts first..last of the /24 network and waits for the search and its key exchange.
    bool find(const QString &network, int first, int last)
    {
        QSignalSpy finished(&search, &DeviceSearch::searchFinished);
        search.startRangeProbe(QHostAddress(network).toIPv4Address(), 24, quint32(first),
                               quint32(last));
        if (!finished.wait(20000))
            return false;
        return waitIdle();
    }

    bool waitIdle(int timeoutMs = 30000)
    {
        QElapsedTimer clock;
        clock.start();
        while (engine.isBusy() && clock.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !engine.isBusy();
    }

    // Runs the operation over the given rows (every row when none are given) to its end.
    bool run(Operation operation, const QList<int> &rows = {})
    {
        WorkList workList;
        if (rows.isEmpty()) {
            workList = buildWorkList(table, false, {});
        } else {
            for (int row : rows)
                workList.rows.append(QPersistentModelIndex(table.index(row, 0)));
        }
        engine.setWorkList(workList);
        contacted.clear();
        outcomes.clear();
        if (!engine.startOperation(operation))
            return false;
        return waitIdle();
    }

    int row(const QString &address) const { return table.findRowByAddress(address); }

    // What the simulated device at the address keeps.
    QJsonObject deviceState(const QString &address) const
    {
        QFile file(folder.filePath(QStringLiteral("devices/%1/state.json").arg(address)));
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                              : QJsonObject();
    }
    QByteArray deviceFile(const QString &address, const QString &name) const
    {
        QFile file(folder.filePath(QStringLiteral("devices/%1/%2").arg(address, name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // What the window tells of the last operation: its summary or success message.
    QString lastMessage() const
    {
        return outcomes.isEmpty() ? QString() : outcomes.last().message();
    }

    QTemporaryDir folder;
    DeviceTableModel table;
    ScriptedMessages messages;
    DeviceLink link;
    RunKeys keys;
    DeviceSearch search;
    OperationEngine engine;
    SimulatorProcess simulator;
    QStringList contacted;
    QList<OperationOutcome> outcomes;
    bool listening = false;
};
