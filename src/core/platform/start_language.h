#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

// The language a start of the window runs in.
struct StartLanguage
{
    QString code; // "en", "ru", ...; empty when the command line asked for one that does not exist
    bool keep = false; // asked for on the command line: kept for the next starts
};

// The language asked for on the command line when there is one (an unknown one gives an empty
// code), else the one the user chose before, else the system's: Russian for a Russian locale,
// English for any other. `available` lists the languages the program has translations for.
StartLanguage chooseStartLanguage(const QString &asked, const QString &chosen,
                                  const QLocale &system, const QStringList &available);
