#pragma once

#include <QString>

// The two texts the range scan dialog remembers between runs, kept in a small INI file.
struct ScanSettings {
    QString network;
    QString range;
};

// The writable per-user configuration location with "/HalvionIpConfigurator.conf" appended.
QString scanSettingsFilePath();
// A file that cannot be read leaves both texts empty.
ScanSettings loadScanSettings(const QString &filePath);
// Rewrites the file from scratch: an empty text leaves no key behind. False when it could not be
// written.
bool saveScanSettings(const QString &filePath, const ScanSettings &values);
