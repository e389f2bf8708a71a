#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// A one-column list whose rows are reordered by dragging: the calling sequences of the call point
// editors. Each item is a shown text and a data string (a console's name and MAC). It knows
// nothing of devices, so any list of pairs can use it.
class DragTableModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    using Item = QPair<QString, QString>;

    static inline const QString mimeType = QStringLiteral("application/x-dragtablemodel-item");

    explicit DragTableModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

    QList<Item> items() const { return m_items; }
    // An empty pair when the row is outside the list.
    Item item(int row) const;
    // A row outside 0..count appends.
    void insertItem(int row, const Item &item);
    void setItem(int row, const Item &item);
    void removeItem(int row);
    // The item at `index` moves to index + step; nothing happens when either lies outside the list.
    void moveItem(int index, int step);
    // Each string s becomes the item (s, "data_s").
    void resetItems(const QStringList &texts);

private:
    // Moves the item at `from` so that it stands before the item now at `before` (the end when
    // `before` is the count).
    void moveBefore(int from, int before);

    QList<Item> m_items;
};
