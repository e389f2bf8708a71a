// halvion-cli compare and upload --only-changed against the simulator on loopback (block
// 127.0.72.0/24): a saved site against the devices that hold it, changed, and not matching the
// devices found.
#include "support/cli_process.h"
#include "support/simulator_process.h"

#include "core/journal/journal_files.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Each test begins from the state init builds: three simulated devices that already hold the site
// in m_site. The tests then compare that file, an edited copy of it, or a file that is no site,
// and check the exit status, the JSON lines and, for the edited copies, the journal. Edits go to
// copies, so m_site keeps describing what the devices were sent.
class TestCliCompare : public QObject
{
    Q_OBJECT

private:
    // One folder serves the whole run, as Qt Test uses a single object for all the slots. It holds
    // the site files and the simulator's state directory; init clears just the latter.
    QTemporaryDir m_folder;
    // Picked anew by init. The simulator and the command line must be given the same port, so both
    // read it from here.
    quint16 m_port = 0;
    std::unique_ptr<SimulatorProcess> m_devices;

    // Adds the options shared by all the commands here. The range 1-3 covers exactly the three
    // simulated devices, and English is forced because the tests compare message texts and setting
    // names.
    CliRun run(QStringList arguments)
    {
        arguments << u"--network"_s << u"127.0.72.0"_s << u"--range"_s << u"1-3"_s
                  << u"--configuration-port"_s << QString::number(m_port) << u"--timeout-ms"_s
                  << u"1500"_s << u"--language"_s << u"en"_s;
        return CliRun::of(arguments);
    }

    // Reads the hash from the simulator's own state file rather than from the program under test,
    // so it is an independent witness of what a device holds. A file that cannot be opened, or one
    // without the value, gives an empty string.
    QString heldHash(const QString &address) const
    {
        QFile state(m_folder.filePath(u"devices/%1/state.json"_s.arg(address)));
        return state.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(state.readAll())
                                                         .object()
                                                         .value(u"configHash"_s)
                                                         .toString()
                                               : QString();
    }

    // The site file with `change` applied to its text.
    QString editedSite(const QString &name, const std::function<void(QString &)> &change)
    {
        // Reads the site init made and writes the result under another name. An empty path is
        // returned if either file cannot be opened.
        QFile in(m_site);
        if (!in.open(QIODevice::ReadOnly))
            return {};
        QString text = QString::fromUtf8(in.readAll());
        change(text);
        const QString path = m_folder.filePath(name);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            return {};
        out.write(text.toUtf8());
        // The output file is closed as the function returns, so its text is written out before a
        // command run by the caller opens it.
        return path;
    }

    // The journal lines beside the site of one operation's last run, by the device's address.
    static QHash<QString, QJsonObject> lastRun(const QString &site, const QString &operation)
    {
        QFile file(JournalFiles::besideSite(site));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QList<QJsonObject> lines;
        // The piece after a final newline is empty and parses to an empty object, whose operation
        // matches nothing, so it drops out below.
        for (const QByteArray &text : file.readAll().split('\n')) {
            const QJsonObject line = QJsonDocument::fromJson(text).object();
            if (line.value(u"operation"_s).toString() == operation)
                lines.append(line);
        }
        QHash<QString, QJsonObject> byAddress;
        // Lines are taken in file order, so the last one for the operation names the latest run.
        // If it says run B, earlier lines of run A are left out of the result.
        const QString run = lines.isEmpty() ? QString() : lines.last().value(u"run"_s).toString();
        for (const QJsonObject &line : lines) {
            // A second line for the same address within the run replaces the first.
            if (line.value(u"run"_s).toString() == run)
                byAddress.insert(line.value(u"device"_s).toObject().value(u"address"_s).toString(),
                                 line);
        }
        return byAddress;
    }

