#pragma once

#include "core/devices/device_table_model.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The fake device list "fakedevs.txt": devices that appear in the table without hardware, so that
// they can be edited, validated and exported; nothing is ever sent to them.
namespace FakeDevices {

// The program's own list, beside the program file.
QString defaultFilePath();

// One device per line: kind key, serial, IPv4 address, MAC and name, separated by single
// blanks (two blanks make an empty field; the name is the rest of the line, a carriage return
// included). Empty lines and lines starting with "#" are skipped, and so are lines with fewer
// than five fields. The text ends at the first zero byte.
QList<FakeDevice> parse(const QByteArray &contents);
// The list of a file; a file that cannot be read is an empty list.
QList<FakeDevice> readFile(const QString &path);

} // namespace FakeDevices
