#pragma once

#include "core/devices/work_list.h"
#include "core/model/alarm_input.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

class DeviceTableModel;
class MessageService;
class UsersModel;

// The quick setup: usable default settings for many rows in one step, so that an installation
// can be configured without opening every editor. The test form also gives the modules numbered
// test alarm files (under the autofill folder) and fills in the test users.
class QuickSetup
{
    Q_DECLARE_TR_FUNCTIONS(QuickSetup)

public:
    enum class Form { Normal, Test };

    // Gathered from the whole table once per run, before any row is filled.
    struct Defaults
    {
        QStringList amplifiers; // MACs of the amplifier rows, table order, empty ones left out
        QStringList consoles; // MACs of the Desk and Helm rows, table order
        QString controllingDevice; // MAC of the first Evac, Outpost or Civdef row with one
        bool severalOutposts = false; // the work list holds more than one Outpost
    };
    static Defaults gather(const DeviceTableModel &table, const WorkList &workList);

    struct Outcome
    {
        // "Desk list is empty" when a call point got no console (shown once per run), else empty.
        QString warning;
        QList<int> filledRows; // rows given settings (their Settings cell marked or emptied)
        QList<int> leftRows; // rows taken up that the form does not set (kept as they were)
    };

    // The installation-wide common message of several Outposts, as the main window keeps it.
    struct Common
    {
        AlarmMessage &message;
        bool &severalOutposts;
    };

    // Fills the rows in the order given, names the unnamed ones, then refills the users. The
    // common message is changed only by the test form (several Outposts without one).
    static Outcome run(DeviceTableModel &table, UsersModel &users, const QList<int> &rows,
                       const WorkList &workList, Form form, const QString &autofillPath,
                       Common common);

    // Both forms replace the users with their own: users that have passwords are replaced only
    // when the user confirms it. True when the quick setup may go on.
    static bool confirmReplacingUsers(const UsersModel &users, MessageService &messages);

    // The default name of a row whose Name cell is empty: its serial, else "<kind> <last number>".
    static QString defaultName(const DeviceTableModel &table, int row);

    // The text of the test notification from one Outpost to another (numbers counted from 1 in
    // table order among the Outposts).
    static QString testNotificationText(int fromOutpost, int toOutpost);
};
