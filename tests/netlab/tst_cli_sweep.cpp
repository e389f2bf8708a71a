// halvion-cli sweep, only inside the lab run_in_sweep_lab.sh makes: one sweep of 10.81.0.0/24 on
// br0, where side A holds a web host (.10) and two simulated devices (.20 answering on port 80,
// .21 refusing); every other address is absent.
#include "support/sweep_lab.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;
using Side = SweepLab::Side;

class TestCliSweep : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (!SweepLab::available())
            QSKIP("not inside the sweep lab (run through run_in_sweep_lab.sh)");
        for (const QString &address : {u"10.81.0.10"_s, u"10.81.0.20"_s, u"10.81.0.21"_s})
            QVERIFY2(SweepLab::addAddress(Side::A, address), qPrintable(address));
        QString error;
        m_simulator = SweepLab::startSimulator(Side::A,
                                               {u"--device"_s, u"Evac@10.81.0.20"_s, u"--device"_s,
                                                u"Booster@10.81.0.21"_s, u"--web-host"_s,
                                                u"10.81.0.20"_s, u"--web-host"_s, u"10.81.0.10"_s},
                                               2, &error);
        QVERIFY2(m_simulator, qPrintable(error));
    }
    void cleanupTestCase()
    {
        if (m_simulator)
            SweepLab::stop(*m_simulator);
    }

    // A line per device and per other host, then one line with every absent address.
    void oneSweepListsTheSubnet()
    {
        QProcess cli;
        cli.start(QStringLiteral(HALVION_CLI_EXE),
                  {u"sweep"_s, u"--interface"_s, QString::fromLatin1(SweepLab::interfaceName),
                   u"--timeout-ms"_s, u"8000"_s, u"--language"_s, u"en"_s});
        QVERIFY(cli.waitForFinished(60000));
        QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
        QList<QJsonObject> lines;
        for (const QByteArray &line : cli.readAllStandardOutput().split('\n')) {
            if (!line.isEmpty())
                lines.append(QJsonDocument::fromJson(line).object());
        }
        QCOMPARE(lines.size(), 4);
        QStringList found;
        for (qsizetype i = 0; i < 3; ++i) {
            const QJsonObject &line = lines.at(i);
            found.append(line.value(u"placeholder"_s).toBool()
                                 ? line.value(u"address"_s).toString() + u" host"_s
                                 : line.value(u"address"_s).toString() + u' '
                                         + line.value(u"kind"_s).toString());
        }
        found.sort();
        QCOMPARE(
                found,
                (QStringList{u"10.81.0.10 host"_s, u"10.81.0.20 Evac"_s, u"10.81.0.21 Booster"_s}));
        const QJsonArray silent = lines.last().value(u"silentAddresses"_s).toArray();
        QCOMPARE(silent.size(), 253 - 3);
        QVERIFY(!silent.contains(u"10.81.0.20"_s));
        QVERIFY(silent.contains(u"10.81.0.2"_s));
        QCOMPARE(lines.last().value(u"conflicts"_s).toArray(), QJsonArray());
    }

private:
    std::unique_ptr<QProcess> m_simulator;
};

QTEST_GUILESS_MAIN(TestCliSweep)
#include "tst_cli_sweep.moc"
