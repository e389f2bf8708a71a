#include "support/log_capture.h"

#include "core/dhcp/dhcp_message.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The DHCP message codec against hand-made datagrams.
class TestDhcpMessage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsARequest();
    void dropped_data();
    void dropped();
    void walkEndsAtTheLimit_data();
    void walkEndsAtTheLimit();
    void missingBytesReadAsZero();
    void writesTheReplyBytes();
};

namespace {

// A request up to its options: op 1, htype 1, hlen 6, hops 0, xid DEADBEEF, secs 0102, flags
// 8000, ciaddr 192.168.1.20, the other addresses 0, chaddr 02:00:00:00:00:07, sname and file empty.
QByteArray requestHead()
{
    QByteArray bytes = QByteArray::fromHex("01010600"
                                           "deadbeef"
                                           "0102"
                                           "8000"
                                           "c0a80114"
                                           "00000000"
                                           "00000000"
                                           "00000000"
                                           "020000000007");
    bytes.append(236 - bytes.size(), '\0');
    return bytes + QByteArray::fromHex("63825363");
}

} // namespace

void TestDhcpMessage::readsARequest()
{
    const QByteArray datagram = requestHead()
            + QByteArray::fromHex("350103"
                                  "32040a000064"
                                  "0c03616263"
                                  "ff");
    const auto received = DhcpCodec::read(datagram, DhcpCodec::standardCookie());
    QVERIFY(received);
    QCOMPARE(received->type, DHCPMessageType::Request);
    const DhcpMessage &message = received->message;
    QCOMPARE(message.op, 1);
    QCOMPARE(message.hlen, 6);
    QCOMPARE(message.xid, QByteArray::fromHex("deadbeef"));
    QCOMPARE(message.secs, 0x0102);
    QCOMPARE(message.flags, QByteArray::fromHex("8000"));
    QCOMPARE(message.ciaddr, 0xC0A80114u);
    QCOMPARE(message.chaddr, QByteArray::fromHex("02000000000700000000000000000000"));
    QCOMPARE(message.sname, QByteArray(64, '\0'));
    // Option 53 is kept apart; every other option stays, in order.
    QCOMPARE(message.options.size(), 2);
    QCOMPARE(message.options.at(0).first, 50);
    QCOMPARE(message.options.at(0).second, QByteArray::fromHex("0a000064"));
    QCOMPARE(message.options.at(1).first, 12);
    QCOMPARE(message.option(12), QByteArray("abc"));
    QVERIFY(message.hasOption(50) && !message.hasOption(54));
    QVERIFY(!received->optionsOverrun);
}

void TestDhcpMessage::dropped_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QStringList>("log");
    QByteArray reply = requestHead() + QByteArray::fromHex("350102ff");
    reply[0] = 2;
    QByteArray otherCookie = requestHead() + QByteArray::fromHex("350101ff");
    otherCookie[239] = 0x64;
    QTest::newRow("a reply") << reply << QStringList{};
    QTest::newRow("empty") << QByteArray() << QStringList{};
    QTest::newRow("other cookie") << otherCookie << QStringList{u"Magic cookies falut"_s};
    QTest::newRow("ends before the cookie")
            << requestHead().left(100) << QStringList{u"Magic cookies falut"_s};
}

void TestDhcpMessage::dropped()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QStringList, log);
    LogCapture capture;
    QVERIFY(!DhcpCodec::read(datagram, DhcpCodec::standardCookie()));
    QCOMPARE(LogCapture::takeLines(), log);
}

void TestDhcpMessage::walkEndsAtTheLimit_data()
{
    QTest::addColumn<QByteArray>("options");
    QTest::addColumn<DHCPMessageType>("type");
    QTest::addColumn<int>("count");
    // Pad is an option like any other, with a length byte: two bytes a step, n = 4, 6, ..., 576.
    QTest::newRow("pads to the end") << QByteArray(600, '\0') << DHCPMessageType::None << 287;
    // 286 pads bring n to 576: the type there is still read, the host name after it is not.
    // (Found by fuzzing: a type this late is legal, so a rewrite that puts it first moves the
    // options before it 3 bytes on and may push the last of them past the limit.)
    QTest::newRow("type at the limit") << QByteArray(2 * 286, '\0')
                    + QByteArray::fromHex("350103"
                                          "0c0161"
                                          "ff")
                                       << DHCPMessageType::Request << 286;
}

