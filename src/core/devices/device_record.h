#pragma once

#include "core/common/device_kinds.h"
#include "core/devices/row_settings.h"

#include <QByteArray>
#include <QString>

// One row of the device table: the device as it reported itself, the keys of its link, the
// configuration it holds, the settings the user edits for it and the states its cells show. The
// table's cells are views of it; every part of the program reads and writes rows as records.
struct DeviceRecord
{
    // Identity, as the last report (or the fake device list) gave it.
    Enums::DeviceType kind = Enums::DeviceType::Unknown;
    QString version; // as the Version cell shows it ("85", "73.4")
    QString serial;
    QString address; // dotted IPv4 address; identifies the row
    QString mac;
    QString name; // the device's or the user's
    qint64 lastReport = 0; // ms since the epoch
    QByteArray announcedKey; // the public key of the last report
    QByteArray exchangedKey; // the key returned by the last successful key exchange

    // The configuration the device holds.
    QString configHash; // empty when it holds none
    QString configPassword; // typed by the user
    bool configPasswordEditable = false; // once a configuration was seen, it stays editable

    // States of the row.
    bool fake = false; // from the fake device list: nothing is ever sent to it
    bool enabled = true; // false: the device is not of this family
    bool settingsFilled = false; // the Settings cell carries its mark
    // Why the last operation failed on the device; empty when it did not (or none ran since).
    QString operationFailure;

    RowSettings settings;

    // The row's part in the open site (a configuration file opened as the plan of the
    // installation, core/site). A site row is planned until a device with its MAC and of its kind
    // announces itself; then the device gives its identity and the site its settings.
    struct SitePlan
    {
        bool inSite = false; // one of the site's devices
        bool planned = false; // no device answered for it since the site opened or a refresh began
        QString plannedAddress; // the address the site gives it
        int position = -1; // its place in the site file: documents keep the site's order
        bool operator==(const SitePlan &) const = default;
    };
    SitePlan site;

    // Made in one place: GCC 12 warns of a "maybe uninitialized" settings record wherever it
    // inlines the copy of the variant into a function that also destroys one.
    DeviceRecord();
    DeviceRecord(const DeviceRecord &other);
    DeviceRecord(DeviceRecord &&other) noexcept;
    DeviceRecord &operator=(const DeviceRecord &other);
    DeviceRecord &operator=(DeviceRecord &&other) noexcept;
    ~DeviceRecord();

    bool operator==(const DeviceRecord &) const = default;

    // Whether anything was stored for the row's settings.
    bool hasSettings() const { return settings.index() != 0; }
    // The stored record of that type, if the row holds one.
    template<typename Settings> const Settings *settingsAs() const
    {
        return std::get_if<Settings>(&settings);
    }
    // The stored record of that type, or its defaults.
    template<typename Settings> Settings settingsOr() const
    {
        const Settings *stored = settingsAs<Settings>();
        return stored ? *stored : Settings();
    }
    // The stored record of that type to change; made with its defaults when the row holds none.
    template<typename Settings> Settings &settingsFor()
    {
        if (!std::holds_alternative<Settings>(settings))
            settings.template emplace<Settings>();
        return std::get<Settings>(settings);
    }

    // A site row that no device answered for: it is edited, checked and saved, never contacted.
    bool isPlanned() const { return site.inSite && site.planned; }

    // The key commands to the device are sealed for: the last exchange's, else the announced one.
    QByteArray commandKey() const { return exchangedKey.isEmpty() ? announcedKey : exchangedKey; }
};
