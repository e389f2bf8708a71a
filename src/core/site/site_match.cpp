/*
 * Sorts the rows of the device table by how the open site and the devices found agree, words the
 * result for the user, and carries out the two edits that settle a difference. SiteMatch::of()
 * collects row numbers, and text() turns them into sections through rowLine(), reading the table
 * again. The row numbers hold only while the table keeps its rows, so a match has to be taken anew
 * after replaceDevice(), which removes one. The SiteEditing functions change the table directly
 * and leave an existing match untouched.
 */
#include "core/site/site_match.h"

#include "core/devices/device_table_model.h"
#include "core/devices/mac_references.h"

#include <QPersistentModelIndex>

using namespace Qt::StringLiterals;

// Puts a row in at most one of the four lists: a row outside the site is settled first, then a
// planned one, and only a row with a device behind it can count as moved. With no site open the
// match stays empty, so devices found are not reported as outside.
SiteMatch SiteMatch::of(const DeviceTableModel &table)
{
    SiteMatch match;
    if (!table.isSiteOpen())
        return match;
    for (int row = 0; row < table.rowCount(); ++row) {
        const DeviceRecord &record = table.record(row);
        if (!record.site.inSite) {
            match.outside.append(row);
            continue;
        }
        if (record.site.planned) {
            // A row whose MAC another kind announces is kept out of unanswered, so no replacement
            // is sought for it below.
            if (!table.otherKindRows(row).isEmpty())
                match.otherKind.append(row);
            else
                match.unanswered.append(row);
            continue;
        }
        // A row without a planned address has nothing to differ from and is never moved.
        if (!record.site.plannedAddress.isEmpty() && record.site.plannedAddress != record.address)
            match.moved.append(row);
    }
    // A device of the kind answering at a planned row's address is the likely replacement.
    for (int planned : std::as_const(match.unanswered)) {
        // Each pair comes from a row in unanswered and a row outside the site, which is why
        // isEmpty() need not look at replacements.
        const DeviceRecord &site = table.record(planned);
        const QString address
                = site.site.plannedAddress.isEmpty() ? site.address : site.site.plannedAddress;
        for (int found : table.rowsWithAddress(address)) {
            const DeviceRecord &candidate = table.record(found);
            if (!candidate.site.inSite && candidate.kind == site.kind && !candidate.fake) {
                match.replacements.append({planned, found});
                // One candidate is enough: a planned row gets at most one replacement.
                break;
            }
        }
    }
    return match;
}

QString SiteMatch::rowLine(const DeviceTableModel &table, int row)
{
    const DeviceRecord &record = table.record(row);
    // All four values go in with one arg() call, so a device name that contains "%1" is printed as
    // it is and not filled in by a later value.
    QString line = tr("%1 \"%2\", MAC %3, %4")
                           .arg(deviceTypeName(record.kind), record.name, record.mac,
                                record.address.isEmpty() ? tr("no address") : record.address);
    if (record.site.inSite && !record.site.planned && !record.site.plannedAddress.isEmpty()
        && record.site.plannedAddress != record.address)
        line += u' ' + tr("(the site gives %1)").arg(record.site.plannedAddress);
    for (int other : table.otherKindRows(row)) {
        line += u' '
                + tr("(announced by a %1 at %2)")
                          .arg(deviceTypeName(table.kindOf(other)), table.record(other).address);
    }
    return line;
}

QString SiteMatch::text(const DeviceTableModel &table) const
{
    QStringList sections;
    // A section without rows adds nothing, not even its title, so a match with nothing to tell
    // gives an empty text.
    const auto section = [&](const QString &title, const QList<int> &rows) {
        if (rows.isEmpty())
            return;
        QStringList lines{title};
        for (int row : rows)
            lines.append(rowLine(table, row));
        sections.append(lines.join(u'\n'));
    };
    section(tr("Planned devices of the site that no device answered for:"), unanswered);
    section(tr("Devices of the site whose MAC address a device of another kind announces (the "
               "site's settings are not given to it):"),
            otherKind);
    section(tr("Devices of the site found at another address than the site gives:"), moved);
    section(tr("Devices found that the site does not hold (add them to the site, or leave them "
               "out):"),
            outside);
    if (!replacements.isEmpty()) {
        QStringList lines{tr("Devices that can take the place of a planned one (same kind, at its "
                             "address):")};
        for (const Replacement &replacement : replacements) {
            lines.append(tr("%1 → %2").arg(rowLine(table, replacement.planned),
                                           table.record(replacement.found).mac));
        }
        sections.append(lines.join(u'\n'));
    }
    return sections.join(u"\n\n"_s);
}

namespace SiteEditing {

int addToSite(DeviceTableModel &table, const QList<int> &rows)
{
    if (!table.isSiteOpen())
        return 0;
    // They come after the site's devices, in the order they are added.
    int last = -1;
    // Starting from -1, the first device of a site without rows gets position 0. With a highest
    // position of 4, adding rows 7 and 2 gives them 5 and 6.
    for (int row = 0; row < table.rowCount(); ++row)
        last = std::max(last, table.record(row).site.position);
    int added = 0;
    for (int row : rows) {
        // A row listed twice is already in the site the second time, so it is neither moved to a
        // new position nor counted again.
        if (row < 0 || row >= table.rowCount() || table.isInSite(row))
            continue;
        table.update(row, [position = ++last](DeviceRecord &record) {
            record.site.inSite = true;
            record.site.planned = false;
            // The present address becomes the planned one, so the row does not count as moved
            // until the device changes its address.
            record.site.plannedAddress = record.address;
            record.site.position = position;
        });
        ++added;
    }
    return added;
}

// A result of 0 is a success: the device was replaced and no setting named the old MAC.
int replaceDevice(DeviceTableModel &table, int plannedRow, int foundRow)
{
    const DeviceRecord site = table.record(plannedRow);
    const DeviceRecord found = table.record(foundRow);
    if (plannedRow == foundRow || !table.isSiteOpen() || !site.site.inSite || found.site.inSite
        || site.kind != found.kind || plannedRow >= table.rowCount()
        || foundRow >= table.rowCount())
        return -1;
    const QString oldMac = site.mac;
    const QString newMac = found.mac;
    // Removing the found row shifts the rows after it: with planned row 5 and found row 2, the
    // site row becomes 4. The persistent index follows that shift, the plain number would not.
    const QPersistentModelIndex siteRow(table.index(plannedRow, 0));
    // The found row goes before its identity is given to the site row, so the table does not hold
    // that identity twice.
    table.removeRows(foundRow, 1);

    DeviceRecord replaced = site;
    DeviceTableModel::takeIdentity(replaced, found);
    table.setRecord(siteRow.row(), replaced);
    int changed = 0;
    for (int row = 0; row < table.rowCount(); ++row) {
        if (!table.isInSite(row))
            continue;
        // The settings are changed in a copy, and only a row that named the old MAC is written
        // back.
        DeviceRecord record = table.record(row);
        const int references = replaceMacReferences(record.settings, oldMac, newMac);
        if (references > 0) {
            table.setRecord(row, record);
            changed += references;
        }
    }
    return changed;
}

} // namespace SiteEditing
