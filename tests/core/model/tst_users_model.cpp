/*
 * Checks the rules of the user table model: which lists it accepts, how a typed password becomes a
 * stored hash, how the empty last row turns into a new user, and what happens to access levels and
 * removals at their limits. Each test builds its own UsersModel, so no state passes from one to
 * the next. Users go in through appendUser, readUsers, fillDefaultUsers or the cells, and are
 * judged through checkUsers, usersForDocument or the cells again. Qt Test runs a slot ending in
 * _data first and then its partner once per row.
 */
#include "core/model/secret_hash.h"
#include "core/model/users_model.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestUsersModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyTableHasTheNewUserRow();
    void check_data();
    void check();
    void defaultLists();
    void writingHashesTypedPasswords();
    void readBackKeepsStoredForms();
    void accessLevelIsClamped_data();
    void accessLevelIsClamped();
    void removingUsers();
};

void TestUsersModel::emptyTableHasTheNewUserRow()
{
    UsersModel users;
    // The empty row kept for typing a new user counts as a row but not as a user, hence 1 against
    // 0.
    QCOMPARE(users.rowCount(), 1);
    QCOMPARE(users.userCount(), 0);
    QCOMPARE(users.headerData(3, Qt::Horizontal).toString(), u"Access Level"_s);
    QCOMPARE(UsersModel::accessLevelNames(),
             (QStringList{u"Access level 1"_s, u"Access level 2"_s}));
    users.item(0, UsersModel::NameColumn)->setText(u"typed"_s);
    users.ensureEmptyLastRow();
    QCOMPARE(users.userCount(), 1);
    users.ensureEmptyLastRow(); // the new last row is empty: nothing more
    QCOMPARE(users.userCount(), 1);
}

void TestUsersModel::check_data()
{
    // Each user: name, password, priority; the check reports the first failure and its cell.
    QTest::addColumn<QList<QStringList>>("rows");
    // An empty message stands for a list that passes, with -1 for row and column. The "no users"
    // row expects -1 as well although it fails, because there is no cell to point at.
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::newRow("no users") << QList<QStringList>{} << u"Users list can't be empty"_s << -1 << -1;
    // Rows and columns count from 0: the second user's name is cell 1, 0. Columns 0, 1 and 2 are
    // name, password and priority.
    QTest::newRow("empty name") << QList<QStringList>{{u"a"_s, u"p"_s, u"1"_s},
                                                      {QString(), u"p"_s, u"1"_s}}
                                << u"User name can't be empty"_s << 1 << 0;
    // Of two equal names the later one is reported, so the first user keeps the name.
    QTest::newRow("same name on the second")
            << QList<QStringList>{{u"a"_s, u"p"_s, u"1"_s}, {u"a"_s, u"p"_s, u"2"_s}}
            << u"User names must be unique"_s << 1 << 0;
    QTest::newRow("names differing in case pass")
            << QList<QStringList>{{u"Ann"_s, u"p"_s, u"1"_s}, {u"ann"_s, u"p"_s, u"2"_s}}
            << QString() << -1 << -1;
    QTest::newRow("no password") << QList<QStringList>{{u"a"_s, QString(), u"1"_s}}
                                 << u"Password can't be empty\nThe user \"a\" has no password: "
                                    "type one into the Password cell of its row."_s
                                 << 0 << 1;
    // The user is named: with several users an installer needs to know whose cell is empty.
    QTest::newRow("no password on the second")
            << QList<QStringList>{{u"a"_s, u"p"_s, u"1"_s}, {u"op"_s, QString(), u"1"_s}}
            << u"Password can't be empty\nThe user \"op\" has no password: type one into the "
               "Password cell of its row."_s
            << 1 << 1;
    QTest::newRow("priority 0") << QList<QStringList>{{u"a"_s, u"p"_s, u"0"_s}}
                                << u"Invalid priority"_s << 0 << 2;
    QTest::newRow("priority -3") << QList<QStringList>{{u"a"_s, u"p"_s, u"-3"_s}}
                                 << u"Invalid priority"_s << 0 << 2;
    QTest::newRow("priority letters")
            << QList<QStringList>{{u"a"_s, u"p"_s, u"x"_s}} << u"Invalid priority"_s << 0 << 2;
    QTest::newRow("priority empty")
            << QList<QStringList>{{u"a"_s, u"p"_s, QString()}} << u"Invalid priority"_s << 0 << 2;
    QTest::newRow("priority 7") << QList<QStringList>{{u"a"_s, u"p"_s, u"7"_s}} << QString() << -1
                                << -1;
    // Numbers as typed are what the document carries: anything devices would read otherwise fails.
    for (const QString &priority :
         {u" 7"_s, u"7 "_s, u"+7"_s, u"07"_s, u"2147483648"_s, u"4294967297"_s, u"٧"_s})
        QTest::newRow(qPrintable(u"priority '%1'"_s.arg(priority)))
                << QList<QStringList>{{u"a"_s, u"p"_s, priority}} << u"Invalid priority"_s << 0
                << 2;
    // The largest signed 32-bit number passes, while one more, 2147483648, fails above. 4294967297
    // is 2^32 + 1 and would turn into a valid-looking 1 if it were cut to 32 bits.
    QTest::newRow("priority 2147483647")
            << QList<QStringList>{{u"a"_s, u"p"_s, u"2147483647"_s}} << QString() << -1 << -1;
    const QString blanks
            = u"User name can't begin or end with a space or hold tabs or line breaks"_s;
    // Two inner spaces weigh the same as one when names are compared, unlike upper and lower case,
    // which keep names apart.
    QTest::newRow("names differing only in inner blanks")
            << QList<QStringList>{{u"Ann Lee"_s, u"p"_s, u"1"_s}, {u"Ann  Lee"_s, u"p"_s, u"2"_s}}
            << u"User names must be unique"_s << 1 << 0;
    QTest::newRow("trailing blank")
            << QList<QStringList>{{u"Ann "_s, u"p"_s, u"1"_s}} << blanks << 0 << 0;
    QTest::newRow("leading blank")
            << QList<QStringList>{{u" Ann"_s, u"p"_s, u"1"_s}} << blanks << 0 << 0;
    QTest::newRow("tab") << QList<QStringList>{{u"Ann\tLee"_s, u"p"_s, u"1"_s}} << blanks << 0 << 0;
    QTest::newRow("line break") << QList<QStringList>{{u"Ann\nLee"_s, u"p"_s, u"1"_s}} << blanks
                                << 0 << 0;
    QTest::newRow("one inner blank passes")
            << QList<QStringList>{{u"Ann Lee"_s, u"p"_s, u"1"_s}} << QString() << -1 << -1;
    // All three cells are wrong here, so the row fixes the order of the checks: the name at column
    // 0 is reported and not the password or the priority.
    QTest::newRow("name checked before password")
            << QList<QStringList>{{QString(), QString(), u"0"_s}} << u"User name can't be empty"_s
            << 0 << 0;
}

