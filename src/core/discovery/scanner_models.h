#pragma once

#include "core/discovery/finder.h"

#include <QAbstractTableModel>
#include <QList>
#include <QMap>
#include <QSet>
#include <QSortFilterProxyModel>

// The scanner window's two models. They sit in a namespace of their own: the program's main
// device table has a model of the same name.
namespace Scanner {

// What the last sweep found, one row per device or placeholder, in the order of the rows' keys;
// the addresses in conflict are marked red in the Address column.
class DeviceTableModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        TypeColumn,
        VersionColumn,
        SerialColumn,
        AddressColumn,
        MacColumn,
        NameColumn,
        HashColumn,
        EmptyColumn,
        ColumnCount
    };

    explicit DeviceTableModel(QObject *parent = nullptr);

    // "mac:%1", "ip:%1" or "name:%1", whichever of the three the entry has first; empty when
    // it has none (the entry is not shown).
    static QString rowKey(const Finder::DeviceInfo &info);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    bool isInConflict(const QString &address) const
    {
        return m_conflicts.contains(address.trimmed());
    }

    void setDevices(const QList<Finder::DeviceInfo> &devices);
    void setConflicts(const QList<Finder::DeviceInfo> &devices);
    void clear();

private:
    void reportAddressColumnChanged(int row);

    QList<Finder::DeviceInfo> m_rows;
    QMap<QString, Finder::DeviceInfo> m_byKey;
    QSet<QString> m_conflicts;
};

// Hides the placeholder rows (type "UNKNOWN", in any case) unless they are asked for.
class DeviceTableProxyModel final : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit DeviceTableProxyModel(QObject *parent = nullptr);

    bool showsUnknown() const { return m_showUnknown; }
    void setShowUnknown(bool show);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    bool m_showUnknown = false;
};

} // namespace Scanner
