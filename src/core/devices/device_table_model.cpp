#include "core/devices/device_table_model.h"

#include "core/common/device_version.h"

#include <QBrush>
#include <QHash>
#include <QSignalBlocker>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;
using namespace DeviceTable;
using Enums::DeviceType;

namespace {

constexpr Qt::ItemFlags readOnly = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
constexpr Qt::ItemFlags editable = readOnly | Qt::ItemIsEditable;

QString configPassToolTip()
{
    return QCoreApplication::translate(
            "DeviceTableModel", "Password for current configuraion. Leave blank if no password.");
}

std::optional<QString> textKey(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<quint32> ipv4Key(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const quint32 address = QHostAddress(text).toIPv4Address(&ok);
    if (!ok)
        return std::nullopt;
    return address;
}

// The rows of the table by a key drawn from one column's text. Entries are persistent indexes,
// so sorting and removals carry them along; a changed cell adds its new key at once, and the
// entry under its old key is dropped when that key is next looked up (every hit is checked
// against the cell, so an entry can be stale but never wrong).
template<typename Key> class RowIndex
{
public:
    using KeyOf = std::optional<Key> (*)(const QString &);
    RowIndex(const QStandardItemModel &model, int column, KeyOf keyOf)
        : m_model(model)
        , m_column(column)
        , m_keyOf(keyOf)
    { }

    int column() const { return m_column; }

    void add(int row)
    {
        const std::optional<Key> key = keyAt(row);
        if (!key)
            return;
        QList<QPersistentModelIndex> &entries = m_entries[*key];
        for (const QPersistentModelIndex &entry : std::as_const(entries)) {
            if (entry.isValid() && entry.row() == row)
                return;
        }
        entries.append(QPersistentModelIndex(m_model.index(row, 0)));
    }

    void forget(int row)
    {
        const std::optional<Key> key = keyAt(row);
        if (!key)
            return;
        const auto found = m_entries.find(*key);
        if (found == m_entries.end())
            return;
        found->removeIf([row](const QPersistentModelIndex &entry) {
            return !entry.isValid() || entry.row() == row;
        });
        if (found->isEmpty())
            m_entries.erase(found);
    }

    void rebuild()
    {
        m_entries.clear();
        for (int row = 0; row < m_model.rowCount(); ++row)
            add(row);
    }

    QList<int> rows(const Key &key) const
    {
        const auto found = m_entries.find(key);
        if (found == m_entries.end())
            return {};
        QList<int> rows;
        found->removeIf([&](const QPersistentModelIndex &entry) {
            if (!entry.isValid() || keyAt(entry.row()) != key)
                return true;
            rows.append(entry.row());
            return false;
        });
        if (found->isEmpty())
            m_entries.erase(found);
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    int firstRow(const Key &key) const
    {
        const QList<int> found = rows(key);
        return found.isEmpty() ? -1 : found.first();
    }

private:
    std::optional<Key> keyAt(int row) const
    {
        const QStandardItem *cell = m_model.item(row, m_column);
        return cell ? m_keyOf(cell->text()) : std::nullopt;
    }

    const QStandardItemModel &m_model;
    const int m_column;
    const KeyOf m_keyOf;
    mutable QHash<Key, QList<QPersistentModelIndex>> m_entries;
};

} // namespace

class DeviceTableModel::Indexes
{
public:
    explicit Indexes(const QStandardItemModel &model)
        : byMac(model, MacColumn, textKey)
        , byAddress(model, AddressColumn, textKey)
        , byConfigHash(model, ConfigHashColumn, textKey)
        , byPeer(model, AddressColumn, ipv4Key)
    { }

    template<typename Visit> void forEach(Visit visit)
    {
        visit(byMac);
        visit(byAddress);
        visit(byConfigHash);
        visit(byPeer);
    }

    RowIndex<QString> byMac;
    RowIndex<QString> byAddress;
    RowIndex<QString> byConfigHash;
    RowIndex<quint32> byPeer;
};

DeviceTableModel::DeviceTableModel(QObject *parent)
    : QStandardItemModel(0, ColumnCount, parent)
    , m_summary(new QStandardItemModel(0, 2, this))
    , m_indexes(std::make_unique<Indexes>(*this))
{
    setHorizontalHeaderLabels({tr("Type"), tr("Version"), tr("Serial"), tr("Address"), tr("Mac"),
                               tr("Name"), tr("Config hash"), tr("Config pass"),
                               tr("Min. pr/Hidden calls"), tr("Settings")});
    m_summary->setHorizontalHeaderLabels({tr("Type"), tr("Qty.")});
    setSortRole(SortKeyRole);

    // The indexes follow every change of the model, whoever makes it (views, editors, tests).
    connect(this, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &under, int first, int last) {
                if (under.isValid())
                    return;
                m_indexes->forEach([&](auto &index) {
                    for (int row = first; row <= last; ++row)
                        index.add(row);
                });
            });
    connect(this, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &under, int first, int last) {
                if (under.isValid())
                    return;
                m_indexes->forEach([&](auto &index) {
                    for (int row = first; row <= last; ++row)
                        index.forget(row);
                });
                for (int row = first; row <= last; ++row)
                    adjustCount(textOf(row, TypeColumn), -1);
            });
    connect(this, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight,
                   const QList<int> &roles) {
                if (topLeft.parent().isValid())
                    return;
                if (!roles.isEmpty() && !roles.contains(Qt::DisplayRole)
                    && !roles.contains(Qt::EditRole))
                    return;
                m_indexes->forEach([&](auto &index) {
                    if (index.column() < topLeft.column() || index.column() > bottomRight.column())
                        return;
                    for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
                        index.add(row);
                });
            });
    connect(this, &QAbstractItemModel::modelReset, this, [this] {
        m_indexes->forEach([](auto &index) { index.rebuild(); });
        recountSummary();
    });
}

