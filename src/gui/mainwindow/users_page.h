#pragma once

#include <QWidget>

#include <memory>

class MessageService;
class PasswordDelegate;
class QTableView;
class UsersModel;

namespace Ui {
class UsersPage;
}

// The second page: the users of the installation, in a table that always ends with an empty row
// for the next user, and the configuration password that protects the devices' configuration.
class UsersPage final : public QWidget
{
    Q_OBJECT

public:
    UsersPage(UsersModel &users, MessageService &messages, QWidget *parent = nullptr);
    ~UsersPage() override;

    // The users table's view.
    QTableView *table() const;

    // The configuration password as typed into its two fields (empty: none).
    QString configPassword() const;
    QString configPasswordConfirmation() const;
    // The first password field gets the focus (the two did not match).
    void focusConfigPassword();
    // What the page says of the password the devices are protected with (empty: nothing).
    void setProtectionNote(const QString &note);
    QString protectionNote() const;
    // The check of the users before an upload or a save: at a fault it tells it and puts the
    // cursor into the cell at fault, ready to type. False then.
    bool checkUsers();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Every choice box of the Access Level column to the column's width and the row's height.
    void fitChoiceBoxes();
    // The Delete key on the table: asks, then removes the current user (never the new-user row).
    void deleteCurrentUser();
    void refreshRowWidgets();
    // Each choice box of the rows to the level the model holds.
    void showLevels(int firstRow, int lastRow);
    void addRowWidgets(int row);

    std::unique_ptr<Ui::UsersPage> m_ui;
    UsersModel &m_users;
    MessageService &m_messages;
    PasswordDelegate *m_passwordDelegate;
};
