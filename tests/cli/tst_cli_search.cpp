// halvion-cli's searches against the simulator on loopback (block 127.0.62.0/24): what it tells
// of answers it could not trust or read, known targets from a file, and an upload matched by MAC
// when two hosts announce one MAC.
#include "support/cli_process.h"
#include "support/simulator_process.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestCliSearch : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    quint16 m_port = 0;
    std::unique_ptr<SimulatorProcess> m_devices;

    QString statePath(const QString &address, const QString &name) const
    {
        return m_folder.filePath(u"devices/%1/%2"_s.arg(address, name));
    }

    // Starts the devices (simulator arguments) reporting to a new configuration port.
    bool startDevices(const QStringList &arguments, int count)
    {
        m_port = freeReportPort();
        m_devices = std::make_unique<SimulatorProcess>();
        m_devices->setConfiguratorPort(m_port);
        const bool started = m_devices->start(
                QStringList{u"--fast"_s, u"--state-dir"_s, m_folder.filePath(u"devices"_s)}
                        + arguments,
                count);
        if (!started)
            qWarning().noquote() << m_devices->output;
        return started;
    }

    // The command with the targets given (by default the range 1-4 of the block).
    CliRun run(const QStringList &arguments,
               const QStringList &targets
               = {u"--network"_s, u"127.0.62.0"_s, u"--range"_s, u"1-4"_s})
    {
        const QStringList all = arguments + targets
                + QStringList{u"--configuration-port"_s, QString::number(m_port),
                              u"--timeout-ms"_s,         u"1500"_s,
                              u"--language"_s,           u"en"_s};
        return CliRun::of(all);
    }

    static QStringList addressesOf(const CliRun &run)
    {
        QStringList addresses;
        for (const QJsonObject &line : run.lines)
            addresses.append(line.value(u"address"_s).toString());
        addresses.sort();
        return addresses;
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(bytes);
        return path;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_folder.isValid());
        QDir(m_folder.filePath(u"devices"_s)).removeRecursively();
    }
    void cleanup() { m_devices.reset(); }

    // A sound site says nothing more than its devices; two hosts with one MAC are marked and
    // warned of; an announcement that cannot be read is told on standard error, and the search
    // then ends with exit status 1.
    void discoverTellsWhatItCannotTrust()
    {
        QVERIFY(startDevices(
                {u"--device"_s, u"Desk@127.0.62.1"_s, u"--device"_s, u"Evac@127.0.62.2"_s}, 2));
        const CliRun sound = run({u"discover"_s});
        QVERIFY2(sound.exitCode == 0, qPrintable(sound.messages));
        QCOMPARE(sound.lines.size(), 2);
        for (const QJsonObject &line : sound.lines)
            QVERIFY(!line.contains(u"macAlsoAnnouncedFrom"_s));
        QVERIFY2(sound.messages.isEmpty(), qPrintable(sound.messages));

        QVERIFY(startDevices({u"--device"_s, u"Desk@127.0.62.1"_s, u"--device"_s,
                              u"Evac@127.0.62.2"_s, u"--device"_s, u"Evac@127.0.62.3"_s,
                              u"--fault"_s, u"127.0.62.2:sharedMac=127.0.62.1"_s, u"--fault"_s,
                              u"127.0.62.3:announcement=invalidUtf8"_s},
                             3));
        const CliRun doubtful = run({u"discover"_s});
        QCOMPARE(doubtful.exitCode, 1);
        QCOMPARE(addressesOf(doubtful), (QStringList{u"127.0.62.1"_s, u"127.0.62.2"_s}));
        QCOMPARE(doubtful.lineFor(u"127.0.62.1"_s).value(u"macAlsoAnnouncedFrom"_s).toArray(),
                 QJsonArray{u"127.0.62.2"_s});
        QCOMPARE(doubtful.lineFor(u"127.0.62.2"_s).value(u"macAlsoAnnouncedFrom"_s).toArray(),
                 QJsonArray{u"127.0.62.1"_s});
        QVERIFY2(doubtful.messages.contains(
                         u"02:00:7f:00:3e:01 is announced from 127.0.62.1, 127.0.62.2"_s),
                 qPrintable(doubtful.messages));
        QVERIFY2(doubtful.messages.contains(u"announcements that could not be read came from 1 "
                                            "address(es): 127.0.62.3"_s),
                 qPrintable(doubtful.messages));
    }

    // Known targets from a file: a list of addresses, or a saved configuration's devices; only
    // those are probed, many at once or one every 200 ms.
    void targetsFromAFile()
    {
        QVERIFY(startDevices({u"--device"_s, u"Desk@127.0.62.1"_s, u"--device"_s,
                              u"Booster@127.0.62.2"_s, u"--device"_s, u"Evac@127.0.62.3"_s},
                             3));
        const QString list = writeFile(
                u"targets.txt"_s, "# the hall\n127.0.62.3\n\n127.0.62.1  # the desk\n127.0.62.3\n");
        for (const QStringList &pace : {QStringList(), QStringList{u"--paced-probes"_s}}) {
            const CliRun listed = run(QStringList{u"discover"_s} + pace, {u"--targets"_s, list});
            QVERIFY2(listed.exitCode == 0, qPrintable(listed.messages));
            QCOMPARE(addressesOf(listed), (QStringList{u"127.0.62.1"_s, u"127.0.62.3"_s}));
        }

        const QString site = m_folder.filePath(u"site.xml"_s);
        const CliRun setUp
                = run({u"quick-setup"_s, u"--user-password"_s, u"pw"_s, u"--out"_s, site},
                      {u"--network"_s, u"127.0.62.0"_s, u"--range"_s, u"1-2"_s});
        QVERIFY2(setUp.exitCode == 0, qPrintable(setUp.messages));
        const CliRun fromSite = run({u"discover"_s}, {u"--targets"_s, site});
        QVERIFY2(fromSite.exitCode == 0, qPrintable(fromSite.messages));
        QCOMPARE(addressesOf(fromSite), (QStringList{u"127.0.62.1"_s, u"127.0.62.2"_s}));

        // A file that names no address sends nothing.
        QTcpServer held; // an announcement here would mean a device was probed
        QVERIFY(held.listen(QHostAddress::Any, m_port));
        const QString wrong = writeFile(u"wrong.txt"_s, "127.0.62.1\nhall\n");
        const CliRun refused = run({u"discover"_s}, {u"--targets"_s, wrong});
        QCOMPARE(refused.exitCode, 2);
        QVERIFY2(refused.messages.contains(u"line 2 is no IPv4 address of a device: hall"_s),
                 qPrintable(refused.messages));
        const CliRun both = run({u"discover"_s, u"--refresh"_s}, {u"--targets"_s, list});
        QCOMPARE(both.exitCode, 2);
        QVERIFY2(both.messages.contains(u"--targets"_s), qPrintable(both.messages));
        QVERIFY(!held.hasPendingConnections());
    }

    // Matched by MAC, a MAC two hosts announce gets nothing: both are listed with the reason. A
    // device found under another address than the file gives still gets its configuration, and
    // the summary says where the file and the device differ.
    void uploadSendsNothingToASharedMac()
    {
        QVERIFY(startDevices(
                {u"--device"_s, u"Desk@127.0.62.1"_s, u"--device"_s, u"Booster@127.0.62.2"_s}, 2));
        const QString site = m_folder.filePath(u"site.xml"_s);
        const CliRun setUp
                = run({u"quick-setup"_s, u"--user-password"_s, u"pw"_s, u"--out"_s, site},
                      {u"--network"_s, u"127.0.62.0"_s, u"--range"_s, u"1-2"_s});
        QVERIFY2(setUp.exitCode == 0, qPrintable(setUp.messages));

        // The desk now answers from .4; .3 announces the amplifier's MAC as well.
        const QString fleet = writeFile(
                u"fleet.json"_s,
                R"([{"kind": "Desk", "address": "127.0.62.4", "mac": "02:00:7f:00:3e:01"},
                    {"kind": "Booster", "address": "127.0.62.2"},
                    {"kind": "Booster", "address": "127.0.62.3",
                     "faults": {"sharedMac": "127.0.62.2"}}])");
        QVERIFY(startDevices({u"--fleet"_s, fleet}, 3));
        const CliRun uploaded = run({u"upload"_s, u"--config"_s, site});
        QCOMPARE(uploaded.exitCode, 1);
        QCOMPARE(uploaded.lines.size(), 3);
        QCOMPARE(uploaded.lineFor(u"127.0.62.4"_s).value(u"result"_s).toString(), u"ok"_s);
        QVERIFY(QFile::exists(statePath(u"127.0.62.4"_s, u"configuration.xml"_s)));
        const QString reason = u"The MAC address 02:00:7f:00:3e:02 is announced from 127.0.62.2, "
                               "127.0.62.3; nothing was sent to it."_s;
        for (const QString &address : {u"127.0.62.2"_s, u"127.0.62.3"_s}) {
            const QJsonObject line = uploaded.lineFor(address);
            QCOMPARE(line.value(u"result"_s).toString(), u"failed"_s);
            QCOMPARE(line.value(u"message"_s).toString(), reason);
            QVERIFY(!QFile::exists(statePath(address, u"configuration.xml"_s)));
        }
        QVERIFY2(uploaded.messages.contains(u"(02:00:7f:00:3e:01): the configuration file gives "
                                            "the address 127.0.62.1, the device announced itself "
                                            "from 127.0.62.4."_s),
                 qPrintable(uploaded.messages));
    }

    // A file naming one MAC twice is refused before anything is sent, with the MAC and both
    // devices' names; the quick setup never writes one.
    void fileNamingOneMacTwiceIsRefused()
    {
        QVERIFY(startDevices({u"--device"_s, u"Desk@127.0.62.1"_s, u"--device"_s,
                              u"Booster@127.0.62.2"_s, u"--fault"_s,
                              u"127.0.62.2:sharedMac=127.0.62.1"_s},
                             2));
        const QString site = m_folder.filePath(u"twice.xml"_s);
        const CliRun setUp
                = run({u"quick-setup"_s, u"--user-password"_s, u"pw"_s, u"--out"_s, site},
                      {u"--network"_s, u"127.0.62.0"_s, u"--range"_s, u"1-2"_s});
        QCOMPARE(setUp.exitCode, 2);
        QVERIFY2(setUp.messages.contains(u"Two devices have the MAC address 02:00:7f:00:3e:01"_s),
                 qPrintable(setUp.messages));
        QVERIFY(!QFile::exists(site));

        const QString twice = writeFile(
                u"handmade.xml"_s,
                "<?xml version=\"1.0\"?>\n<HalvionData>\n"
                " <Device Type=\"Desk\" Serial=\"A\" Ip=\"127.0.62.1\" Mac=\"02:00:7f:00:3e:01\" "
                "Name=\"Front desk\"/>\n"
                " <Device Type=\"Booster\" Serial=\"B\" Ip=\"127.0.62.2\" "
                "Mac=\"02:00:7f:00:3e:01\" "
                "Name=\"Hall amplifier\"/>\n</HalvionData>\n");
        QTcpServer held; // an announcement here would mean a device was probed
        QVERIFY(held.listen(QHostAddress::Any, m_port));
        const CliRun refused = run({u"upload"_s, u"--config"_s, twice});
        QCOMPARE(refused.exitCode, 2);
        QVERIFY2(refused.messages.contains(
                         u"Two devices have the MAC address 02:00:7f:00:3e:01: \"Front desk\" "
                         "(127.0.62.1) and \"Hall amplifier\" (127.0.62.2)."_s),
                 qPrintable(refused.messages));
        QVERIFY(refused.lines.isEmpty());
        QVERIFY(!held.hasPendingConnections());
    }
};

QTEST_GUILESS_MAIN(TestCliSearch)
#include "tst_cli_search.moc"
