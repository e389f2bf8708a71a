#include "core/journal/comparison_journal.h"

#include "core/compare/comparison_outcome.h"
#include "core/devices/device_table_model.h"
#include "core/journal/journal.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;
using Comparison::State;
using JournalTerms::Result;

namespace {

QString differencesText(const Comparison::Device &device)
{
    QStringList named;
    for (const Comparison::Difference &difference : device.differences) {
        if (named.size() == ComparisonJournal::maximumNamed)
            break;
        named.append(difference.line());
    }
    QString text = ComparisonJournal::tr("%n setting(s) differ", nullptr,
                                         int(device.differences.size()));
    if (!named.isEmpty())
        text += u": "_s + named.join(u"; "_s);
    if (device.differences.size() > named.size())
        text += u"; "_s
                + ComparisonJournal::tr("%n more", nullptr,
                                        int(device.differences.size() - named.size()));
    // Something that could not be compared is said beside what differs.
    if (!device.reason.isEmpty())
        text += u"; "_s + device.reason;
    return text;
}

} // namespace

void ComparisonJournal::write(const ComparisonOutcome &outcome, const DeviceTableModel &table,
                              Journal &journal)
{
    const QString run = journal.beginRun();
    for (const Comparison::Device &device : outcome.devices) {
        JournalEntry entry;
        entry.run = run;
        entry.operation = JournalTerms::Operation::Comparison;
        if (device.row >= 0 && device.row < table.rowCount()) {
            const DeviceRecord &record = table.record(device.row);
            entry.device = JournalDevice::of(record);
            entry.hashBefore = record.configHash;
            entry.hashAfter = record.configHash;
        } else {
            entry.device = JournalDevice{device.kind, device.name,    device.serial,
                                         device.mac,  device.address, QString()};
        }
        QJsonObject details{{u"state"_s, Comparison::stateKey(device.state)}};
        switch (device.state) {
        case State::Unchanged:
            entry.result = Result::Ok;
            break;
        case State::Differs: {
            entry.result = Result::Failed;
            entry.reason = differencesText(device);
            QJsonArray keys;
            for (const Comparison::Difference &difference : device.differences) {
                if (keys.size() == maximumKeys)
                    break;
                keys.append(difference.key);
            }
            details.insert(u"differences"_s, keys);
            details.insert(u"differenceCount"_s, int(device.differences.size()));
            break;
        }
        case State::NotReadable:
            entry.result = Result::Failed;
            entry.reason = device.reason.isEmpty() ? tr("Its configuration could not be read.")
                                                   : device.reason;
            break;
        case State::NotInSite:
            entry.result = Result::Failed;
            entry.reason = tr("Not in the site: the site holds no device with its MAC address.");
            break;
        case State::NotOnNetwork:
            entry.result = Result::NotContacted;
            entry.reason = tr("Not on the network: no device answered for it.");
            break;
        }
        entry.details = details;
        journal.append(std::move(entry));
    }
}
