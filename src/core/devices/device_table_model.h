#pragma once

#include "core/common/device_identity.h"
#include "core/devices/device_record.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QHash>
#include <QHostAddress>
#include <QSet>
#include <QStandardItemModel>
#include <QTimer>

#include <memory>
#include <vector>

// The device table: one row per device address, each a DeviceRecord. Every part of the program
// reads and writes devices here through the records, so it works the same with or without a
// window; the cells are what the table shows of them.
namespace DeviceTable {

enum Column {
    TypeColumn,
    VersionColumn,
    SerialColumn,
    AddressColumn,
    MacColumn,
    NameColumn,
    ConfigHashColumn,
    ConfigPassColumn,
    PriorityColumn, // hidden: amplifiers' minimal priority, an Expander's target choice
    SettingsColumn,
    ColumnCount
};

// The numbered item data of the Type cell, counted from the first user role (256): a read-only
// view of the record for whoever reads the table as an item model. Nothing is stored under them.
enum Role {
    LastReportRole = Qt::UserRole, // ms since the epoch
    AnnouncedKeyRole, // the device's public key from its last announcement
    ExchangedKeyRole, // the key returned by the last successful key exchange
    InputsRole, // 259
    EvacWorkModeRole,
    MicrophoneDevicesRole,
    InvertFaultRelayRole,
    InvertFireRelayRole,
    RemoteNotifyRole,
    OutpostResetCodeRole,
    AlertDevicesRole,
    IssReactionsRole,
    IssServerRole,
    IssServerDataRole,
    IssZoneRenamesRole,
    IssPersonnelRenamesRole,
    CallpointSettingsRole,
    SentinelSettingsRole,
    AssistSettingsRole,
    CivdefAlarmFileRole,
    LaunchDevicesRole,
    CivdefMicrophoneDevicesRole,
    CivdefAlertDevicesRole,
    CivdefSendFileRole, // 279
    BoosterMeasurementRole,
    DeskOrTargetRole, // 281
};

// On the Name cell: true for a fake device, to which nothing is ever sent.
inline constexpr int FakeMarkRole = Qt::UserRole;
// On column 8 of an Expander row: the Outpost addresses its target can be chosen from, as the
// last search end listed them. The cell's text only shows the chosen Outpost's address; the
// target itself is the MAC in the row's record (DeviceTableModel::expanderTarget).
inline constexpr int ExpanderTargetsRole = Qt::UserRole + 1;

inline const QString fakeConfigHash = QStringLiteral("FAKE DEV");

} // namespace DeviceTable

// One line of the fake device list.
struct FakeDevice
{
    QString kindText;
    QString serial;
    QString address;
    QString mac;
    QString name;
};

class DeviceTableModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DeviceTableModel(QObject *parent = nullptr);
    ~DeviceTableModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // A cell's text sets what the cell shows of the record (the Priority and Settings cells by
    // their kind's rules); the view lets the user edit only Name and, once a configuration was
    // seen, Config pass.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;

    // The record of a row (an empty record for a row that does not exist).
    const DeviceRecord &record(int row) const;
    // Replaces the row's record; the cells that show a changed value tell their views.
    void setRecord(int row, const DeviceRecord &record);
    void setRecord(int row, DeviceRecord &&record);

    // While one lives, the records stored are told to the views once, when it ends, as one
    // ranged dataChanged over the rows that changed, instead of cell by cell and row by row (a
    // configuration read back into 5000 rows). Rows keep their places until the event loop turns.
    class Batch
    {
    public:
        explicit Batch(DeviceTableModel &table);
        ~Batch();
        Q_DISABLE_COPY_MOVE(Batch)

    private:
        DeviceTableModel &m_table;
    };
    // Changes the row's record in place: `change` gets a copy to change, which is then stored.
    template<typename Change> void update(int row, Change &&change)
    {
        if (row < 0 || row >= rowCount())
            return;
        DeviceRecord changed = record(row);
        std::forward<Change>(change)(changed);
        setRecord(row, changed);
    }
    // Adds a row at the bottom (at its place when the table keeps an order); returns its row.
    int appendRecord(const DeviceRecord &record);

    // Adds rows at once (one insertion for the views, one sort when the table keeps an order).
    void appendRecords(const QList<DeviceRecord> &records);

    // The report-to-row rule: updates the row of the identity's address (or adds one), keeps the
    // settings and the user's name when the report has none, and counts the device in the
    // summary. With a site open, a site row with the reported MAC and of the reported kind takes
    // the report wherever the device answers from (keeping the site's name), and a report never
    // lands on a site row of another device. Returns the row.
    int applyReport(const DeviceIdentity &identity);
    int addFakeDevice(const FakeDevice &device, qint64 nowMilliseconds);
    // Rows whose last report is older than the time; returns how many. Site rows stay: they
    // become planned again.
    int removeRowsReportedBefore(qint64 millisecondsSinceEpoch);
    // Empties the table and the summary. With a site open only the devices found go: the site's
    // rows become planned again.
    void clearDevices();

    // The open site: while it is open its rows are matched by MAC, never removed by a search,
    // and they alone make the work list. Closing it drops its planned rows and makes the rest
    // rows of devices found.
    void setSiteOpen(bool open);
    bool isSiteOpen() const { return m_siteOpen; }
    bool isInSite(int row) const { return record(row).site.inSite; }
    bool isPlanned(int row) const { return record(row).isPlanned(); }
    // The rows of devices found outside the site that announce the MAC of the site row (so of
    // another kind: a device of its kind would have been matched to it).
    QList<int> otherKindRows(int row) const;
    // The saved site gives its rows their present addresses (no edit of the user's).
    void markSiteAddressesSaved();
    // A site row takes the identity of the device found for it (its name stays the site's, when
    // it has one).
    static void takeIdentity(DeviceRecord &site, const DeviceRecord &found);

    // Removes a row for the Delete key; returns the row that then holds the current cell (the
    // same index, or the one before when the last row went), -1 when the table is empty.
    int removeRowKeepingPosition(int row);

    // Lookups through hashes kept in step with the rows, so that reports, replies, password
    // sharing and merges cost the same with 10 or 5000 rows. The "find" forms give the first row
    // in table order, -1 when none; the lists are in table order.
    int findRowByAddress(const QString &address) const;
    int findRowByMac(const QString &mac) const;
    QList<int> rowsWithAddress(const QString &address) const;
    QList<int> rowsWithMac(const QString &mac) const;
    QList<int> rowsWithConfigHash(const QString &configHash) const;
    // The rows a connection's peer belongs to: the Address cell holds the same IPv4 address,
    // whether the socket shows it plain or IPv4-mapped.
    QList<int> rowsForPeer(const QHostAddress &peer) const;
    Enums::DeviceType kindOf(int row) const;
    QString versionOf(int row) const;
    QString textOf(int row, DeviceTable::Column column) const;
    bool isFake(int row) const;
    // How the window names the row's device to the user: "Kind name (address)", or "Kind
    // (address)" without a name.
    QString deviceText(int row) const;

    // The password typed into a Config pass cell, given to every row holding the same
    // configuration (same Config hash).
    void setConfigPassword(int row, const QString &password);
    // A configuration was stored on the device: its identifier, and its password can be typed.
    void setConfigHeld(int row, const QString &configHash);
    // The device holds no configuration any more: hash and password emptied, password read-only.
    void clearConfigHeld(int row);
    // The key the last key exchange returned (empty when it failed).
    void setExchangedKey(int row, const QByteArray &key);
    // Every cell of the row becomes disabled (a device that is not of this family).
    void disableRow(int row);
    // Marks the row as one the last operation failed on, with the reason (its Type and Address
    // cells stand out, every cell tells the reason); empty removes the mark. An operation's
    // result, not an edit: rowEdited is not emitted.
    void setOperationFailure(int row, const QString &reason);
    // Every row's mark goes (the next operation starts).
    void clearOperationFailures();

    // The filter rule: Type, Name, Serial, Address or Mac contains the text, ignoring case.
    bool rowMatchesFilter(int row, const QString &text) const;

    // An Expander's target Outpost: the MAC in its record. The document's Target and the routing
    // of the Expander's files both read it; the hidden column-8 cell only shows the address of
    // the Outpost it names. An empty MAC unsets the target; rows of other kinds are left alone.
    QString expanderTarget(int row) const;
    void setExpanderTarget(int row, const QString &outpostMac);
    // The address of the Outpost row with that MAC; empty when there is none.
    QString outpostAddressOf(const QString &mac) const;

    // Refills every Expander's target choice with the Outpost addresses; the target is never
    // changed.
    void refreshExpanderTargets();
    QStringList outpostAddresses() const;

    // Sorts by the column (addresses and versions by value, the other columns by their text) and
    // keeps that order from then on: a report puts its row in place at once, other changes
    // (edits, stored settings) move their rows once the event loop turns. -1 keeps rows where
    // they are.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    static QString sortKey(int column, const QString &text);

    // The devices of the table per kind: "Type" and "Qty." columns, in the order the kinds
    // first appeared.
    QStandardItemModel *summary() const { return m_summary; }
    // The summary counted afresh from the rows. It counts the devices found: planned rows
    // (foundRowCount leaves them out too) only once a device answers for them.
    void recountSummary();
    int foundRowCount() const;

