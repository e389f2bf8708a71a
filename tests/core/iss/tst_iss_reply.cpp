#include "core/iss/iss_client.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

// The reading of an ISS reply body, without a server: the status line, the cameras and the raw
// view, for bodies a server (or something posing as one) may send.
class TestIssReply : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bodies_data();
    void bodies();
};

void TestIssReply::bodies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("cameras");
    QTest::addColumn<QString>("raw"); // what the raw view begins with

    const QString nothing = u"Nothing to show"_s;
    QTest::newRow("no bytes at all") << QByteArray() << false << 0 << nothing;
    // Fuzz: a body beginning with a zero byte showed a blank raw view.
    QTest::newRow("zero byte first") << QByteArray("\0'", 2) << false << 0 << nothing;
    QTest::newRow("only zero bytes") << QByteArray(16, '\0') << false << 0 << nothing;
    QTest::newRow("text before a zero byte")
            << QByteArray("oops\0rest", 9) << false << 0 << u"oops"_s;
    QTest::newRow("cameras") << QByteArray(
            R"({"status":"success","data":[{"id":"3","name":"Gate","status":{"enabled":true}}]})")
                             << true << 1 << u"{"_s;
}

void TestIssReply::bodies()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, read);
    QFETCH(int, cameras);
    QFETCH(QString, raw);
    const Iss::CameraListReply reply = Iss::readCameraList(body);
    QCOMPARE(reply.ok, read);
    QCOMPARE(reply.cameras.size(), cameras);
    QVERIFY(!reply.status.isEmpty());
    const QString view = Iss::rawViewText(reply.document, body);
    QVERIFY2(view.startsWith(raw), qPrintable(view));
    if (raw != u"{"_s)
        QCOMPARE(view, raw);
}

QTEST_GUILESS_MAIN(TestIssReply)
#include "tst_iss_reply.moc"
