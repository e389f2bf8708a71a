#pragma once

#include <QByteArray>
#include <QStandardItemModel>

// The users of the installation in their editing form: one row per user and, always last, an
// empty row into which a new user is typed. The password cell holds the text typed since the
// table was filled (plain, in memory only) and, as item data, the stored hash form read from a
// document; a typed text wins.
class UsersModel final : public QStandardItemModel
{
    Q_OBJECT

public:
    enum Column {
        NameColumn,
        PasswordColumn,
        PriorityColumn,
        AccessLevelColumn,
        DeleteColumn,
        ColumnCount
    };
    static constexpr int StoredPasswordRole = Qt::UserRole;
    static constexpr int accessLevelCount = 2;

    // A user as documents carry it.
    struct DocumentUser
    {
        QString name;
        QString password; // text form of the salted hash (writing) ...
        QByteArray stored; // ... or raw stored form (reading)
        QString priority; // as typed
        int accessLevel = 0;
        bool operator==(const DocumentUser &) const = default;
    };

    // The result of the check before saving or sending: the first failure and its cell.
    struct Check
    {
        bool passed = true;
        QString message;
        int row = -1;
        int column = -1;
    };

    explicit UsersModel(QObject *parent = nullptr);

    static QStringList accessLevelNames();

    int userCount() const { return rowCount() - 1; }
    // Writes a user into the empty last row, gives it its access level and adds a new empty row.
    int appendUser(const QString &name, const QString &password, const QString &priority,
                   int accessLevel);
    // After typing into the last row: that row becomes a user and a new empty row follows.
    void ensureEmptyLastRow();
    void setAccessLevel(int row, int level);
    int accessLevel(int row) const;

    // Ordinary list: "user" (priority 1, level 0) and "admin" (priority 2, level 1) without
    // passwords. Test list: users "1" to "10" whose passwords are their names.
    void fillDefaultUsers(bool testList);
    Check checkUsers() const;

    // Writing: typed passwords are hashed anew (a new salt every time), untouched ones keep their
    // stored form; a user with no password at all is left out.
    QList<DocumentUser> usersForDocument() const;
    // Reading back: the table is refilled from a document's users.
    void readUsers(const QList<DocumentUser> &users);

    // The "Delete row" rule: only while the table has more than one row. Returns the row that
    // then holds the current cell (the one before when the last user went), -1 when refused.
    int removeUser(int row);

private:
    void addEmptyRow();
    // The editing rules, kept by the model whatever view shows it: a password typed over a
    // stored one drops the stored form, and text typed into the empty last row makes it a user.
    // Only text counts: the stored form set beside it (a document read) is no edit.
    void onCellsChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                        const QList<int> &roles);

    bool m_reacting = false;
};
