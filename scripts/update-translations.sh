#!/usr/bin/env bash
# Refreshes the Russian translation sources from the code. Run it after adding or changing visible
# texts, then translate the new entries (Qt Linguist, or by hand) before committing.
#   Configurator_ru.ts  the program
#   Iss_ru.ts           the ISS integration (core/iss, gui/iss and the ISS records of core/model)
#   Wavecore_ru.ts      the reason texts devices send (context "ErrorMessages")
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate=${LUPDATE:-/usr/lib/qt6/bin/lupdate}
reasons=src/core/wire/device_reason_texts.cpp

iss_sources=$( { find src/core/iss src/gui/iss \( -name '*.cpp' -o -name '*.h' -o -name '*.ui' \) -print 2>/dev/null || true
                 ls src/core/model/iss_records.*; } | sort)
program_sources=$(find src \( -name '*.cpp' -o -name '*.h' -o -name '*.ui' \) -print \
    | grep -v -x -F -e "$reasons" $(printf -- '-e %s ' $iss_sources) | sort)

"$lupdate" -no-obsolete -locations none -target-language ru_RU $program_sources -ts resources/i18n/Configurator_ru.ts
if [ -n "$iss_sources" ]; then
    "$lupdate" -no-obsolete -locations none -target-language ru_RU $iss_sources -ts resources/i18n/Iss_ru.ts
fi
"$lupdate" -no-obsolete -locations none -target-language ru_RU "$reasons" -ts resources/i18n/Wavecore_ru.ts
