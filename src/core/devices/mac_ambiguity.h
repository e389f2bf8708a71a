#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class DeviceTableModel;

// One MAC address in more than one place: announced from several addresses (rows of the device
// table), or named by several devices of a configuration. A MAC names one device; anything sent
// by MAC to such a one could reach the wrong host, so nothing is.
class MacAmbiguity
{
    Q_DECLARE_TR_FUNCTIONS(MacAmbiguity)

public:
    struct Shared
    {
        QString mac;
        QList<int> rows; // in table order
        QStringList addresses; // of those rows, in address order
    };

    // Every MAC more than one row of the table holds, in the order of their first rows.
    static QList<Shared> sharedMacs(const DeviceTableModel &table);
    // The rows holding the MAC when there is more than one, else nothing.
    static QList<int> sharingRows(const DeviceTableModel &table, const QString &mac);
    // Their addresses, in address order; nothing when one row holds the MAC.
    static QStringList sharingAddresses(const DeviceTableModel &table, const QString &mac);

    // The warning after a search: each shared MAC with its addresses.
    static QString warningText(const QList<Shared> &shared);
    // The mark on a shared MAC's cell for the role (its colour and tool tip); nothing for other
    // roles and MACs one row holds.
    static QVariant cellMark(const DeviceTableModel &table, int row, int role);
    static QString cellToolTip(const QString &mac, const QStringList &addresses);
    // Why nothing was sent to a device matched by a shared MAC.
    static QString notSentReason(const QString &mac, const QStringList &addresses);
    // Why a configuration's device was not read into any row of a shared MAC.
    static QString notAppliedReason(const QString &mac, const QStringList &addresses);

    // A device as a configuration names it, for the duplicate check of a configuration.
    struct Named
    {
        QString mac;
        QString name;
        QString address;
    };
    // The first MAC two of the devices share, as the message that refuses the configuration;
    // empty when every MAC is named once. Devices without a MAC are not compared.
    static QString firstDuplicate(const QList<Named> &devices);
    // The same message for two given devices.
    static QString duplicateText(const Named &first, const Named &second);
};