void TestUsersModel::check()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, message);
    QFETCH(int, row);
    QFETCH(int, column);
    UsersModel users;
    // The access level has no part in these checks, so each user gets 0.
    for (const QStringList &user : rows)
        users.appendUser(user.at(0), user.at(1), user.at(2), 0);
    const UsersModel::Check result = users.checkUsers();
    // The expected flag is derived from the message: a result that passes must carry no text, and
    // one that fails must have some.
    QCOMPARE(result.passed, message.isEmpty());
    QCOMPARE(result.message, message);
    QCOMPARE(result.row, row);
    QCOMPARE(result.column, column);
}

void TestUsersModel::defaultLists()
{
    UsersModel users;
    users.fillDefaultUsers(false);
    QCOMPARE(users.userCount(), 2);
    QCOMPARE(users.item(1, UsersModel::NameColumn)->text(), u"admin"_s);
    QCOMPARE(users.accessLevel(1), 1);
    // The short list comes without passwords, so it must not pass until they are typed. The first
    // user, in row 0, is the one named.
    const UsersModel::Check check = users.checkUsers();
    QVERIFY2(check.message.startsWith(u"Password can't be empty\nThe user \"user\" "_s),
             qPrintable(check.message));
    QCOMPARE(check.row, 0);

    // Filling again replaces the list: 10 users and not 12. The passwords count from 1, so row 9
    // holds "10".
    users.fillDefaultUsers(true);
    QCOMPARE(users.userCount(), 10);
    QCOMPARE(users.item(9, UsersModel::PasswordColumn)->text(), u"10"_s);
    QCOMPARE(users.accessLevel(0), 0);
    QCOMPARE(users.accessLevel(4), 1);
    QVERIFY(users.checkUsers().passed);
}

