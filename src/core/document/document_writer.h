#pragma once

#include "core/devices/work_list.h"
#include "core/model/alarm_input.h"
#include "core/model/users_model.h"
#include "core/model/xml_text.h"

#include <QByteArray>
#include <QDateTime>
#include <functional>

class DeviceTableModel;

// Everything the configuration document is written from.
struct DocumentSources
{
    const DeviceTableModel *table = nullptr;
    WorkList workList;
    AlarmMessage commonMessage;
    QList<UsersModel::DocumentUser> users; // passwords already in text form
    QString newConfigPassword;
    QString confirmConfigPassword;
    // The hash (raw stored form) of the configuration password of the document last read (a site
    // file, a device's document): written again when no new password was typed, so that reading
    // and writing never takes the protection off the devices.
    QByteArray heldConfigPassword;
    QDateTime creationTime = QDateTime::currentDateTime();
    // Salted hashing of the configuration password and reset codes; tests fix the salt.
    std::function<QString(const QString &)> hashSecret;
};

// The configuration document (root HalvionData) as UTF-8 text, written line by line from
// fixed templates in a fixed order, so that the same settings always give the same bytes. Each
// device's element is its kind's part (core/devices/kind_rules.h); the quoting rules are in
// core/model/xml_text.h.
QByteArray writeDocument(const DocumentSources &sources);
