#pragma once

#include <QString>
#include <QStringList>

// Devices send their reasons for a refusal or a failure as English text. They are shown in the
// user's language through the translation context "ErrorMessages".
inline constexpr char deviceReasonContext[] = "ErrorMessages";

// The reason texts the translations know, as devices send them (their spelling included).
QStringList knownDeviceReasonTexts();
// The reason in the user's language; a text the translations do not know is shown as sent.
QString translateDeviceReason(const QString &reason);