void TestUsersModel::writingHashesTypedPasswords()
{
    UsersModel users;
    users.appendUser(u"op"_s, u"1234"_s, u"5"_s, 1);
    users.appendUser(u"nopass"_s, QString(), u"1"_s, 0);
    // Asking twice shows that the typed password stays in the model and is hashed anew on each
    // call.
    const QList<UsersModel::DocumentUser> first = users.usersForDocument();
    const QList<UsersModel::DocumentUser> second = users.usersForDocument();
    QCOMPARE(first.size(), 1); // a user with no password at all is left out
    QCOMPARE(first.first().name, u"op"_s);
    QCOMPARE(first.first().priority, u"5"_s);
    QCOMPARE(first.first().accessLevel, 1);
    QVERIFY(first.first().password != second.first().password); // a new salt each time
    // With a changing salt there is no fixed text to compare with, so the written form is
    // converted back and verified against the typed password.
    QVERIFY(verifySecret(u"1234"_s, textToStored(first.first().password)));
    QVERIFY(verifySecret(u"1234"_s, textToStored(second.first().password)));
}

void TestUsersModel::readBackKeepsStoredForms()
{
    const QString text = hashSecret(u"secret"_s);
    UsersModel users;
    // The model takes the stored form as bytes, while the document holds it as text; textToStored
    // makes the one from the other.
    users.readUsers({{u"chief"_s, {}, textToStored(text), u"3"_s, 1}});
    QCOMPARE(users.userCount(), 1);
    // The stored form is kept under a role of its own, so the cell's text stays empty and nothing
    // of the hash is shown.
    QCOMPARE(users.item(0, UsersModel::PasswordColumn)->text(), QString());
    QVERIFY(users.checkUsers().passed); // the stored form counts as a password
    QCOMPARE(users.usersForDocument().first().password, text); // same salt and digest

    // The model keeps its own rules, whatever view shows it or none: a password typed over the
    // stored one drops it, and a name typed into the empty last row makes a new user.
    users.setData(users.index(0, UsersModel::PasswordColumn), u"new"_s);
    QVERIFY(users.item(0, UsersModel::PasswordColumn)
                    ->data(UsersModel::StoredPasswordRole)
                    .toByteArray()
                    .isEmpty());
    // Both checks are needed: an empty password would also differ from the old text.
    QCOMPARE(users.usersForDocument().first().password.isEmpty(), false);
    QVERIFY(users.usersForDocument().first().password != text);
    users.setData(users.index(1, UsersModel::NameColumn), u"deputy"_s);
    QCOMPARE(users.userCount(), 2);
    // Two users and the fresh empty row that followed the name typed into row 1.
    QCOMPARE(users.rowCount(), 3);
    // A text set together with a stored form is no typing over it.
    users.setItemData(
            users.index(1, UsersModel::PasswordColumn),
            {{Qt::EditRole, QString()}, {UsersModel::StoredPasswordRole, textToStored(text)}});
    // This user had no stored form before, so finding it here means the text set in the same call
    // did not clear it.
    QCOMPARE(users.item(1, UsersModel::PasswordColumn)
                     ->data(UsersModel::StoredPasswordRole)
                     .toByteArray(),
             textToStored(text));
}

void TestUsersModel::accessLevelIsClamped_data()
{
    // There are two access levels, 0 and 1. A number read from outside that range moves to the
    // nearer end: 5 becomes 1 and -2 becomes 0.
    QTest::addColumn<int>("read");
    QTest::addColumn<int>("shown");
    QTest::newRow("5") << 5 << 1;
    QTest::newRow("-2") << -2 << 0;
    QTest::newRow("1") << 1 << 1;
}

void TestUsersModel::accessLevelIsClamped()
{
    QFETCH(int, read);
    QFETCH(int, shown);
    UsersModel users;
    // The password bytes are never verified in this test; what matters is the level given last.
    users.readUsers({{u"u"_s, {}, QByteArray("salt$0123456789abcdefghij"), u"1"_s, read}});
    QCOMPARE(users.accessLevel(0), shown);
}

void TestUsersModel::removingUsers()
{
    UsersModel users;
    users.appendUser(u"a"_s, u"p"_s, u"1"_s, 0);
    users.appendUser(u"b"_s, u"p"_s, u"1"_s, 0);
    // The result is the row to go to next. With a in row 0, b in row 1 and the empty row in 2,
    // removing row 1 leads to row 0.
    QCOMPARE(users.removeUser(1), 0); // the last user went: the one before
    QCOMPARE(users.removeUser(1), -1); // the empty new-user row is never removed
    // Here -1 means that no user is left to go to, although the removal took place, as the count
    // shows. In the calls around it the same -1 means that nothing was removed, so a caller can't
    // tell the two apart by the result.
    QCOMPARE(users.removeUser(0), -1);
    QCOMPARE(users.userCount(), 0);
    QCOMPARE(users.removeUser(0), -1);
}

// A core application is enough, since the model is tested without a view.
QTEST_GUILESS_MAIN(TestUsersModel)
#include "tst_users_model.moc"
