#pragma once

#include "core/devices/row_checks.h"
#include "core/devices/work_list.h"
#include "core/document/document_writer.h"

#include <QObject>

#include <functional>

class DevicesPage;
class DeviceTableModel;
class MainWindowControllers;
class MessageService;
class UsersModel;
class UsersPage;
struct CommonMessageState;

// What the window sends its devices: the document's sources as the table and the pages give
// them, the checks that run before anything is sent (the devices page's row checks, the users
// page's users and password confirmation), the upload of the work list, "Compare with devices",
// and the upload the comparison limits to the devices that differ.
class UploadFlow final : public QObject
{
    Q_OBJECT

public:
    struct Window
    {
        DeviceTableModel &table;
        UsersModel &users;
        MessageService &messages;
        CommonMessageState &common;
        const WorkList &workList; // as the window built it last
        std::function<const WorkList &()> rebuildWorkList;
        DevicesPage &devicesPage;
        std::function<UsersPage *()> usersPage; // null while the users page is not made
        std::function<UsersPage &()> makeUsersPage; // made when it was not
        MainWindowControllers &controllers;
    };

    UploadFlow(const Window &window, QObject *parent);

    DocumentSources documentSources() const;
    // The row checks of the work list built afresh; the first failure is told and pointed at.
    bool passRowChecks();
    // The two configuration password fields agree; otherwise told, and the first has the focus.
    bool passPasswordConfirmation();
    // The users page's checks (a user without a password is named, its cell opened).
    bool passUsersCheck();
    // "Copy config" to the work list, after the users page's checks.
    void startUpload();
    // "Compare with devices": from the devices page the work list is built afresh first.
    void compare(bool fromDevicesPage);

private:
    // The upload of the work list's document to the devices with these MAC addresses only.
    void uploadTo(const QStringList &macs);

    Window m_window;
    ConfigurationChecks m_rowChecks;
};