Q_SIGNALS:
    // The row's record was changed other than by a report: an edit, stored settings, an
    // operation's result.
    void rowEdited(int row);

private:
    struct Entry;
    template<typename Key> using Lookup = QHash<Key, QList<Entry *>>;

    bool isRow(int row) const { return row >= 0 && row < rowCount(); }
    bool isCell(const QModelIndex &index) const
    {
        return index.isValid() && index.model() == this && !index.parent().isValid()
                && isRow(index.row()) && index.column() < DeviceTable::ColumnCount;
    }
    // What a cell of the record shows (the Type cell of a new row); entryText() is what the row's
    // cell shows now.
    QString cellText(const DeviceRecord &record, int column) const;
    QString entryText(const Entry &entry, int column) const;
    // Stores the record on the entry and tells the views; with `placeNow` the row moves to its
    // place in the kept order at once, otherwise when the event loop turns. False when nothing
    // changed.
    bool replace(Entry &entry, DeviceRecord record, bool placeNow);
    int insertEntry(const DeviceRecord &record);
    void addToLookups(Entry &entry);
    void removeFromLookups(Entry &entry);
    // Tells the views of the Mac cells of the rows holding `mac` (all but `except`).
    void notifyMacSharers(const QString &mac, const Entry *except);
    void renumber(int first, int last);
    // After m_rows was put in a new order: the persistent indexes follow their rows, and the rows
    // learn their new numbers.
    void followReorderedRows();
    void adjustCount(const QString &typeText, int delta);

    bool sortsBefore(const QString &left, const QString &right) const;
    void refreshSortKey(Entry &entry, bool placeNow);
    void place(Entry &entry);
    void placeMisplaced();
    // Moves the rows in `rows` (ascending) to the bottom, keeping the order of the others.
    void moveToBottom(const QList<int> &rows);

    // The row a report updates: the site row of its MAC and kind, else the first row at its
    // address that no site row of another device holds; -1 for a new row. `siteMatch` tells the
    // first case.
    int reportRow(const DeviceIdentity &identity, bool *siteMatch) const;
    QString siteToolTip(int row) const;
    // Removes the rows (ascending) in one removal; returns how many.
    int removeRowList(const QList<int> &rows);

    std::vector<std::unique_ptr<Entry>> m_rows;
    bool m_siteOpen = false;
    Lookup<QString> m_byMac;
    Lookup<QString> m_byAddress;
    Lookup<QString> m_byConfigHash;
    Lookup<quint32> m_byPeer;
    QStringList m_expanderChoices;
    QStandardItemModel *m_summary;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QSet<Entry *> m_misplaced;
    QSet<Entry *> m_failed; // rows marked by the last operation
    QTimer m_placeTimer;
    // A Batch is open: the first and last row changed in it.
    int m_batches = 0;
    int m_batchFirst = -1;
    int m_batchLast = -1;
};
