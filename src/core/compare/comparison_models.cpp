/*
 * Two read-only tables show the result of a comparison: one lists the devices, the other the
 * differences of a single device. The devices model keeps the whole outcome and a list of indexes
 * into it, so the filter changes which rows are shown without touching the data. A row number
 * therefore has to go through deviceAt to reach its device. The second model is filled through
 * setDevice, which accepts the pointer deviceAt returns, null included.
 */
#include "core/compare/comparison_models.h"

#include <QBrush>
#include <QColor>

using Comparison::State;

ComparisonDevicesModel::ComparisonDevicesModel(QObject *parent)
    : QAbstractTableModel(parent)
{ }

void ComparisonDevicesModel::setOutcome(const ComparisonOutcome &outcome)
{
    beginResetModel();
    m_outcome = outcome;
    // The rows are rebuilt between begin and end of the reset, so that views never ask for rows
    // with indexes belonging to the previous outcome.
    refill();
    endResetModel();
}

void ComparisonDevicesModel::setOnlyDifferences(bool only)
{
    // A reset makes views drop their selection and current row, so setting the same value again
    // must not cause one.
    if (only == m_onlyDifferences)
        return;
    beginResetModel();
    m_onlyDifferences = only;
    refill();
    endResetModel();
}

void ComparisonDevicesModel::refill()
{
    m_shown.clear();
    for (int i = 0; i < m_outcome.devices.size(); ++i) {
        // With the states Unchanged, Differs, Unchanged and the filter on, the list is {1}: row 0
        // shows device 1.
        if (!m_onlyDifferences || m_outcome.devices.at(i).state != State::Unchanged)
            m_shown.append(i);
    }
}

const Comparison::Device *ComparisonDevicesModel::deviceAt(int row) const
{
    if (row < 0 || row >= m_shown.size())
        return nullptr;
    // The device belongs to the stored outcome, so the pointer must not be used after the next
    // setOutcome. Changing the filter leaves it valid, though its row may move or vanish.
    return &m_outcome.devices.at(m_shown.at(row));
}

int ComparisonDevicesModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

int ComparisonDevicesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ComparisonDevicesModel::data(const QModelIndex &index, int role) const
{
    // An invalid index has row -1, for which deviceAt gives null, so no separate check is needed.
    const Comparison::Device *device = deviceAt(index.row());
    if (!device)
        return {};
    // Answered for whichever column is asked, so a caller can read the state from any cell of the
    // row.
    if (role == StateRole)
        return static_cast<int>(device->state);
    if (role == Qt::ForegroundRole && index.column() == StateColumn) {
        switch (device->state) {
        case State::Unchanged:
            return {};
        case State::Differs:
            return QBrush(QColor(0xa0, 0x50, 0x00));
        // States other than Unchanged and Differs share this red, and so would one added later.
        default:
            return QBrush(QColor(0xb0, 0x00, 0x00));
        }
    }
    // The reason shows over the whole row, not just the state column; an empty one falls through
    // and gives no tool tip.
    if (role == Qt::ToolTipRole && !device->reason.isEmpty())
        return device->reason;
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case KindColumn:
        return deviceTypeName(device->kind);
    case NameColumn:
        return device->name;
    case AddressColumn:
        return device->address;
    case MacColumn:
        return device->mac;
    case StateColumn:
        return Comparison::stateText(device->state);
    case DifferencesColumn:
        // No differences leave the cell blank instead of showing 0.
        return device->differences.isEmpty() ? QVariant()
                                             : QVariant(int(device->differences.size()));
    default:
        return {};
    }
}

QVariant ComparisonDevicesModel::headerData(int section, Qt::Orientation orientation,
                                            int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case KindColumn:
        return tr("Type");
    case NameColumn:
        return tr("Name");
    case AddressColumn:
        return tr("Address");
    case MacColumn:
        return tr("Mac");
    case StateColumn:
        return tr("State");
    case DifferencesColumn:
        return tr("Differences");
    default:
        return {};
    }
}

DeviceDifferencesModel::DeviceDifferencesModel(QObject *parent)
    : QAbstractTableModel(parent)
{ }

void DeviceDifferencesModel::setDevice(const Comparison::Device *device)
{
    beginResetModel();
    // The differences are copied, so the device need not outlive this call; null empties the
    // table.
    m_differences = device ? device->differences : QList<Comparison::Difference>();
    endResetModel();
}

int DeviceDifferencesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_differences.size());
}

int DeviceDifferencesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DeviceDifferencesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_differences.size()
        || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const Comparison::Difference &difference = m_differences.at(index.row());
    // A list shows what sending adds and removes; the lists themselves are its tool tips.
    const bool list = !difference.change.isEmpty();
    switch (index.column()) {
    case SettingColumn:
        return difference.setting;
    case DeviceColumn:
        // For a list the display leaves this cell blank and puts the change in the site column,
        // while the tool tips of both cells give the full values. A plain setting shows the same
        // text in both roles.
        return list && role == Qt::DisplayRole ? QString() : difference.device;
    case SiteColumn:
        return list && role == Qt::DisplayRole ? difference.change : difference.site;
    default:
        return {};
    }
}

QVariant DeviceDifferencesModel::headerData(int section, Qt::Orientation orientation,
                                            int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case SettingColumn:
        return tr("Setting");
    case DeviceColumn:
        return tr("On the device");
    case SiteColumn:
        return tr("To be sent");
    default:
        return {};
    }
}