DeviceTableModel::~DeviceTableModel() = default;

QString DeviceTableModel::sortKey(int column, const QString &text)
{
    if (column == AddressColumn) {
        bool ok = false;
        const quint32 value = QHostAddress(text).toIPv4Address(&ok);
        // Anything that is no IPv4 address goes after the addresses, by its text.
        return ok ? u"0%1"_s.arg(value, 10, 10, QChar(u'0')) : u"1"_s + text;
    }
    if (column == VersionColumn) {
        const qsizetype dot = text.indexOf(u'.');
        bool majorOk = false;
        bool minorOk = true;
        const uint major = (dot < 0 ? text : text.left(dot)).toUInt(&majorOk);
        const uint minor = dot < 0 ? 0 : text.mid(dot + 1).toUInt(&minorOk);
        if (majorOk && minorOk)
            return u"0%1.%2"_s.arg(major, 10, 10, QChar(u'0')).arg(minor, 10, 10, QChar(u'0'));
        return u"1"_s + text;
    }
    return text;
}

void DeviceTableModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columnCount())
        return;
    {
        // The keys are no change of the row: nobody hears of them.
        const QSignalBlocker quiet(this);
        for (int row = 0; row < rowCount(); ++row) {
            if (QStandardItem *found = cell(row, column))
                found->setData(sortKey(column, found->text()), SortKeyRole);
        }
    }
    QStandardItemModel::sort(column, order);
}

QStandardItem *DeviceTableModel::cell(int row, int column) const
{
    return item(row, column);
}

void DeviceTableModel::setCellText(int row, int column, const QString &text)
{
    ensureCell(row, column, Qt::ItemIsSelectable | Qt::ItemIsEnabled)->setText(text);
}

QStandardItem *DeviceTableModel::ensureCell(int row, int column, Qt::ItemFlags flags)
{
    QStandardItem *existing = item(row, column);
    if (!existing) {
        existing = new QStandardItem;
        existing->setFlags(flags);
        setItem(row, column, existing);
    }
    return existing;
}

int DeviceTableModel::rowForAddress(const QString &address)
{
    const int row = findRowByAddress(address);
    if (row >= 0)
        return row;
    appendRow(QList<QStandardItem *>{});
    return rowCount() - 1;
}

int DeviceTableModel::applyReport(const DeviceIdentity &identity)
{
    Q_EMIT bulkUpdateStarted();
    const int row = rowForAddress(identity.address);

    QStandardItem *type = ensureCell(row, TypeColumn, readOnly);
    setTypeText(type, deviceTypeName(identity.kind));
    type->setData(identity.lastSeen, LastReportRole);
    type->setData(identity.publicKey, AnnouncedKeyRole);

    QStandardItem *version = ensureCell(row, VersionColumn, readOnly);
    version->setText(identity.versionText());
    if (isUpToDate(version->text()))
        version->setData(QVariant(), Qt::ForegroundRole);
    else
        version->setForeground(QBrush(Qt::red));

    ensureCell(row, SerialColumn, readOnly)->setText(identity.serial);
    ensureCell(row, AddressColumn, readOnly)->setText(identity.address);
    ensureCell(row, MacColumn, readOnly)->setText(identity.mac);
    QStandardItem *name = ensureCell(row, NameColumn, editable);
    if (!identity.name.isEmpty())
        name->setText(identity.name);
    ensureCell(row, ConfigHashColumn, readOnly)->setText(identity.configHash);
    ensureConfigPassCell(row, !identity.configHash.isEmpty());
    fillKindColumns(row, identity.kind);

    Q_EMIT bulkUpdateFinished();
    return row;
}

