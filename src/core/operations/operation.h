#pragma once

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>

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
    // Every device's configuration read back into memory ("GetConfig" over the whole work list),
    // for the comparison with what would be sent; nothing of it reaches the table.
    ConfigReadBack = 7,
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

// How an operation ended, for the window to tell the user: the engines show nothing themselves.
struct OperationOutcome
{
    Operation operation = Operation::KeyExchange;
    // One line per failed device ("address" or "address: reason"), in work-list order.
    QStringList failures;
    // The file a successful download left (empty otherwise).
    QString downloadedPath;
    // The same lines by work-list index, and the indexes of the devices whose expected reply
    // came without a failure (ascending). A device in neither was not contacted.
    QMap<int, QString> failureByEntry;
    QList<int> succeededEntries;
    // The reasons of each failed entry, in the user's language and without the address; empty
    // for one that failed without a reason.
    QMap<int, QStringList> reasonsByEntry;
    // A network set-up told the devices to take their addresses from a DHCP server: where they
    // are now is known only to a new search.
    bool addressesFromDhcp = false;

    bool succeeded() const { return failures.isEmpty(); }
    // The summary title and the failure lines, or the success message; empty for a key
    // exchange that went well, which says nothing.
    QString message() const;
    // The success box of a network set-up keeps its OK button counting down for this long.
    int countDownSeconds() const
    {
        return succeeded() && operation == Operation::NetworkSetup ? 5 : 0;
    }
    // The success box of a download, closed with OK, makes the file the configuration.
    bool offersDownload() const
    {
        return succeeded() && operation == Operation::ConfigDownload && !downloadedPath.isEmpty();
    }
};
Q_DECLARE_METATYPE(OperationOutcome)
