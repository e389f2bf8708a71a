/*
 * Builds the list of differences of one device from pairs of values, what it holds against what
 * would be sent. The typed methods compare the raw values first and write them as text only when
 * they differ; the result ends up in add(), in the order of the calls. The scope set last is put
 * before both the setting's name and its key, so setScope() has to come before the settings it
 * covers. take() hands the list over and leaves it empty, but the scope stays.
 */
#include "core/compare/difference_list.h"

#include <QSet>

using namespace Qt::StringLiterals;

// Holds until the next call and does not touch differences already added. The two parts are
// separate because one is shown and the other is matched on.
void DifferenceList::setScope(const QString &scope, const QString &keyScope)
{
    m_scope = scope;
    m_keyScope = keyScope;
}

QString DifferenceList::scoped(const QString &setting) const
{
    return m_scope.isEmpty() ? setting : tr("%1 · %2", "scope · setting").arg(m_scope, setting);
}

// Never translated: "Input[2]" and "Boosters" give "Input[2].Boosters".
QString DifferenceList::scopedKey(const QString &key) const
{
    return m_keyScope.isEmpty() ? key : m_keyScope + u'.' + key;
}

// Takes the difference as it is: no scope is added and equal sides are not dropped, so both are up
// to the caller.
void DifferenceList::add(Comparison::Difference difference)
{
    m_differences.append(std::move(difference));
}

void DifferenceList::value(const QString &setting, const QString &key, const QString &device,
                           const QString &site)
{
    // The braces follow the field order of Difference: setting, device, site, key, change. All are
    // strings, so a swapped pair would still compile.
    if (device != site)
        add({scoped(setting), device, site, scopedKey(key), {}});
}

void DifferenceList::number(const QString &setting, const QString &key, int device, int site)
{
    if (device != site)
        value(setting, key, QString::number(device), QString::number(site));
}

QString DifferenceList::onOff(bool on)
{
    return on ? tr("on") : tr("off");
}

QString DifferenceList::none()
{
    return tr("none");
}

void DifferenceList::flag(const QString &setting, const QString &key, bool device, bool site)
{
    if (device != site)
        value(setting, key, onOff(device), onOff(site));
}

void DifferenceList::choice(const QString &setting, const QString &key, int device, int site,
                            const QStringList &choices)
{
    if (device == site)
        return;
    // An index without a text is shown as its number, so a value the editor does not offer is
    // still reported: with the choices "Low" and "High", 1 against 7 reads "High" and "7".
    const auto text = [&choices](int index) {
        return index >= 0 && index < choices.size() ? choices.at(index) : QString::number(index);
    };
    value(setting, key, text(device), text(site));
}

QString DifferenceList::quoted(const QString &text)
{
    if (text.isEmpty())
        return none();
    constexpr qsizetype shown = 60;
    // Line breaks and runs of spaces become one space before the length is measured. A text of 80
    // characters is then cut to 59 and the ellipsis, 60 in all without the quotes.
    QString line = text.simplified();
    if (line.size() > shown)
        line = line.left(shown - 1) + u'…';
    return tr("\"%1\"", "a text as a value").arg(line);
}

void DifferenceList::text(const QString &setting, const QString &key, const QString &device,
                          const QString &site)
{
    // Goes to add() and not through value(), which compares what is shown: two long texts that
    // differ only after the cut look the same once quoted and would be dropped.
    if (device != site)
        add({scoped(setting), quoted(device), quoted(site), scopedKey(key), {}});
}

QString DifferenceList::deviceName(const QString &mac) const
{
    if (mac.isEmpty())
        return none();
    const auto found = m_names.constFind(mac);
    // A MAC without a known name is shown itself. m_names is a reference, so the hash given to the
    // constructor must outlive this list.
    return found == m_names.cend() ? mac : *found;
}

QString DifferenceList::deviceList(const QStringList &macs) const
{
    if (macs.isEmpty())
        return none();
    QStringList names;
    names.reserve(macs.size());
    for (const QString &mac : macs)
        names.append(deviceName(mac));
    return names.join(u", "_s);
}

void DifferenceList::deviceRef(const QString &setting, const QString &key, const QString &device,
                               const QString &site)
{
    if (device != site)
        value(setting, key, deviceName(device), deviceName(site));
}

void DifferenceList::devices(const QString &setting, const QString &key, const QStringList &device,
                             const QStringList &site, bool ordered)
{
    if (device == site)
        return;
    // The sets only answer whether a device is on the other side; the loops walk the lists, so
    // additions come first in the site's order, then removals in the device's. A, B held and B, C
    // sent gives "+ C, − A". A device listed twice on one side counts as no change here.
    const QSet<QString> held(device.cbegin(), device.cend());
    const QSet<QString> sent(site.cbegin(), site.cend());
    QStringList changes;
    for (const QString &mac : site) {
        if (!held.contains(mac))
            changes.append(tr("+ %1", "added to a list").arg(deviceName(mac)));
    }
    for (const QString &mac : device) {
        if (!sent.contains(mac))
            changes.append(tr("− %1", "removed from a list").arg(deviceName(mac)));
    }
    // The same devices in another order: only a calling sequence cares.
    if (changes.isEmpty() && !ordered)
        return;
    Comparison::Difference difference{scoped(setting), deviceList(device), deviceList(site),
                                      scopedKey(key), changes.join(u", "_s)};
    // A mere reordering has nothing added or removed, so both full lists are written as the
    // change, "A, B → B, A", and the JSON and CSV have one here too.
    if (changes.isEmpty())
        difference.change = tr("%1 → %2").arg(difference.device, difference.site);
    add(std::move(difference));
}

// The caller has already worked out what is added and removed. Unlike in devices(), the two sides
// hold only these entries and not the full lists: "oper" added and "guest" removed gives "guest"
// for the device, "oper" for the site and "+ oper, − guest" as the change.
void DifferenceList::entries(const QString &setting, const QString &key, const QStringList &added,
                             const QStringList &removed)
{
    if (added.isEmpty() && removed.isEmpty())
        return;
    QStringList changes;
    for (const QString &entry : added)
        changes.append(tr("+ %1", "added to a list").arg(entry));
    for (const QString &entry : removed)
        changes.append(tr("− %1", "removed from a list").arg(entry));
    add({scoped(setting), removed.join(u", "_s), added.join(u", "_s), scopedKey(key),
         changes.join(u", "_s)});
}

// Only the verdict comes in, never the secret or its hash, so neither can end up in a difference.
void DifferenceList::secret(const QString &setting, const QString &key, Secret secret)
{
    const QString set = tr("set");
    const QString notSet = tr("not set");
    switch (secret) {
    case Secret::Same:
        return;
    case Secret::Changed:
        add({scoped(setting), set, tr("changed"), scopedKey(key), {}});
        return;
    case Secret::Added:
        add({scoped(setting), notSet, set, scopedKey(key), {}});
        return;
    case Secret::Removed:
        add({scoped(setting), set, notSet, scopedKey(key), {}});
        return;
    // Listed although the secret may be the same: the hashes differ, and the text says that this
    // proves nothing.
    case Secret::Resalted:
        add({scoped(setting),
             set,
             tr("set anew (whether it changed cannot be told)"),
             scopedKey(key),
             {}});
        return;
    }
}
