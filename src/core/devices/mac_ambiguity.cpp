/*
 * Finds MAC addresses held by more than one row of the device table and builds the marks and
 * messages shown for them. sharingRows() alone decides what counts as shared; the list for the
 * warning, the addresses and the cell mark all go through it and so agree. firstDuplicate() is a
 * separate check that compares the devices of a configuration with each other and does not look at
 * the table. Nothing is kept between calls, so each answer follows the table as it is at that
 * moment.
 */
#include "core/devices/mac_ambiguity.h"

#include "core/devices/device_table_model.h"

#include <QBrush>
#include <QHash>
#include <QHostAddress>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace DeviceTable;

namespace {

// The addresses of the rows, in address order (the table's order follows arrivals).
QStringList addressesOf(const DeviceTableModel &table, const QList<int> &rows)
{
    QStringList addresses;
    for (int row : rows)
        addresses.append(table.textOf(row, AddressColumn));
    std::sort(addresses.begin(), addresses.end(), [](const QString &a, const QString &b) {
        return QHostAddress(a).toIPv4Address() < QHostAddress(b).toIPv4Address();
    });
    return addresses;
}

} // namespace

QList<MacAmbiguity::Shared> MacAmbiguity::sharedMacs(const DeviceTableModel &table)
{
    QList<Shared> shared;
    QSet<QString> seen;
    for (int row = 0; row < table.rowCount(); ++row) {
        const QString mac = table.textOf(row, MacColumn);
        if (mac.isEmpty() || seen.contains(mac))
            continue;
        // Noted before the sharing check, so the rows of a MAC are looked up once, whatever the
        // result.
        seen.insert(mac);
        const QList<int> rows = sharingRows(table, mac);
        if (rows.isEmpty())
            continue;
        shared.append({mac, rows, addressesOf(table, rows)});
    }
    return shared;
}

QStringList MacAmbiguity::sharingAddresses(const DeviceTableModel &table, const QString &mac)
{
    return addressesOf(table, sharingRows(table, mac));
}

QList<int> MacAmbiguity::sharingRows(const DeviceTableModel &table, const QString &mac)
{
    if (mac.isEmpty())
        return {};
    // A planned row of a site was not announced: only the rows of devices that answered count.
    QList<int> rows = table.rowsWithMac(mac);
    rows.removeIf([&table](int row) { return table.isPlanned(row); });
    // One row left is no ambiguity: of three rows with the MAC, two of them planned, one remains
    // and the result is empty.
    return rows.size() > 1 ? rows : QList<int>();
}

QString MacAmbiguity::warningText(const QList<Shared> &shared)
{
    QStringList lines;
    for (const Shared &entry : shared)
        lines.append(tr("%1 is announced from %2").arg(entry.mac, entry.addresses.join(u", "_s)));
    return tr("More than one device announces the same MAC address. Nothing is sent by MAC "
              "address to these devices until only one announces it:\n")
            + lines.join(u'\n');
}

QVariant MacAmbiguity::cellMark(const DeviceTableModel &table, int row, int role)
{
    // Views ask for many roles per cell; the others leave here before the table is searched.
    if (role != Qt::ForegroundRole && role != Qt::ToolTipRole)
        return {};
    const QString mac = table.textOf(row, MacColumn);
    const QList<int> rows = sharingRows(table, mac);
    if (rows.isEmpty())
        return {};
    if (role == Qt::ForegroundRole)
        return QBrush(Qt::red);
    return cellToolTip(mac, addressesOf(table, rows));
}

QString MacAmbiguity::cellToolTip(const QString &mac, const QStringList &addresses)
{
    return tr("The MAC address %1 is announced from %2").arg(mac, addresses.join(u", "_s));
}

QString MacAmbiguity::notSentReason(const QString &mac, const QStringList &addresses)
{
    return tr("The MAC address %1 is announced from %2; nothing was sent to it.")
            .arg(mac, addresses.join(u", "_s));
}

QString MacAmbiguity::notAppliedReason(const QString &mac, const QStringList &addresses)
{
    return tr("The MAC address %1 is announced from %2; its settings were read into neither.")
            .arg(mac, addresses.join(u", "_s));
}

QString MacAmbiguity::firstDuplicate(const QList<Named> &devices)
{
    QHash<QString, qsizetype> firstWithMac;
    for (qsizetype i = 0; i < devices.size(); ++i) {
        const QString &mac = devices.at(i).mac;
        if (mac.isEmpty())
            continue;
        const auto found = firstWithMac.constFind(mac);
        // The pair reported is the one whose second device comes first: for the MACs A, B, B, A it
        // is the two Bs, not the As.
        if (found != firstWithMac.cend())
            return duplicateText(devices.at(*found), devices.at(i));
        firstWithMac.insert(mac, i);
    }
    return {};
}

QString MacAmbiguity::duplicateText(const Named &first, const Named &second)
{
    // One arg() call fills all places in a single pass, so a device name containing "%3" is shown
    // as it is.
    return tr("Two devices have the MAC address %1: \"%2\" (%3) and \"%4\" (%5). A configuration "
              "names each device once.")
            .arg(first.mac, first.name, first.address, second.name, second.address);
}
