#include "core/platform/start_language.h"

using namespace Qt::StringLiterals;

StartLanguage chooseStartLanguage(const QString &asked, const QString &chosen,
                                  const QLocale &system, const QStringList &available)
{
    if (!asked.isEmpty())
        return {available.contains(asked) ? asked : QString(), true};
    if (!chosen.isEmpty() && available.contains(chosen))
        return {chosen, false};
    // Not kept: until the user chooses, a later start follows the system's locale again.
    const QString systemCode = system.language() == QLocale::Russian ? u"ru"_s : u"en"_s;
    return {available.contains(systemCode) ? systemCode : u"en"_s, false};
}
