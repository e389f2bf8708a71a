// The early font loading: at once, or, with a launcher's start-up token in the environment (which
// Qt takes out while it connects to the display), only once the application object is made.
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
    QTest::newRow("no token") << QByteArray() << true;
    QTest::newRow("X11 start-up notification") << QByteArray("DESKTOP_STARTUP_ID") << false;
    QTest::newRow("Wayland activation") << QByteArray("XDG_ACTIVATION_TOKEN") << false;
}

void TestFontWarmUp::startsWhenTheEnvironmentStays()
{
    QFETCH(QByteArray, token);
    QFETCH(bool, startsAtOnce);
    for (const char *name : {"DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN"})
        qunsetenv(name);
    if (!token.isEmpty())
        qputenv(token.constData(), "launcher-1234_TIME5678");
    FontWarmUp warmUp;
    if (!token.isEmpty())
        qunsetenv(token.constData());
    {
        // A build without fontconfig never starts anything.
        FontWarmUp probe;
        probe.applicationReady();
        if (!probe.started())
            QSKIP("built without fontconfig");
    }
    QCOMPARE(warmUp.started(), startsAtOnce);
    warmUp.applicationReady();
    QVERIFY(warmUp.started());
}

QTEST_GUILESS_MAIN(TestFontWarmUp)
#include "tst_font_warm_up.moc"
