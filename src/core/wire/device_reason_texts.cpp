/*
 * Holds the failure and progress texts devices send and turns a received one into the user's
 * language. The table marks each text for the translation tools, and the lookup later uses the
 * received text itself as the key, so a table entry must match the device's wording byte for byte.
 */
#include "core/wire/device_reason_texts.h"

#include <QCoreApplication>

namespace {

// Exactly as devices send them, trailing blank and spelling included.
constexpr const char *knownReasons[] = {
        QT_TRANSLATE_NOOP("ErrorMessages", "Can't extract updating file"),
        QT_TRANSLATE_NOOP("ErrorMessages", "Can't remove config file"),
        QT_TRANSLATE_NOOP("ErrorMessages", "Can't save received alarm file "),
        QT_TRANSLATE_NOOP("ErrorMessages", "Can't save received alarm files"),
        QT_TRANSLATE_NOOP("ErrorMessages", "Can't save received config"),
        QT_TRANSLATE_NOOP("ErrorMessages", "Can't save received update data"),
        QT_TRANSLATE_NOOP("ErrorMessages", "Can't start update process"),
        QT_TRANSLATE_NOOP("ErrorMessages", "Common message doesn't received and doesn't exists"),
        QT_TRANSLATE_NOOP("ErrorMessages", "Decrypting..."),
        QT_TRANSLATE_NOOP("ErrorMessages", "Doc doesn't represent a valid object"),
        QT_TRANSLATE_NOOP("ErrorMessages", "Errorneous message"),
        QT_TRANSLATE_NOOP("ErrorMessages", "Received config is not valid"),
        QT_TRANSLATE_NOOP("ErrorMessages", "Received data has unknown format"),
        QT_TRANSLATE_NOOP("ErrorMessages", "Removing failed"),
        QT_TRANSLATE_NOOP("ErrorMessages", "Saving archive..."),
        QT_TRANSLATE_NOOP("ErrorMessages", "Starting update..."),
        QT_TRANSLATE_NOOP("ErrorMessages", "Unable to create directory for Iss integration files"),
        QT_TRANSLATE_NOOP("ErrorMessages", "Unable to create directory for remote alarms"),
        QT_TRANSLATE_NOOP("ErrorMessages", "Unable to save file"),
        QT_TRANSLATE_NOOP("ErrorMessages", "Unzipping..."),
        QT_TRANSLATE_NOOP("ErrorMessages", "Wrong parameters"),
        // Sent by devices that hold a password-protected configuration, and by those asked for a
        // configuration they do not hold.
        QT_TRANSLATE_NOOP("ErrorMessages", "Wrong configuration password"),
        QT_TRANSLATE_NOOP("ErrorMessages", "No configuration stored"),
};

} // namespace

// Returns the untranslated texts in table order, built anew on each call. Latin-1 is enough
// because the table is plain ASCII; an entry beyond that would need another conversion.
QStringList knownDeviceReasonTexts()
{
    QStringList texts;
    for (const char *reason : knownReasons)
        texts.append(QString::fromLatin1(reason));
    return texts;
}

// Does not consult the table: a text without a translation, known or not, comes back unchanged.
// The context must be the one the table's entries are marked with, or no translation is found. The
// key is the exact text, so "Can't save received alarm file " without its trailing blank would
// miss.
QString translateDeviceReason(const QString &reason)
{
    return QCoreApplication::translate(deviceReasonContext, reason.toUtf8().constData());
}
