// The README's scripting example, run as written (with this build's programs) against the
// demonstration installation, in a network namespace of its own: its addresses and port are
// fixed.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestCliReadme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scriptingExampleConfiguresEveryDevice()
    {
        QFile readme(QStringLiteral(HALVION_SOURCE_DIR "/README.md"));
        QVERIFY(readme.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString text = QString::fromUtf8(readme.readAll());
        static const QRegularExpression example(u"## Scripting\\n.*?```sh\\n(.*?)```"_s,
                                                QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch match = example.match(text);
        QVERIFY2(match.hasMatch(), "no sh block in the README's Scripting section");
        QString script = match.captured(1);
        QVERIFY(script.contains(u"./build-release/bin/"_s));
        script.replace(u"./build-release/bin/"_s, QStringLiteral(HALVION_BIN_DIR "/"));

        // Run where the example's relative paths (tools/...) resolve, writing into a folder of
        // the test's own.
        QTemporaryDir work;
        QVERIFY(QFile::link(QStringLiteral(HALVION_SOURCE_DIR "/tools"),
                            work.filePath(u"tools"_s)));
        QProcess shell;
        shell.setWorkingDirectory(work.path());
        shell.start(
                u"bash"_s,
                {u"-c"_s, u"set -e; trap 'kill $(jobs -p) 2>/dev/null || true' EXIT\n"_s + script});
        QVERIFY(shell.waitForFinished(300000));
        const QString messages = QString::fromLocal8Bit(shell.readAllStandardError());
        QVERIFY2(shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0,
                 qPrintable(messages));

        int discovered = 0;
        int succeeded = 0;
        int unchanged = 0;
        QString file;
        for (const QByteArray &line : shell.readAllStandardOutput().split('\n')) {
            const QJsonObject object = QJsonDocument::fromJson(line).object();
            discovered += object.contains(u"configHash"_s) ? 1 : 0;
            succeeded += object.value(u"result"_s).toString() == u"ok"_s ? 1 : 0;
            unchanged += object.value(u"state"_s).toString() == u"unchanged"_s ? 1 : 0;
            if (object.contains(u"file"_s))
                file = object.value(u"file"_s).toString();
        }
        QCOMPARE(discovered, 15);
        QCOMPARE(succeeded, 30); // every device in the quick setup and in the upload
        QCOMPARE(unchanged, 15); // and then each holds what was sent
        QCOMPARE(QFileInfo(file).dir().absolutePath(), QDir(work.path()).absolutePath());
    }
};

QTEST_GUILESS_MAIN(TestCliReadme)
#include "tst_cli_readme.moc"
