#pragma once

#include <QCoreApplication>

class DeviceTableModel;
class Journal;
struct ComparisonOutcome;

// The journal of a comparison: a line per device compared, once the comparison has ended. A
// device that holds what would be sent is "ok"; one that differs, could not be read or is not in
// the site failed the comparison (its reason says how, the differences by their names); a device
// of the site nobody answered for was not contacted. The line's details carry the state as the
// command line names it ("state") and the settings that differ ("differences", by their keys).
class ComparisonJournal
{
    Q_DECLARE_TR_FUNCTIONS(ComparisonJournal)

public:
    static void write(const ComparisonOutcome &outcome, const DeviceTableModel &table,
                      Journal &journal);

    // The differences named in a line's reason beyond this many are counted only; the details
    // keep at most `maximumKeys` of their keys.
    static constexpr int maximumNamed = 5;
    static constexpr int maximumKeys = 200;
};
