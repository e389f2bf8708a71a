/*
 * Builds the closing text of a quick setup from the row lists of its outcome. text() groups the
 * filled and the left rows by kind with countByKind(), and adds the sentence from whatItSets() to
 * the filled ones. Neither the settings of the rows nor the users are read here: the sentences are
 * fixed texts, so a change to what a kind's quick setup or the default users contain needs the
 * matching text changed as well.
 */
#include "core/devices/quick_setup_report.h"

#include "core/common/device_kinds.h"
#include "core/devices/device_table_model.h"

#include <QList>

using namespace Qt::StringLiterals;
using Enums::DeviceType;

namespace {

// The kinds of the rows in the order they first come, each with its number of rows.
QList<std::pair<DeviceType, int>> countByKind(const DeviceTableModel &table, const QList<int> &rows)
{
    // A list keeps the order of first appearance, which a map sorted by kind would not: rows of
    // the kinds Desk, Evac, Desk give Desk 2, then Evac 1.
    QList<std::pair<DeviceType, int>> counts;
    for (int row : rows) {
        // The kind is looked up now, not during the run, so the rows must still have the numbers
        // they had then: no row may be added, removed or moved in between.
        const DeviceType kind = table.kindOf(row);
        auto found = std::find_if(counts.begin(), counts.end(),
                                  [kind](const auto &count) { return count.first == kind; });
        if (found == counts.end())
            counts.append({kind, 1});
        else
            ++found->second;
    }
    return counts;
}

QString kindCount(DeviceType kind, int count)
{
    // Each arg() fills the lowest marker left, so the kind must come before the count. Three
    // devices of a kind give its name followed by "(3)".
    return u"%1 (%2)"_s.arg(deviceTypeName(kind)).arg(count);
}

} // namespace

QString QuickSetupReport::whatItSets(DeviceType kind, QuickSetup::Form form)
{
    const bool test = form == QuickSetup::Form::Test;
    // The kinds down to Helm get the same sentence in both forms. The four module kinds after it
    // have one only in the test form, because the normal form leaves them to their editors.
    switch (kind) {
    case DeviceType::Desk:
        return tr("three inputs in their default state, no reset code");
    case DeviceType::Booster:
    case DeviceType::BoosterM:
    case DeviceType::BoosterL:
    case DeviceType::BoosterS:
        return tr("minimal priority 1");
    case DeviceType::BoosterX:
        return tr("minimal priority 1, no line load limits");
    case DeviceType::Callpoint:
        return tr("hidden calls, the controlling device and every console in the calling "
                  "sequence");
    case DeviceType::AssistPanel:
        return tr("hidden calls, the external button for notification and every console in the "
                  "calling sequence");
    case DeviceType::Sentinel:
        return tr("the indicator modes, the outputs for fire and the civil-emergency signal and "
                  "the controlling device");
    case DeviceType::Helm:
        return tr("nothing to set, marked as done");
    case DeviceType::Evac:
        return test ? tr("a numbered test alarm file on every input, every amplifier, 5 s")
                    : QString();
    case DeviceType::Outpost:
        return test ? tr("a numbered test alarm file on every input, every amplifier, 5 s, and "
                         "test notifications to the other remote modules")
                    : QString();
    case DeviceType::Expander:
        return test ? tr("a numbered test alarm file on every input, every amplifier, 5 s, the "
                         "first remote module as target")
                    : QString();
    case DeviceType::Civdef:
        return test ? tr("the test alarm file") : QString();
    default:
        return {};
    }
}

QString QuickSetupReport::text(const DeviceTableModel &table, const QuickSetup::Outcome &outcome,
                               QuickSetup::Form form)
{
    QStringList lines;
    if (outcome.filledRows.isEmpty()) {
        lines.append(tr("The quick setup set no device."));
    } else {
        lines.append(tr("The quick setup gave these devices their defaults (%1 in all):")
                             .arg(outcome.filledRows.size()));
        // Both texts go into a single arg() call, which fills the markers in one pass, so a
        // percent sign with a digit inside a translated sentence is not taken for a marker.
        for (const auto &[kind, count] : countByKind(table, outcome.filledRows))
            lines.append(u"  %1: %2"_s.arg(kindCount(kind, count), whatItSets(kind, form)));
    }
    QStringList modules;
    QStringList nothingToSet;
    // Left rows fall into two groups because the user has to act on only one of them: the modules
    // still need alarm messages, the other kinds have nothing to choose. A group without rows adds
    // no line.
    for (const auto &[kind, count] : countByKind(table, outcome.leftRows)) {
        if (kind == DeviceType::Evac || kind == DeviceType::Outpost || kind == DeviceType::Expander
            || kind == DeviceType::Civdef)
            modules.append(kindCount(kind, count));
        else
            nothingToSet.append(kindCount(kind, count));
    }
    if (!modules.isEmpty())
        lines.append(tr("Left as they were: %1. Choose their alarm messages in their editors "
                        "(double-click the Settings cell) or in the settings wizard.")
                             .arg(modules.join(u", "_s)));
    if (!nothingToSet.isEmpty())
        lines.append(tr("Nothing to set: %1.").arg(nothingToSet.join(u", "_s)));
    // This line depends on the form alone and comes even when no device was set, as the run
    // refills the users in that case too.
    if (form == QuickSetup::Form::Test)
        lines.append(tr("Users: the test users 1 to 10, each with its name as password."));
    else
        lines.append(tr("Users: \"user\" and \"admin\" without passwords: type a password for "
                        "each on the users page before copying the configuration."));
    return lines.join(u'\n');
}
