#pragma once

#include "core/journal/journal_entry.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSortFilterProxyModel>

#include <optional>

// The journal's lines as a table, newest last: what the journal view lists and the CSV export
// writes.
class JournalTableModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        TimeColumn,
        OperationColumn,
        KindColumn,
        NameColumn,
        SerialColumn,
        MacColumn,
        AddressColumn,
        VersionColumn,
        HashBeforeColumn,
        HashAfterColumn,
        ResultColumn,
        ReasonColumn,
        UserColumn,
        ComputerColumn,
        ColumnCount
    };
    Q_ENUM(Column)

    explicit JournalTableModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    void setEntries(QList<JournalEntry> entries);
    void append(const JournalEntry &entry);
    const JournalEntry &entry(int row) const { return m_entries.at(row); }
    const QList<JournalEntry> &entries() const { return m_entries; }

    // What a cell shows.
    static QString text(const JournalEntry &entry, int column);

private:
    QList<JournalEntry> m_entries;
};

// The filters of the journal view: the device (a part of its name, serial, MAC or address), the
// operation, and the lines of devices that failed or were not reached.
class JournalFilterModel final : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit JournalFilterModel(QObject *parent = nullptr);

    void setDeviceText(const QString &text);
    void setOperation(std::optional<JournalTerms::Operation> operation);
    void setFailuresOnly(bool failuresOnly);
    // The entries the filters let through, in order.
    QList<JournalEntry> shownEntries() const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString m_deviceText;
    std::optional<JournalTerms::Operation> m_operation;
    bool m_failuresOnly = false;
};
