#pragma once

#include "core/compare/comparison_outcome.h"
#include "core/compare/held_configuration.h"
#include "core/compare/site_side.h"

#include <QCoreApplication>
#include <QHash>

#include <optional>

// Judges each device of the site against what it holds: its own element setting by setting, the
// alarm files it holds, and its view of the installation (users, common message, configuration
// password).
class SiteComparison
{
    Q_DECLARE_TR_FUNCTIONS(SiteComparison)

public:
    // The judgement of an entry that is not read back (nothing is ever sent to it, its software
    // cannot tell its configuration, or it holds none); nothing when it is read.
    static std::optional<Comparison::Device> withoutReading(const SiteSide::Entry &entry);

    // Every entry of the site in its order: `held` by entry index for those read, `unread` the
    // reasons of those that could not be.
    static ComparisonOutcome compare(const SiteSide &site,
                                     const QHash<int, HeldConfiguration> &held,
                                     const QHash<int, QString> &unread);

    // One device read back.
    static Comparison::Device compareDevice(const SiteSide &site, int entryIndex,
                                            const HeldConfiguration &held);

    // The device's identity as the comparison names it.
    static Comparison::Device identity(const DeviceRecord &record, int row);

    // With a site open, the devices found that it does not hold (not in the site); nothing
    // without one.
    static QList<Comparison::Device> outsideTheSite(const DeviceTableModel &table);
};
