#pragma once

#include <QString>

// The two texts the range scan dialog remembers between runs, the language chosen for the
// window, and the voice repository's address ("Main/VoiceRepository", which only the user sets
// there), kept in a small INI file.
struct ScanSettings {
    QString network;
    QString range;
    QString language;        // empty: the default language
    QString voiceRepository; // empty: the built-in default
};

// The writable per-user configuration location with "/HalvionIpConfigurator.conf" appended.
QString scanSettingsFilePath();
// A file that cannot be read leaves both texts empty.
ScanSettings loadScanSettings(const QString &filePath);
// Rewrites the file from scratch: an empty text leaves no key behind (so a repository address
// the user set is written back). False when it could not be written.
bool saveScanSettings(const QString &filePath, const ScanSettings &values);