void TestDhcpMessage::walkEndsAtTheLimit()
{
    QFETCH(QByteArray, options);
    QFETCH(DHCPMessageType, type);
    QFETCH(int, count);
    const auto received = DhcpCodec::read(requestHead() + options, DhcpCodec::standardCookie());
    QVERIFY(received);
    QCOMPARE(received->type, type);
    QCOMPARE(received->message.options.size(), count);
    QCOMPARE(received->message.options.first().first, 0);
    QVERIFY(received->message.options.first().second.isEmpty());
    QVERIFY(!received->optionsOverrun); // zero bytes past the end are no option cut short
    QVERIFY(received->message.option(12).isNull());
}

void TestDhcpMessage::missingBytesReadAsZero()
{
    // No End option, and an option whose value runs past the datagram's end.
    const QByteArray datagram = requestHead()
            + QByteArray::fromHex("350101"
                                  "3d0a0102");
    const auto received = DhcpCodec::read(datagram, DhcpCodec::standardCookie());
    QVERIFY(received);
    QCOMPARE(received->type, DHCPMessageType::Discover);
    QCOMPARE(received->message.options.first().first, 61);
    QCOMPARE(received->message.options.first().second, QByteArray::fromHex("0102"));
    QVERIFY(received->optionsOverrun); // the server trusts none of it
    // n = 7 after option 53, 19 after option 61, then zero bytes two at a time up to 575.
    QCOMPARE(received->message.options.size(), 1 + (575 - 19) / 2 + 1);
}

void TestDhcpMessage::writesTheReplyBytes()
{
    DhcpMessage reply;
    reply.op = 2;
    reply.htype = 1;
    reply.hlen = 6;
    reply.xid = QByteArray::fromHex("abcd"); // short fields are extended with zeros
    reply.secs = 0x0304;
    reply.flags = QByteArray::fromHex("80");
    reply.ciaddr = 0x01020304;
    reply.yiaddr = 0x0A000064;
    reply.giaddr = 0x0A0000FE;
    reply.chaddr = QByteArray::fromHex("020000000007");
    reply.sname = "Halvion DHCP Server";
    reply.options = {{53, QByteArray::fromHex("02")},
                     {51, QByteArray::fromHex("00000e10")},
                     {54, QByteArray::fromHex("0a000001")}};
    const QByteArray bytes = DhcpCodec::write(reply, DhcpCodec::standardCookie());

    QByteArray expected = QByteArray::fromHex("02010600"
                                              "abcd0000"
                                              "0304"
                                              "8000"
                                              "01020304"
                                              "0a000064"
                                              "00000000"
                                              "0a0000fe"
                                              "020000000007"
                                              "00000000000000000000");
    expected += QByteArray("Halvion DHCP Server") + QByteArray(45, '\0');
    expected += QByteArray(128, '\0');
    expected += QByteArray::fromHex("63825363"
                                    "350102"
                                    "330400000e10"
                                    "36040a000001"
                                    "ff");
    QCOMPARE(bytes.toHex(), expected.toHex());
    QCOMPARE(bytes.size(), 256);

    // An empty sname is 64 zero bytes; no options: End right after the cookie.
    DhcpMessage bare;
    const QByteArray minimal = DhcpCodec::write(bare, DhcpCodec::standardCookie());
    QCOMPARE(minimal.size(), 241);
    QCOMPARE(minimal.mid(44, 64), QByteArray(64, '\0'));
    QCOMPARE(minimal.right(5), QByteArray::fromHex("63825363ff"));
}

QTEST_GUILESS_MAIN(TestDhcpMessage)
#include "tst_dhcp_message.moc"
