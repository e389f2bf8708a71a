#pragma once

#include <QString>
#include <QStringList>

// The two texts the range scan dialog remembers between runs, the configuration files last
// opened ("Main/RecentConfigurations"), the language chosen for the window, the voice
// repository's address ("Main/VoiceRepository") and how many devices an operation contacts at
// once ("Operations/ConcurrentDevices") and whether a range search probes one address every
// 200 ms ("Search/PacedRangeProbe"; these three only the user sets there), kept in a small INI
// file.
struct ScanSettings
{
    QString network;
    QString range;
    QString language; // empty: the default language
    QString voiceRepository; // empty: the built-in default
    int concurrentDevices = 0; // 1..maxConcurrentDevices; 0: not set, the program's default
    bool pacedRangeProbe = false; // true: one probe every 200 ms; else many at once
    QStringList recentConfigurations = {}; // the files last opened or saved, newest first
};

// How many configuration files the window remembers.
constexpr int maxRecentConfigurations = 8;

// Devices an operation contacts at once when the settings file does not say. Measured with
// bench_operations over 200 simulated devices: one at a time their key exchange and upload take
// about 20 s, 16 at once about 3 s; the key exchange gains nothing beyond 16 (0.7 s at 16, 32 and
// 64) and the upload is then bound by the devices' side, so more would only load a real switch
// and slow devices harder.
constexpr int defaultConcurrentDevices = 16;
constexpr int maxConcurrentDevices = 64;

// The writable per-user configuration location with "/HalvionIpConfigurator.conf" appended.
QString scanSettingsFilePath();
// A file that cannot be read leaves both texts empty.
ScanSettings loadScanSettings(const QString &filePath);
// Rewrites the file from scratch: an empty text leaves no key behind (so a repository address
// the user set is written back). False when it could not be written.
bool saveScanSettings(const QString &filePath, const ScanSettings &values);
