/*
 * Checks parseTypedIpv4() against a table of typed strings. A row pairs the text with the address
 * it must give, or with an empty string where the text must be refused, and one test function runs
 * through the rows.
 */
#include "core/common/ipv4_text.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestIpv4Text : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typedAddresses_data();
    void typedAddresses();
};

void TestIpv4Text::typedAddresses_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("address"); // empty: refused

    QTest::newRow("plain") << u"10.99.0.100"_s << u"10.99.0.100"_s;
    // Filled in through the mask 000.000.000.000: zeros counted as nothing, never as octal.
    QTest::newRow("every place filled") << u"010.099.000.100"_s << u"10.99.0.100"_s;
    // 8 and 9 are not octal digits, so reading a leading zero as octal would break on this row.
    QTest::newRow("eight and nine after a zero") << u"192.168.008.009"_s << u"192.168.8.9"_s;
    QTest::newRow("the mask's blanks") << u"10 .0  .0  .5  "_s << u"10.0.0.5"_s;
    QTest::newRow("highest") << u"255.255.255.255"_s << u"255.255.255.255"_s;
    QTest::newRow("a number above 255") << u"10.0.0.256"_s << QString();
    QTest::newRow("unfinished") << u"10.77.0."_s << QString();
    QTest::newRow("the empty mask") << u"..."_s << QString();
    QTest::newRow("three numbers") << u"10.0.5"_s << QString();
    QTest::newRow("five numbers") << u"10.0.0.5.1"_s << QString();
    QTest::newRow("four digits") << u"10.0.0.0005"_s << QString();
    QTest::newRow("a sign") << u"10.0.0.+5"_s << QString();
    QTest::newRow("a letter") << u"10.0.0.5a"_s << QString();
    // U+0665 is the Arabic-Indic five, which Unicode-aware digit checks such as QChar::isDigit()
    // accept.
    QTest::newRow("a digit of another script") << u"10.0.0.\u0665"_s << QString();
}

void TestIpv4Text::typedAddresses()
{
    QFETCH(QString, typed);
    QFETCH(QString, address);
    const std::optional<QHostAddress> parsed = parseTypedIpv4(typed);
    if (address.isEmpty()) {
        // The ternary keeps an empty optional from being dereferenced for the message.
        QVERIFY2(!parsed, qPrintable(parsed ? parsed->toString() : QString()));
        return;
    }
    // A failing QVERIFY returns, so the dereference below is reached with a value.
    QVERIFY(parsed);
    QCOMPARE(parsed->toString(), address);
}

QTEST_GUILESS_MAIN(TestIpv4Text)
#include "tst_ipv4_text.moc"