void DeviceTableModel::ensureConfigPassCell(int row, bool makeEditable)
{
    QStandardItem *pass = ensureCell(row, ConfigPassColumn, readOnly);
    // Once a configuration was seen its password can be typed; it never becomes read-only again.
    if (makeEditable)
        pass->setFlags(editable);
    pass->setToolTip(configPassToolTip());
}

void DeviceTableModel::setConfigHeld(int row, const QString &configHash)
{
    ensureCell(row, ConfigHashColumn, readOnly)->setText(configHash);
    ensureConfigPassCell(row, true);
}

void DeviceTableModel::clearConfigHeld(int row)
{
    ensureCell(row, ConfigHashColumn, readOnly)->setText({});
    QStandardItem *pass = ensureCell(row, ConfigPassColumn, readOnly);
    pass->setText({});
    pass->setFlags(readOnly);
}

void DeviceTableModel::disableRow(int row)
{
    for (int column = 0; column < columnCount(); ++column) {
        if (QStandardItem *item = cell(row, column))
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    }
}

void DeviceTableModel::fillKindColumns(int row, DeviceType kind)
{
    if (kind == DeviceType::Callpoint || kind == DeviceType::AssistPanel) {
        // No widget and no value in column 8 for call points.
        setItem(row, PriorityColumn, new QStandardItem);
        cell(row, PriorityColumn)->setFlags(readOnly);
    } else if (kind == DeviceType::Expander) {
        QStandardItem *target = ensureCell(row, PriorityColumn, readOnly);
        if (!target->data(ExpanderTargetsRole).isValid())
            target->setData(QStringList(), ExpanderTargetsRole);
    } else {
        ensureCell(row, PriorityColumn, readOnly);
    }
    ensureCell(row, SettingsColumn, readOnly);
}

void DeviceTableModel::adjustCount(const QString &typeText, int delta)
{
    if (typeText.isEmpty() || delta == 0)
        return;
    for (int row = 0; row < m_summary->rowCount(); ++row) {
        QStandardItem *type = m_summary->item(row, 0);
        if (type && type->text() == typeText) {
            QStandardItem *quantity = m_summary->item(row, 1);
            const int count = quantity->text().toInt() + delta;
            if (count > 0)
                quantity->setText(QString::number(count));
            else
                m_summary->removeRow(row);
            return;
        }
    }
    if (delta < 0)
        return;
    auto *type = new QStandardItem(typeText);
    auto *quantity = new QStandardItem(QString::number(delta));
    type->setFlags(Qt::ItemIsEnabled);
    quantity->setFlags(Qt::ItemIsEnabled);
    m_summary->appendRow({type, quantity});
}

void DeviceTableModel::setTypeText(QStandardItem *type, const QString &text)
{
    // The summary counts the devices in the table: a repeated report changes nothing there.
    if (type->text() == text)
        return;
    adjustCount(type->text(), -1);
    type->setText(text);
    adjustCount(text, +1);
}

void DeviceTableModel::recountSummary()
{
    m_summary->removeRows(0, m_summary->rowCount());
    for (int row = 0; row < rowCount(); ++row)
        adjustCount(textOf(row, TypeColumn), +1);
}

int DeviceTableModel::addFakeDevice(const FakeDevice &device, qint64 nowMilliseconds)
{
    Q_EMIT bulkUpdateStarted();
    const int row = rowForAddress(device.address);
    const DeviceType kind = deviceTypeFromText(device.kindText);

    QStandardItem *type = ensureCell(row, TypeColumn, readOnly);
    setTypeText(type, deviceTypeName(kind));
    type->setData(nowMilliseconds, LastReportRole);
    ensureCell(row, VersionColumn, readOnly)->setText(u"85.0"_s);
    ensureCell(row, SerialColumn, readOnly)->setText(device.serial);
    ensureCell(row, AddressColumn, readOnly)->setText(device.address);
    ensureCell(row, MacColumn, readOnly)->setText(device.mac);
    // Only a Name cell made here carries the fake mark: a real device at the same address
    // stays real.
    if (!cell(row, NameColumn)) {
        QStandardItem *name = ensureCell(row, NameColumn, editable);
        name->setData(true, FakeMarkRole);
    }
    cell(row, NameColumn)->setText(device.name);
    ensureCell(row, ConfigHashColumn, readOnly)->setText(fakeConfigHash);
    ensureConfigPassCell(row, false);
    fillKindColumns(row, kind);
    if (kind == DeviceType::Civdef)
        type->setData(true, CivdefSendFileRole);
    Q_EMIT bulkUpdateFinished();
    return row;
}

int DeviceTableModel::removeRowsReportedBefore(qint64 millisecondsSinceEpoch)
{
    int removed = 0;
    for (int row = rowCount() - 1; row >= 0; --row) {
        const QStandardItem *type = cell(row, TypeColumn);
        if (!type || type->data(LastReportRole).toLongLong() < millisecondsSinceEpoch) {
            removeRow(row);
            ++removed;
        }
    }
    return removed;
}

