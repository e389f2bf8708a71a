// The early font loading: at once; with X11's start-up token in the environment (which Qt takes out
// while it connects to the display) only once the application object is made; with Wayland's
// (taken out when the window is first activated) not at all.
#include "gui/app/font_warm_up.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestFontWarmUp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsWhenTheEnvironmentStays_data();
    void startsWhenTheEnvironmentStays();
};

void TestFontWarmUp::startsWhenTheEnvironmentStays_data()
{
    QTest::addColumn<QByteArray>("token"); // empty: none
    QTest::addColumn<bool>("startsAtOnce");
    QTest::addColumn<bool>("startsWithTheApplication");
    QTest::newRow("no token") << QByteArray() << true << true;
    QTest::newRow("X11 start-up notification") << QByteArray("DESKTOP_STARTUP_ID") << false << true;
    QTest::newRow("Wayland activation") << QByteArray("XDG_ACTIVATION_TOKEN") << false << false;
}

void TestFontWarmUp::startsWhenTheEnvironmentStays()
{
    QFETCH(QByteArray, token);
    QFETCH(bool, startsAtOnce);
    QFETCH(bool, startsWithTheApplication);
    for (const char *name : {"DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN"})
        qunsetenv(name);
    {
        // A build without fontconfig never starts anything.
        FontWarmUp probe;
        if (!probe.started())
            QSKIP("built without fontconfig");
    }
    if (!token.isEmpty())
        qputenv(token.constData(), "launcher-1234_TIME5678");
    FontWarmUp warmUp;
    QCOMPARE(warmUp.started(), startsAtOnce);
    warmUp.applicationReady();
    QCOMPARE(warmUp.started(), startsWithTheApplication);
    if (!token.isEmpty())
        qunsetenv(token.constData());
}

QTEST_GUILESS_MAIN(TestFontWarmUp)
#include "tst_font_warm_up.moc"
