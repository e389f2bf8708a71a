#pragma once

#include "core/document/configuration_document.h"

#include <QJsonObject>
#include <QList>

class DeviceTableModel;
class UsersModel;

// The open site as a script reads it: one object per device of the site, in the site's order,
// with its identity and its settings under the names the configuration file gives them (so the
// file and the description never disagree), and one object for the site itself. Hashes of
// secrets are never shown: a password or reset code is "set" or absent.
namespace SiteDescription {

// "kind" (the kind key), "name", "serial", "address", "mac", "state" ("planned", "found"),
// "settings" (the Device element's attributes after the identity, typed: numbers, flags as
// booleans, device lists as arrays; its children as arrays "Input", "RemoteNotify" and an object
// "Integration" with its "IssReaction" array) and "alarmFiles" (the files its messages name:
// where, "path", "kept" when the device keeps the file it holds).
QList<QJsonObject> devices(const DeviceTableModel &table);

// "site" (the path), "devices", "planned", "users" (name, priority, accessLevel, password "set"),
// "commonMessage" (kind, text or path, kept), "configurationPassword" ("protected" or "none").
QJsonObject site(const QString &path, const DeviceTableModel &table, const UsersModel &users,
                 const CommonMessageState &common, const QByteArray &configPassword);

} // namespace SiteDescription
