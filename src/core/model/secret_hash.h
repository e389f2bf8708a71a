#pragma once

#include <QByteArray>
#include <QString>

// Passwords are never kept in plain in a configuration: a salted SHA-1 hash is stored instead.
// Text form (in documents): 16 salt letters, "$", 40 lower-case hex digits of
// SHA-1(salt + password). Raw form (in memory): the salt, "$", the 20 digest bytes.

// A new salted hash of the password, in text form; a new salt every call.
QString hashSecret(const QString &password);
// Raw form to text form; empty for an empty raw form or one without "$".
QString storedToText(const QByteArray &raw);
// Text form to raw form; empty without "$".
QByteArray textToStored(const QString &text);
// True when SHA-1(salt + password) equals the first 20 bytes after the "$" of the raw form.
bool verifySecret(const QString &password, const QByteArray &raw);
