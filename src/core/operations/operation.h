#pragma once

#include <QCoreApplication>
#include <QString>

// The operations the configurator runs over the devices of a work list. The numbers are the
// operation codes the program has always used.
enum class Operation {
    ConfigUpload = 0,
    SoftwareUpdate = 1,
    NetworkSetup = 2,
    ConfigDownload = 3,
    Reboot = 4,
    KeyExchange = 5,
    ConfigRemoval = 6,
};

// What the user reads about an operation.
class OperationTexts
{
    Q_DECLARE_TR_FUNCTIONS(OperationTexts)

public:
    // The label of the plain progress dialog (the update has its own dialog).
    static QString progress(Operation operation);
    // The first line of the summary when some devices failed.
    static QString summaryTitle(Operation operation);
    // Empty for the key exchange, which says nothing when it succeeds.
    static QString successMessage(Operation operation);
    static QString updateDialogTitle() { return tr("Updating devices"); }
};

// Download, reboot and removal act on the first work-list device only.
inline bool actsOnFirstDeviceOnly(Operation operation)
{
    return operation == Operation::ConfigDownload || operation == Operation::Reboot
        || operation == Operation::ConfigRemoval;
}
