#pragma once

#include "core/devices/work_list.h"
#include "core/model/alarm_input.h"
#include "core/model/users_model.h"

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
    QDateTime creationTime = QDateTime::currentDateTime();
    // Salted hashing of the configuration password and reset codes; tests fix the salt.
    std::function<QString(const QString &)> hashSecret;
};

// The configuration document (root HalvionData) as UTF-8 text, written line by line from
// fixed templates in a fixed order, so that the same settings always give the same bytes.
QByteArray writeDocument(const DocumentSources &sources);

// The attribute-quoting rule: single quotes around a value holding a double quote, double
// quotes otherwise; & < > always escaped; with both kinds of quote, " becomes &quot; inside
// double quotes. Tab, line feed and carriage return become character references, and characters
// no XML document may hold are left out.
QString quotedAttribute(const QString &value);
// Values inside a template's double quotes: & < > " escaped, tab, line feed and carriage return
// as character references, characters no XML document may hold left out.
QString escapedText(const QString &text);