    // Path of the site every device was sent in init; set there, before any test body runs.
    QString m_site;

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_folder.isValid());
        // The simulator's saved state would otherwise carry over from the previous test, as the
        // folder outlives it.
        QDir(m_folder.filePath(u"devices"_s)).removeRecursively();
        // Must be known before the simulator starts and before the first run(), since both are
        // told it.
        m_port = freeReportPort();
        m_devices = std::make_unique<SimulatorProcess>();
        m_devices->setConfiguratorPort(m_port);
        QVERIFY2(m_devices->start({u"--fast"_s, u"--state-dir"_s, m_folder.filePath(u"devices"_s),
                                   u"--device"_s, u"Desk@127.0.72.1"_s, u"--device"_s,
                                   u"Evac@127.0.72.2"_s, u"--device"_s, u"Booster@127.0.72.3"_s},
                                  3),
                 qPrintable(m_devices->output));
        // The site: the quick setup's test form, sent to every device.
        m_site = m_folder.filePath(u"site.xml"_s);
        // Writes the file that the upload below reads, so it has to succeed first.
        const CliRun setUp
                = run({u"quick-setup"_s, u"--test"_s, u"--alarm-files"_s,
                       QStringLiteral(HALVION_SOURCE_DIR "/tools/devsim/fleets/demo_alarms"),
                       u"--out"_s, m_site});
        QVERIFY2(setUp.exitCode == 0, qPrintable(setUp.messages));
        // A plain upload, without --only-changed, brings all three devices to the same known
        // starting point.
        const CliRun uploaded = run({u"upload"_s, u"--config"_s, m_site});
        QVERIFY2(uploaded.exitCode == 0, qPrintable(uploaded.messages));
    }
    void cleanup() { m_devices.reset(); }

    // The baseline for the tests with edited copies: straight after an upload there is one line
    // per device, no difference is listed and the exit status is 0.
    void unchangedSiteMatchesEveryDevice()
    {
        const CliRun compared = run({u"compare"_s, u"--config"_s, m_site});
        QVERIFY2(compared.exitCode == 0, qPrintable(compared.messages));
        QCOMPARE(compared.lines.size(), 3);
        for (const QJsonObject &line : compared.lines) {
            QCOMPARE(line.value(u"state"_s).toString(), u"unchanged"_s);
            QCOMPARE(line.value(u"differences"_s).toArray(), QJsonArray());
        }
    }

    void changedSiteDiffersAndOnlyChangedSendsToThoseThatDiffer()
    {
        const QString changed = editedSite(u"changed.xml"_s, [](QString &text) {
            // The replacement is confined to the text from the desk's type to the end of that
            // line. Another device with ResponseWaitTime="30" keeps its value, so just the desk
            // may differ.
            qsizetype desk = text.indexOf(u"Type=\"Desk\""_s);
            qsizetype end = text.indexOf(u'\n', desk);
            QString line = text.mid(desk, end - desk);
            line.replace(u"ResponseWaitTime=\"30\""_s, u"ResponseWaitTime=\"48\""_s);
            text.replace(desk, end - desk, line);
        });
        QVERIFY(!changed.isEmpty());
        const CliRun compared = run({u"compare"_s, u"--config"_s, changed});
        // Status 1 means the comparison ran and found a difference; a file that cannot be read as
        // a site gives 2, as the last test shows.
        QCOMPARE(compared.exitCode, 1);
        const QJsonObject desk = compared.lineFor(u"127.0.72.1"_s);
        QCOMPARE(desk.value(u"state"_s).toString(), u"differs"_s);
        QCOMPARE(desk.value(u"kind"_s).toString(), u"Desk"_s);
        // The whole array is compared, so an extra difference fails as well. The entry gives the
        // setting's shown name, its key, and the values of the device (30) and of the site (48).
        QCOMPARE(desk.value(u"differences"_s).toArray(),
                 (QJsonArray{QJsonObject{{u"setting"_s, u"Response wait time"_s},
                                         {u"key"_s, u"ResponseWaitTime"_s},
                                         {u"device"_s, u"30"_s},
                                         {u"site"_s, u"48"_s}}}));
        QCOMPARE(compared.lineFor(u"127.0.72.2"_s).value(u"state"_s).toString(), u"unchanged"_s);
        QCOMPARE(compared.lineFor(u"127.0.72.3"_s).value(u"state"_s).toString(), u"unchanged"_s);
        // The journal beside the file: the device that differs failed the comparison, naming
        // the setting; the others matched.
        const QHash<QString, QJsonObject> journalled = lastRun(changed, u"Comparison"_s);
        QCOMPARE(journalled.size(), 3);
        const QJsonObject deskLine = journalled.value(u"127.0.72.1"_s);
        QCOMPARE(deskLine.value(u"result"_s).toString(), u"failed"_s);
        QVERIFY2(deskLine.value(u"reason"_s).toString().contains(u"Response wait time: 30 → 48"_s),
                 qPrintable(deskLine.value(u"reason"_s).toString()));
        // The journal's details carry the bare keys, while the reason above carries the readable
        // name with both values.
        QCOMPARE(deskLine.value(u"details"_s).toObject().value(u"differences"_s).toArray(),
                 QJsonArray{u"ResponseWaitTime"_s});
        QCOMPARE(deskLine.value(u"device"_s).toObject().value(u"kind"_s).toString(), u"Desk"_s);
        for (const QString &address : {u"127.0.72.2"_s, u"127.0.72.3"_s}) {
            QCOMPARE(journalled.value(address).value(u"result"_s).toString(), u"ok"_s);
            // For a device that matches, the journalled hash must equal the one in the simulator's
            // state file.
            QCOMPARE(journalled.value(address).value(u"hashBefore"_s).toString(),
                     heldHash(address));
        }

        // Both hashes are taken before the upload, so that afterwards the Evac's can be shown to
        // be the same and the desk's to have changed.
        const QString evacHash = heldHash(u"127.0.72.2"_s);
        const QString deskHash = heldHash(u"127.0.72.1"_s);
        const CliRun uploaded = run({u"upload"_s, u"--only-changed"_s, u"--config"_s, changed});
        QVERIFY2(uploaded.exitCode == 0, qPrintable(uploaded.messages));
        // The skipped devices are still listed, with the result ok; the message is what tells them
        // from one that was sent something.
        QCOMPARE(uploaded.lines.size(), 3);
        for (const QJsonObject &line : uploaded.lines)
            QCOMPARE(line.value(u"result"_s).toString(), u"ok"_s);
        QCOMPARE(uploaded.lineFor(u"127.0.72.2"_s).value(u"message"_s).toString(),
                 u"It holds this configuration already; nothing was sent."_s);
        QCOMPARE(heldHash(u"127.0.72.2"_s), evacHash);
        QVERIFY(heldHash(u"127.0.72.1"_s) != deskHash);
        // Now every device holds what the file says.
        const CliRun again = run({u"compare"_s, u"--config"_s, changed});
        QVERIFY2(again.exitCode == 0, qPrintable(again.messages));
    }

    void devicesTheSiteAndTheNetworkDoNotShare()
    {
        const QString other = editedSite(u"other.xml"_s, [](QString &text) {
            // Removal starts at the newline before the Booster's line and stops short of the one
            // after it, so one newline stays between the neighbours: "A\nB\nC" without B becomes
            // "A\nC".
            const qsizetype booster = text.lastIndexOf(u'\n', text.indexOf(u"Type=\"Booster\""_s));
            const qsizetype end = text.indexOf(u'\n', booster + 1);
            text.remove(booster, end - booster);
            // The invented Hub goes in ahead of the first user. Its address ends in 9, outside the
            // searched range 1-3, and no simulated device has it.
            text.insert(text.indexOf(u"   <User "_s),
                        u"   <Device Type=\"Hub\" Serial=\"GHOST\" Ip=\"127.0.72.9\" "
                        "Mac=\"02:00:00:00:72:09\" Name=\"Ghost\"/>\n"_s);
        });
        const CliRun compared = run({u"compare"_s, u"--config"_s, other});
        QCOMPARE(compared.exitCode, 1);
        QCOMPARE(compared.lineFor(u"127.0.72.1"_s).value(u"state"_s).toString(), u"unchanged"_s);
        QCOMPARE(compared.lineFor(u"127.0.72.3"_s).value(u"state"_s).toString(),
                 u"not in the site"_s);
        const QJsonObject ghost = compared.lineFor(u"127.0.72.9"_s);
        QCOMPARE(ghost.value(u"state"_s).toString(), u"not on the network"_s);
        QCOMPARE(ghost.value(u"mac"_s).toString(), u"02:00:00:00:72:09"_s);
        // The two mismatches are journalled differently: a device found but absent from the site
        // counts as failed, one that is just in the file as not contacted.
        const QHash<QString, QJsonObject> journalled = lastRun(other, u"Comparison"_s);
        QCOMPARE(journalled.value(u"127.0.72.3"_s).value(u"result"_s).toString(), u"failed"_s);
        QCOMPARE(journalled.value(u"127.0.72.3"_s)
                         .value(u"details"_s)
                         .toObject()
                         .value(u"state"_s)
                         .toString(),
                 u"not in the site"_s);
        QCOMPARE(journalled.value(u"127.0.72.9"_s).value(u"result"_s).toString(),
                 u"not contacted"_s);
        // Nothing answers at this address, so the serial can come from the site file alone.
        QCOMPARE(journalled.value(u"127.0.72.9"_s)
                         .value(u"device"_s)
                         .toObject()
                         .value(u"serial"_s)
                         .toString(),
                 u"GHOST"_s);
    }

    void fileThatIsNoSiteAsksNothing()
    {
        const QString garbage = m_folder.filePath(u"garbage.xml"_s);
        QFile file(garbage);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a configuration");
        // Closed explicitly because the command, another process, reads the file while this object
        // is still in scope.
        file.close();
        const CliRun compared = run({u"compare"_s, u"--config"_s, garbage});
        QCOMPARE(compared.exitCode, 2);
        // No device is reported on, although all three are running and in range.
        QVERIFY(compared.lines.isEmpty());
    }
};

// Runs without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestCliCompare)
#include "tst_cli_compare.moc"
