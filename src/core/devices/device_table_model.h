#pragma once

#include "core/common/device_identity.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QPersistentModelIndex>
#include <QStandardItemModel>

#include <memory>

// The device table: one row per device address, its identity in the cells and everything the
// user edits for it as item data of the row's Type cell. Every part of the program reads and
// writes devices here, so it works the same with or without a window.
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

// Item data of the Type cell, counted from the first user role (256).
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
// On column 8 of an Expander row: the Outpost addresses its target can be chosen from. The cell's
// text only shows the chosen Outpost's address; the target itself is the MAC under
// DeskOrTargetRole (DeviceTableModel::expanderTarget).
inline constexpr int ExpanderTargetsRole = Qt::UserRole + 1;

// On every cell of the sorted column while the table sorts: the key it sorts by (addresses and
// versions by value, the rest by text).
inline constexpr int SortKeyRole = Qt::UserRole + 100;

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

class DeviceTableModel final : public QStandardItemModel
{
    Q_OBJECT

public:
    explicit DeviceTableModel(QObject *parent = nullptr);
    ~DeviceTableModel() override;

    // The report-to-row rule: updates the row of the identity's address (or appends one),
    // keeps the settings data and the user's name when the report has none, and counts the
    // report in the summary.
    int applyReport(const DeviceIdentity &identity);
    int addFakeDevice(const FakeDevice &device, qint64 nowMilliseconds);
    // Rows whose last report is older than the time, from the last row up; returns how many.
    int removeRowsReportedBefore(qint64 millisecondsSinceEpoch);
    // Empties the table and the summary.
    void clearDevices();

    // Removes a row for the Delete key; returns the row that then holds the current cell (the
    // same index, or the one before when the last row went), -1 when the table is empty.
    int removeRowKeepingPosition(int row);

    // Lookups through indexes that follow rows as they are added, removed, changed or sorted, so
    // that reports, replies, password sharing and merges cost the same with 10 or 5000 rows. The
    // "find" forms give the first row in table order, -1 when none; the lists are in table order.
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

    QVariant slot(int row, DeviceTable::Role role) const;
    void setSlot(int row, DeviceTable::Role role, const QVariant &value);

    // The password typed into a Config pass cell, given to every row holding the same
    // configuration (same Config hash).
    // The text of a cell the user does not edit (Priority, Settings), made read-only when missing.
    void setCellText(int row, int column, const QString &text);
    void setConfigPassword(int row, const QString &password);
    // A configuration was stored on the device: its identifier, and its password can be typed.
    void setConfigHeld(int row, const QString &configHash);
    // The device holds no configuration any more: hash and password emptied, password read-only.
    void clearConfigHeld(int row);
    // Every cell of the row becomes disabled (a device that is not of this family).
    void disableRow(int row);

    // The filter rule: Type, Name, Serial, Address or Mac contains the text, ignoring case.
    bool rowMatchesFilter(int row, const QString &text) const;

    // The one place an Expander's target Outpost lives: its MAC under DeskOrTargetRole. The
    // document's Target and the routing of the Expander's files both read it; the hidden column-8
    // cell only shows the address of the Outpost it names. An empty MAC unsets the target; rows of
    // other kinds are left alone.
    QString expanderTarget(int row) const;
    void setExpanderTarget(int row, const QString &outpostMac);

    // Refills every Expander's target choice with the Outpost addresses and shows the address of
    // its target (empty when the target is no Outpost of the table); the target is never changed.
    void refreshExpanderTargets();
    QStringList outpostAddresses() const;

    // Addresses and versions by value, the other columns by their text.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    static QString sortKey(int column, const QString &text);

    // The devices of the table per kind: "Type" and "Qty." columns, in the order the kinds
    // first appeared.
    QStandardItemModel *summary() const { return m_summary; }
    // The summary counted afresh from the rows (after a search emptied it).
    void recountSummary();

Q_SIGNALS:
    // Around changes of many cells: a sorting view switches sorting off and on again.
    void bulkUpdateStarted();
    void bulkUpdateFinished();

private:
    int rowForAddress(const QString &address);
    QStandardItem *cell(int row, int column) const;
    QStandardItem *ensureCell(int row, int column, Qt::ItemFlags flags);
    void fillKindColumns(int row, Enums::DeviceType kind);
    void ensureConfigPassCell(int row, bool editable);
    void adjustCount(const QString &typeText, int delta);
    void setTypeText(QStandardItem *type, const QString &text);
    QString outpostAddressOf(const QString &mac) const;

    QStandardItemModel *m_summary;
    class Indexes;
    std::unique_ptr<Indexes> m_indexes;
};
