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

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    // Stores a changed text and tells about it; an unchanged text changes nothing.
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    QString displayText(const QVariant &value, const QLocale &locale) const override;

Q_SIGNALS:
    void textChanged(int row, int column, const QString &text) const;
};
