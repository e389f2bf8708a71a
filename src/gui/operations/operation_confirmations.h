#pragma once

#include "core/devices/work_list.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <functional>

class DeviceTableModel;
class MessageService;

// The questions asked before an operation over devices: the devices it acts on, named, and the
// rows of the work list the filter hides, counted. Each returns true when the user goes on (or
// there was nothing to ask).
class OperationConfirmations
{
    Q_DECLARE_TR_FUNCTIONS(OperationConfirmations)

public:
    OperationConfirmations(const DeviceTableModel &table, MessageService &messages);

    // Whether the filter hides a row; without one no row counts as hidden.
    void setHiddenRowTest(std::function<bool(int row)> hidden) { m_isHidden = std::move(hidden); }

    // Only when the filter hides some rows of the work list: the operation acts on them too.
    bool hiddenRows(const WorkList &workList) const;
    // The software update, naming the devices it installs on.
    bool softwareUpdate(const WorkList &workList) const;
    // A reboot, naming the device (it acts on the first row of the work list only).
    bool reboot(const WorkList &workList) const;
    // The removal of a device's configuration, naming it (the first row of the work list only).
    bool configRemoval(const WorkList &workList) const;

private:
    int hiddenCount(const QList<int> &rows) const;
    // The sentence about hidden rows for a confirmation; empty when the filter hides none.
    QString hiddenNote(const QList<int> &rows) const;
    bool ask(const QString &text) const;

    const DeviceTableModel &m_table;
    MessageService &m_messages;
    std::function<bool(int row)> m_isHidden;
};
