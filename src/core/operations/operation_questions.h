#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>

class DeviceTableModel;
class MessageService;

// The questions before an operation that cannot be undone on the devices, and the way they name
// the devices; the window and the command line ask the same through the message service.
class OperationQuestions
{
    Q_DECLARE_TR_FUNCTIONS(OperationQuestions)

public:
    // One line per row, "Kind name (address)", at most ten, then how many more.
    static QString deviceLines(const DeviceTableModel &table, const QList<int> &rows);
    // The removal of the configuration of the rows' devices; true when the user goes on.
    static bool confirmConfigRemoval(const DeviceTableModel &table, const QList<int> &rows,
                                     MessageService &messages);
};
