#pragma once

#include "core/compare/comparison_outcome.h"

#include <QAbstractTableModel>
#include <QCoreApplication>

// A comparison for views: the devices, every one or only those that do not hold what would be
// sent, and the differences of one device.
class ComparisonDevicesModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        KindColumn,
        NameColumn,
        AddressColumn,
        MacColumn,
        StateColumn,
        DifferencesColumn,
        ColumnCount
    };
    // On every cell: the device's Comparison::State.
    static constexpr int StateRole = Qt::UserRole;

    explicit ComparisonDevicesModel(QObject *parent = nullptr);

    void setOutcome(const ComparisonOutcome &outcome);
    const ComparisonOutcome &outcome() const { return m_outcome; }
    // Only the devices that are not unchanged.
    void setOnlyDifferences(bool only);
    bool onlyDifferences() const { return m_onlyDifferences; }
    // The device of a row shown; null outside.
    const Comparison::Device *deviceAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void refill();

    ComparisonOutcome m_outcome;
    QList<int> m_shown; // indexes into the outcome's devices
    bool m_onlyDifferences = false;
};

// The differences of one device: the setting, what the device holds, what would be sent.
class DeviceDifferencesModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { SettingColumn, DeviceColumn, SiteColumn, ColumnCount };

    explicit DeviceDifferencesModel(QObject *parent = nullptr);

    // The differences of the device (none: nothing shown).
    void setDevice(const Comparison::Device *device);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<Comparison::Difference> m_differences;
};
