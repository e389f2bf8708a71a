#pragma once

#include <QStyledItemDelegate>

// Shows a password cell masked and edits it in a line edit that hides the typed characters; a
// password is never displayed readable.
class PasswordDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QString maskedText() { return QStringLiteral("*******"); }

    // A cell whose text is empty but that holds data under `role` shows `text` instead of
    // nothing (a users table cell keeping the password read back from a device).
    void setKeptPassword(int role, const QString &text);
    // What the cell shows: the mask, the kept text, or nothing.
    QString shownText(const QModelIndex &index) const;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    // Stores a changed text and tells about it; an unchanged text changes nothing.
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    QString displayText(const QVariant &value, const QLocale &locale) const override;

Q_SIGNALS:
    void textChanged(int row, int column, const QString &text) const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    bool showsKept(const QModelIndex &index) const;

    int m_keptRole = -1;
    QString m_keptText;
};
