/*
 * Derives every view of a finished comparison from its list of devices: counts, the rows and MACs
 * that differ, a one-line summary, JSON for one device, readable text and CSV. Nothing is cached,
 * so each call walks the list again and keeps its order. State names come in two sets: the fixed
 * words of stateKey go into the JSON, the translated ones of stateText into the headings and the
 * CSV. Text and CSV share the device fields, but CSV spreads a difference over columns where text
 * uses Difference::line().
 */
#include "core/compare/comparison_outcome.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace Comparison {

// Not translated on purpose: deviceJson writes these words, so rewording one breaks whatever
// matches on them.
QString stateKey(State state)
{
    switch (state) {
    case State::Unchanged:
        return u"unchanged"_s;
    case State::Differs:
        return u"differs"_s;
    case State::NotReadable:
        return u"not readable"_s;
    case State::NotInSite:
        return u"not in the site"_s;
    case State::NotOnNetwork:
        return u"not on the network"_s;
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when State gains a value that is not handled.
    return {};
}

QString stateText(State state)
{
    switch (state) {
    case State::Unchanged:
        return ComparisonOutcome::tr("unchanged");
    case State::Differs:
        return ComparisonOutcome::tr("differs");
    case State::NotReadable:
        return ComparisonOutcome::tr("not readable");
    case State::NotInSite:
        return ComparisonOutcome::tr("not in the site");
    case State::NotOnNetwork:
        return ComparisonOutcome::tr("not on the network");
    }
    return {};
}

QString Difference::line() const
{
    // A list's change stands in for both values: setting "Members" with change "+ A" reads
    // "Members: + A", while "Wait" with 10 and 20 reads "Wait: 10 → 20".
    if (!change.isEmpty())
        return setting + u": "_s + change;
    // One arg() call with all three strings fills the places in a single pass, so a "%2" inside a
    // setting or value stays as it is.
    return ComparisonOutcome::tr("%1: %2 → %3", "setting: what the device holds → what is sent")
            .arg(setting, device, site);
}

} // namespace Comparison

using Comparison::State;

int ComparisonOutcome::count(State state) const
{
    return static_cast<int>(std::count_if(devices.cbegin(), devices.cend(),
                                          [state](const auto &d) { return d.state == state; }));
}

QList<int> ComparisonOutcome::differingRows() const
{
    QList<int> rows;
    for (const Comparison::Device &device : devices) {
        // A device without a table row has -1 here and cannot be addressed by row, so it is left
        // out even when it differs.
        if (device.state == State::Differs && device.row >= 0)
            rows.append(device.row);
    }
    return rows;
}

QStringList ComparisonOutcome::differingMacs() const
{
    QStringList macs;
    for (const Comparison::Device &device : devices) {
        // The same condition and order as differingRows(), so the same position in both lists
        // means the same device. Change the two together.
        if (device.state == State::Differs && device.row >= 0)
            macs.append(device.mac);
    }
    return macs;
}

QString ComparisonOutcome::summaryText() const
{
    QStringList parts;
    // The first two counts are given even at zero, the other three only when there is something to
    // report: 3 unchanged and 1 not readable still mentions that 0 differ.
    parts.append(tr("%n unchanged", nullptr, count(State::Unchanged)));
    parts.append(tr("%n differ(s)", nullptr, count(State::Differs)));
    if (const int n = count(State::NotReadable))
        parts.append(tr("%n not readable", nullptr, n));
    if (const int n = count(State::NotInSite))
        parts.append(tr("%n not in the site", nullptr, n));
    if (const int n = count(State::NotOnNetwork))
        parts.append(tr("%n not on the network", nullptr, n));
    return parts.join(u", "_s);
}

QJsonObject ComparisonOutcome::deviceJson(const Comparison::Device &device)
{
    QJsonObject line{{u"address"_s, device.address},
                     {u"mac"_s, device.mac},
                     {u"kind"_s, deviceTypeKey(device.kind)},
                     {u"name"_s, device.name},
                     {u"state"_s, Comparison::stateKey(device.state)}};
    // "reason" is left out when empty, but "differences" is always there, as an empty array if
    // need be, so a reader can loop over it without a check.
    if (!device.reason.isEmpty())
        line.insert(u"reason"_s, device.reason);
    QJsonArray differences;
    for (const Comparison::Difference &difference : device.differences) {
        // "setting", "device" and "site" hold texts in the user's language; "key" is the one to
        // match on.
        QJsonObject entry{{u"setting"_s, difference.setting},
                          {u"key"_s, difference.key},
                          {u"device"_s, difference.device},
                          {u"site"_s, difference.site}};
        if (!difference.change.isEmpty())
            entry.insert(u"change"_s, difference.change);
        differences.append(entry);
    }
    line.insert(u"differences"_s, differences);
    return line;
}

namespace {

QString heading(const Comparison::Device &device)
{
    return ComparisonOutcome::tr("%1 %2 (%3, %4): %5", "kind name (MAC, address): state")
            .arg(deviceTypeName(device.kind), device.name, device.mac, device.address,
                 Comparison::stateText(device.state));
}

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a "b", c becomes "a ""b"", c".
QString csvField(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n')
        && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', u"\"\""_s);
    return u'"' + quoted + u'"';
}

// The separator is a comma and the line end CR LF whatever the platform or language.
QString csvLine(const QStringList &fields)
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString &field : fields)
        quoted.append(csvField(field));
    return quoted.join(u',') + u"\r\n"_s;
}

} // namespace

QString ComparisonOutcome::text() const
{
    QString out = tr("Comparison with the devices, %1").arg(finishedAt.toString(Qt::ISODate))
            + u'\n' + summaryText() + u"\n\n"_s;
    for (const Comparison::Device &device : devices) {
        out += heading(device) + u'\n';
        if (!device.reason.isEmpty())
            out += u"    "_s + device.reason + u'\n';
        for (const Comparison::Difference &difference : device.differences)
            out += u"    "_s + difference.line() + u'\n';
    }
    return out;
}

QString ComparisonOutcome::csv() const
{
    // Ten columns: the five of `identity` below, then five for the difference. Both kinds of line
    // written below must keep this order and number.
    QString out = csvLine({tr("Kind"), tr("Name"), tr("MAC"), tr("Address"), tr("State"),
                           tr("Setting"), tr("Device"), tr("Site"), tr("Change"), tr("Reason")});
    for (const Comparison::Device &device : devices) {
        const QStringList identity{deviceTypeName(device.kind), device.name, device.mac,
                                   device.address, Comparison::stateText(device.state)};
        if (device.differences.isEmpty()) {
            // Four empty fields stand for setting, device, site and change, so that the reason
            // lands in the tenth column.
            out += csvLine(
                    identity
                    + QStringList{QString(), QString(), QString(), QString(), device.reason});
            continue;
        }
        // The device's five fields are repeated on each line, so a line still makes sense after
        // sorting or filtering.
        for (const Comparison::Difference &difference : device.differences)
            out += csvLine(identity
                           + QStringList{difference.setting, difference.device, difference.site,
                                         difference.change, device.reason});
    }
    return out;
}
