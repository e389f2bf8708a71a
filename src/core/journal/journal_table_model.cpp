/*
 * Presents journal entries as a table and narrows it by device text, operation and failure.
 * JournalTableModel holds the list and makes the text of a cell when a view asks for it.
 * JournalFilterModel is a proxy over it that tests the entries themselves, not the cell texts, so
 * the language does not affect what passes. Its setters store one condition each and invalidate
 * the filter, which has the rows judged again; a row must meet every condition set.
 */
#include "core/journal/journal_table_model.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;
using JournalTerms::Result;

namespace {

class JournalColumnTexts
{
    // Files the column titles under the JournalTableModel translation context, not under the name
    // of this helper class.
    Q_DECLARE_TR_FUNCTIONS(JournalTableModel)

public:
    static QString header(int column)
    {
        switch (column) {
        case JournalTableModel::TimeColumn:
            return tr("Time");
        case JournalTableModel::OperationColumn:
            return tr("Operation");
        case JournalTableModel::KindColumn:
            return tr("Type");
        case JournalTableModel::NameColumn:
            return tr("Name");
        case JournalTableModel::SerialColumn:
            return tr("Serial");
        case JournalTableModel::MacColumn:
            return tr("Mac");
        case JournalTableModel::AddressColumn:
            return tr("Address");
        case JournalTableModel::VersionColumn:
            return tr("Version");
        case JournalTableModel::HashBeforeColumn:
            return tr("Config hash before");
        case JournalTableModel::HashAfterColumn:
            return tr("Config hash after");
        case JournalTableModel::ResultColumn:
            return tr("Result");
        case JournalTableModel::ReasonColumn:
            return tr("Reason");
        case JournalTableModel::UserColumn:
            return tr("User");
        case JournalTableModel::ComputerColumn:
            return tr("Computer");
        }
        return {};
    }
};

} // namespace

JournalTableModel::JournalTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{ }

int JournalTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a table have no children; any other answer would make
    // it look like a tree.
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

int JournalTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString JournalTableModel::text(const JournalEntry &entry, int column)
{
    // The line of a whole run has no device; a default one stands in, so that its text columns
    // come out blank.
    const JournalDevice device = entry.device.value_or(JournalDevice());
    switch (column) {
    case TimeColumn:
        // Shows the clock of the computer that wrote the line, not of the one viewing it: 07:00
        // UTC with an offset of 10800 seconds reads 10:00:00.
        return entry.localTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
    case OperationColumn:
        return JournalTexts::operationName(entry.operation);
    case KindColumn:
        return entry.device ? deviceTypeKey(device.kind) : QString();
    case NameColumn:
        return device.name;
    case SerialColumn:
        return device.serial;
    case MacColumn:
        return device.mac;
    case AddressColumn:
        return device.address;
    case VersionColumn:
        return device.version;
    case HashBeforeColumn:
        return entry.hashBefore;
    case HashAfterColumn:
        return entry.hashAfter;
    case ResultColumn:
        return JournalTexts::resultName(entry.result);
    case ReasonColumn:
        return entry.reason;
    case UserColumn:
        return entry.user;
    case ComputerColumn:
        return entry.computer;
    }
    return {};
}

QVariant JournalTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const JournalEntry &entry = m_entries.at(index.row());
    if (role == Qt::DisplayRole)
        return text(entry, index.column());
    // The cell gives local time in whole seconds; the tooltip adds the exact UTC time with
    // milliseconds.
    if (role == Qt::ToolTipRole && index.column() == TimeColumn)
        return entry.time.toString(Qt::ISODateWithMs);
    return {};
}

QVariant JournalTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return JournalColumnTexts::header(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void JournalTableModel::setEntries(QList<JournalEntry> entries)
{
    // The list may only be replaced between these two calls: views and the filter proxy drop their
    // indexes and row mapping at the reset.
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

void JournalTableModel::append(const JournalEntry &entry)
{
    const int row = static_cast<int>(m_entries.size());
    // The new row is announced before the list grows, as Qt requires. With three entries the new
    // one is row 3, and the insertion leaves the existing rows and a view's selection in place.
    beginInsertRows({}, row, row);
    m_entries.append(entry);
    endInsertRows();
}

JournalFilterModel::JournalFilterModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{ }

void JournalFilterModel::setDeviceText(const QString &text)
{
    // Text of spaces alone becomes empty and so lifts the device filter.
    m_deviceText = text.trimmed();
    invalidateFilter();
}

// An empty optional lifts this filter, so that entries of any operation pass.
void JournalFilterModel::setOperation(std::optional<JournalTerms::Operation> operation)
{
    m_operation = operation;
    invalidateFilter();
}

void JournalFilterModel::setFailuresOnly(bool failuresOnly)
{
    m_failuresOnly = failuresOnly;
    invalidateFilter();
}

bool JournalFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    // With another kind of source model there are no entries to judge, so nothing is hidden.
    const auto *journal = qobject_cast<const JournalTableModel *>(sourceModel());
    if (!journal)
        return true;
    const JournalEntry &entry = journal->entry(sourceRow);
    if (m_operation && entry.operation != *m_operation)
        return false;
    // A device that did not answer is as much a failure as one that refused.
    if (m_failuresOnly && entry.result != Result::Failed && entry.result != Result::NotContacted)
        return false;
    if (m_deviceText.isEmpty())
        return true;
    // Lines of whole runs are shown while no device text is set and hidden as soon as there is
    // one, having nothing to match it.
    if (!entry.device)
        return false;
    const JournalDevice &device = *entry.device;
    // Each field is searched by itself, so a match cannot run from the end of one into the next.
    for (const QString &field : {device.name, device.serial, device.mac, device.address}) {
        if (field.contains(m_deviceText, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QList<JournalEntry> JournalFilterModel::shownEntries() const
{
    QList<JournalEntry> shown;
    const auto *journal = qobject_cast<const JournalTableModel *>(sourceModel());
    if (!journal)
        return shown;
    shown.reserve(rowCount());
    // A proxy row is not a source row: if source rows 0 and 1 are filtered out, proxy row 0 is
    // source row 2. Hence mapToSource before asking the journal. The list holds copies, so later
    // changes to the model do not reach it.
    for (int row = 0; row < rowCount(); ++row)
        shown.append(journal->entry(mapToSource(index(row, 0)).row()));
    return shown;
}
