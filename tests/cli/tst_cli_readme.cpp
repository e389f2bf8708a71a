// The README's scripting example, run as written (with this build's programs) against the
// demonstration installation, in a network namespace of its own: its addresses and port are
// fixed.
#include "support/pdf_text.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The values of an attribute of the elements of a configuration file.
QStringList deviceValues(const QString &site, const QString &attribute,
                         const QString &element = u"Device"_s)
{
    QStringList values;
    const QRegularExpression form(u"<%1 [^>]*\\b%2=\"([^\"]*)\""_s.arg(element, attribute));
    for (auto match = form.globalMatch(site); match.hasNext();)
        values.append(match.next().captured(1));
    return values;
}

} // namespace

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

        // The commissioning report of the site, in English as the example makes it and in
        // Russian, read as a person reads it: every device's serial and MAC, every user, and none
        // of the users' password hashes.
        QFile site(work.filePath(u"site.xml"_s));
        QVERIFY(site.open(QIODevice::ReadOnly));
        const QString siteText = QString::fromUtf8(site.readAll());
        QProcess russian;
        russian.start(QStringLiteral(HALVION_BIN_DIR "/halvion-cli"),
                      {u"report"_s, u"--config"_s, work.filePath(u"site.xml"_s), u"--out"_s,
                       work.filePath(u"site-report-ru.pdf"_s), u"--language"_s, u"ru"_s});
        QVERIFY(russian.waitForFinished(120000));
        QCOMPARE(russian.exitCode(), 0);
        for (const QString &name : {u"site-report.pdf"_s, u"site-report-ru.pdf"_s}) {
            const std::optional<QStringList> pages = pdfPages(work.filePath(name));
            if (!pages)
                QSKIP("pdftotext (poppler-utils) is not installed");
            const QString text = pages->join(u'\n');
            for (const QString &value :
                 deviceValues(siteText, u"Serial"_s) + deviceValues(siteText, u"Mac"_s))
                QVERIFY2(text.contains(value), qPrintable(name + u": "_s + value));
            const QStringList users = deviceValues(siteText, u"Name"_s, u"User"_s);
            QCOMPARE(users.size(), 10);
            for (const QString &user : users)
                QVERIFY2(text.contains(user), qPrintable(user));
            for (const QString &hash : deviceValues(siteText, u"Password"_s, u"User"_s)) {
                QVERIFY(!text.contains(hash.section(u'$', 0, 0)));
                QVERIFY(!text.contains(hash.section(u'$', 1).left(12)));
            }
            QVERIFY(text.contains(name.contains(u"-ru"_s) ? u"Отчёт о пусконаладке"_s
                                                          : u"Commissioning report"_s));
        }
    }
};

QTEST_GUILESS_MAIN(TestCliReadme)
#include "tst_cli_readme.moc"