void DeviceTableModel::clearDevices()
{
    removeRows(0, rowCount());
    recountSummary();
}

int DeviceTableModel::removeRowKeepingPosition(int row)
{
    if (row < 0 || row >= rowCount())
        return -1;
    removeRow(row);
    return row < rowCount() ? row : rowCount() - 1;
}

int DeviceTableModel::findRowByAddress(const QString &address) const
{
    return m_indexes->byAddress.firstRow(address);
}

int DeviceTableModel::findRowByMac(const QString &mac) const
{
    return m_indexes->byMac.firstRow(mac);
}

QList<int> DeviceTableModel::rowsWithAddress(const QString &address) const
{
    return m_indexes->byAddress.rows(address);
}

QList<int> DeviceTableModel::rowsWithMac(const QString &mac) const
{
    return m_indexes->byMac.rows(mac);
}

QList<int> DeviceTableModel::rowsWithConfigHash(const QString &configHash) const
{
    return m_indexes->byConfigHash.rows(configHash);
}

QList<int> DeviceTableModel::rowsForPeer(const QHostAddress &peer) const
{
    bool ok = false;
    const quint32 address = peer.toIPv4Address(&ok);
    return ok ? m_indexes->byPeer.rows(address) : QList<int>();
}

QString DeviceTableModel::textOf(int row, Column column) const
{
    const QStandardItem *found = cell(row, column);
    return found ? found->text() : QString();
}

DeviceType DeviceTableModel::kindOf(int row) const
{
    return deviceTypeFromText(textOf(row, TypeColumn));
}

QString DeviceTableModel::versionOf(int row) const
{
    return textOf(row, VersionColumn);
}

bool DeviceTableModel::isFake(int row) const
{
    const QStandardItem *name = cell(row, NameColumn);
    return name && name->data(FakeMarkRole).toBool();
}

QVariant DeviceTableModel::slot(int row, Role role) const
{
    const QStandardItem *type = cell(row, TypeColumn);
    return type ? type->data(role) : QVariant();
}

void DeviceTableModel::setSlot(int row, Role role, const QVariant &value)
{
    ensureCell(row, TypeColumn, readOnly)->setData(value, role);
}

void DeviceTableModel::setConfigPassword(int row, const QString &password)
{
    if (row < 0 || row >= rowCount())
        return;
    ensureCell(row, ConfigPassColumn, readOnly)->setText(password);
    const QString hash = textOf(row, ConfigHashColumn);
    if (hash.isEmpty())
        return;
    for (int other : rowsWithConfigHash(hash)) {
        if (other != row)
            ensureCell(other, ConfigPassColumn, readOnly)->setText(password);
    }
}

bool DeviceTableModel::rowMatchesFilter(int row, const QString &text) const
{
    if (text.isEmpty())
        return true;
    for (Column column : {TypeColumn, NameColumn, SerialColumn, AddressColumn, MacColumn}) {
        if (textOf(row, column).contains(text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QStringList DeviceTableModel::outpostAddresses() const
{
    QStringList addresses;
    for (int row = 0; row < rowCount(); ++row) {
        if (kindOf(row) == DeviceType::Outpost)
            addresses.append(textOf(row, AddressColumn));
    }
    return addresses;
}

QString DeviceTableModel::outpostAddressOf(const QString &mac) const
{
    for (int row : rowsWithMac(mac)) {
        if (kindOf(row) == DeviceType::Outpost)
            return textOf(row, AddressColumn);
    }
    return {};
}

QString DeviceTableModel::expanderTarget(int row) const
{
    const QVariant target = slot(row, DeskOrTargetRole);
    return target.typeId() == QMetaType::QString ? target.toString() : QString();
}

void DeviceTableModel::setExpanderTarget(int row, const QString &outpostMac)
{
    // The same role holds a console's record: only an Expander's row takes a target.
    if (row < 0 || row >= rowCount() || kindOf(row) != DeviceType::Expander)
        return;
    setSlot(row, DeskOrTargetRole, outpostMac.isEmpty() ? QVariant() : QVariant(outpostMac));
    ensureCell(row, PriorityColumn, readOnly)->setText(outpostAddressOf(outpostMac));
}

void DeviceTableModel::refreshExpanderTargets()
{
    const QStringList outposts = outpostAddresses();
    for (int row = 0; row < rowCount(); ++row) {
        if (kindOf(row) != DeviceType::Expander)
            continue;
        QStandardItem *target = ensureCell(row, PriorityColumn, readOnly);
        target->setData(outposts, ExpanderTargetsRole);
        // Only a view of the target: no Outpost is ever chosen for the user here.
        target->setText(outpostAddressOf(expanderTarget(row)));
    }
}
