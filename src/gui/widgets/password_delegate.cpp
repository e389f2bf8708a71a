#include "gui/widgets/password_delegate.h"

#include <QLineEdit>

QWidget *PasswordDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                        const QModelIndex &) const
{
    auto *editor = new QLineEdit(parent);
    editor->setEchoMode(QLineEdit::Password);
    return editor;
}

void PasswordDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                    const QModelIndex &index) const
{
    const auto *line = qobject_cast<QLineEdit *>(editor);
    if (!line) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    if (line->text() == index.data(Qt::EditRole).toString())
        return;
    model->setData(index, line->text(), Qt::EditRole);
    Q_EMIT textChanged(index.row(), index.column(), line->text());
}

QString PasswordDelegate::displayText(const QVariant &value, const QLocale &) const
{
    return value.toString().isEmpty() ? QString() : maskedText();
}
