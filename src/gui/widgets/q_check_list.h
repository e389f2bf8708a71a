#pragma once

#include <QComboBox>
#include <QStyledItemDelegate>

class QStandardItem;
class QStandardItemModel;

// A combo box whose items can be ticked; its line shows a summary of the ticked items. Used by
// the ISS integration dialogs to choose several cameras or zones at once.
class QCheckList final : public QComboBox
{
    Q_OBJECT

public:
    // The styled delegate without the selection decoration, so a ticked item does not look chosen.
    class QCheckListStyledItemDelegate final : public QStyledItemDelegate
    {
    public:
        using QStyledItemDelegate::QStyledItemDelegate;
        void paint(QPainter *painter, const QStyleOptionViewItem &option,
                   const QModelIndex &index) const override;
    };

    explicit QCheckList(QWidget *parent = nullptr);

    void setAllCheckedText(const QString &text);
    void setNoneCheckedText(const QString &text);
    void setUnknownlyCheckedText(const QString &text);

    QStandardItem *addCheckItem(const QString &text, const QVariant &data, Qt::CheckState state);
    QStandardItemModel *checkModel() const { return m_model; }

    // 3 (unknown) for no items or an item that is neither ticked nor unticked, 2 all ticked,
    // 0 none ticked, 1 some.
    int globalCheckState() const;

Q_SIGNALS:
    void globalCheckStateChanged(int state);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateText();
    void onDataChanged();

    QStandardItemModel *m_model;
    QString m_allCheckedText;
    QString m_noneCheckedText;
    QString m_unknownlyCheckedText;
};
