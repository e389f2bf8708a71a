#pragma once

// What the editor tests share: a table of devices on 10.0.0.x with the editors' controller over
// it, the alarm files the cases choose, and the clean-up after each case.

#include "support/scripted_files.h"
#include "support/scripted_messages.h"

#include "core/devices/device_table_model.h"
#include "core/devices/work_list.h"
#include "gui/editors/editors_controller.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <algorithm>

inline QString macOf(int host)
{
    return QStringLiteral("02:00:00:00:00:%1").arg(host, 2, 16, QChar(u'0'));
}

// The table and the controller. The work list is every row unless `selected` names hosts.
struct EditorRig
{
    EditorRig()
        : controller(
                table, messages, files, [this]() -> const WorkList & { return rebuild(); }, common,
                &window)
    { }

    int add(Enums::DeviceType kind, int host, const QString &name, quint16 major = 85,
            quint16 minor = 0)
    {
        DeviceIdentity identity;
        identity.kind = kind;
        identity.address = QStringLiteral("10.0.0.%1").arg(host);
        identity.mac = macOf(host);
        identity.serial = QStringLiteral("S%1").arg(host);
        identity.name = name;
        identity.versionMajor = major;
        identity.versionMinor = minor;
        identity.lastSeen = 1;
        return table.applyReport(identity);
    }

    const WorkList &rebuild()
    {
        QList<int> rows;
        for (int host : std::as_const(selected))
            rows.append(row(host));
        std::sort(rows.begin(), rows.end());
        workList = buildWorkList(table, !rows.isEmpty(), rows);
        common.severalOutposts = workList.severalOutposts;
        return workList;
    }

    int row(int host) const
    {
        return table.findRowByAddress(QStringLiteral("10.0.0.%1").arg(host));
    }

    DeviceTableModel table;
    ScriptedMessages messages;
    ScriptedFiles files;
    CommonMessageState common;
    WorkList workList;
    QList<int> selected;
    QWidget window;
    EditorsController controller;
};

// Alarm files to choose: two with content, one empty.
struct AlarmFiles
{
    QTemporaryDir folder;
    QString file;
    QString otherFile;
    QString emptyFile;

    bool write()
    {
        if (!folder.isValid())
            return false;
        file = folder.filePath(QStringLiteral("alarm.mp3"));
        otherFile = folder.filePath(QStringLiteral("other.mp3"));
        emptyFile = folder.filePath(QStringLiteral("empty.mp3"));
        for (const QString &path : {file, otherFile, emptyFile}) {
            QFile written(path);
            if (!written.open(QIODevice::WriteOnly)
                || (path != emptyFile && written.write("ID3 alarm") < 0))
                return false;
        }
        return true;
    }
};

// Closes what a case left open, so that the next one starts from no dialog.
inline void closeOpenDialogs()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QDialog *>(widget))
            widget->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
