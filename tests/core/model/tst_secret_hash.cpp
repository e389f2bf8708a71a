/*
 * Checks that hashing a password, converting between its two stored forms and verifying against
 * them agree. The text form holds the digest as hex and the raw form as plain bytes, both after a
 * salt and a dollar sign; verifySecret() takes the raw one. Each test builds its own input, so the
 * order of the tests does not matter.
 */
#include "core/model/secret_hash.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

class TestSecretHash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textForm();
    void knownDigest();
    void roundTripAndVerify();
    void malformedStoredForms_data();
    void malformedStoredForms();
};

void TestSecretHash::textForm()
{
    const QString text = hashSecret(u"пароль"_s);
    // 16 salt letters + 1 dollar sign + 40 hex digits = 57.
    QCOMPARE(text.size(), 57);
    static const QRegularExpression shape(u"^[A-Za-z]{16}\\$[0-9a-f]{40}$"_s);
    QVERIFY2(shape.match(text).hasMatch(), qPrintable(text));
    QVERIFY(hashSecret(u"пароль"_s) != text); // a new salt every time
}

void TestSecretHash::knownDigest()
{
    // SHA-1 of the salt's bytes followed by the password's UTF-8 bytes.
    const QByteArray salt = "abcdefghABCDEFGH";
    const QByteArray expected = QCryptographicHash::hash(QByteArray(salt + u"пароль"_s.toUtf8()),
                                                         QCryptographicHash::Sha1);
    const QByteArray raw = salt + '$' + expected;
    QVERIFY(verifySecret(u"пароль"_s, raw));
    QCOMPARE(storedToText(raw), QString::fromLatin1(salt + '$' + expected.toHex()));
}

void TestSecretHash::roundTripAndVerify()
{
    const QString text = hashSecret(u"1234"_s);
    const QByteArray raw = textToStored(text);
    // 37 bytes against 57 characters of text, since 40 hex digits become 20 bytes.
    QCOMPARE(raw.size(), 16 + 1 + 20);
    QCOMPARE(storedToText(raw), text);
    QVERIFY(verifySecret(u"1234"_s, raw));
    QVERIFY(!verifySecret(u"12345"_s, raw));
    QVERIFY(!verifySecret(QString(), raw));
}

void TestSecretHash::malformedStoredForms_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("no dollar") << QByteArray("abcdefghABCDEFGH");
    // 19 bytes follow the dollar sign, one fewer than a SHA-1 digest has.
    QTest::newRow("short digest") << QByteArray("salt$0123456789012345678");
    QTest::newRow("only dollar") << QByteArray("$");
}

void TestSecretHash::malformedStoredForms()
{
    QFETCH(QByteArray, raw);
    QVERIFY(!verifySecret(QString(), raw));
    QVERIFY(!verifySecret(u"x"_s, raw));
    // The rows "empty" and "no dollar" get here: with no separator, both conversions must give an
    // empty result.
    if (!raw.contains('$')) {
        QCOMPARE(storedToText(raw), QString());
        QCOMPARE(textToStored(QString::fromLatin1(raw)), QByteArray());
    }
}

QTEST_GUILESS_MAIN(TestSecretHash)
#include "tst_secret_hash.moc"
