#pragma once

#include <QApplication>
#include <QString>
#include <QStringList>

// The application object. Exactly one exists; the main window and the range scan dialog reach the
// remembered scan texts through instance().
class ConfiguratorApp final : public QApplication
{
    Q_OBJECT

public:
    ConfiguratorApp(int &argc, char **argv);
    ~ConfiguratorApp() override;

    static ConfiguratorApp *instance();

    void loadSettings();
    void saveSettings();

    QString scanNetwork;
    QString scanRange;
    QString voiceRepository; // as set in the settings file; empty for the default
    // The language of the window as chosen ("en", "ru"); empty: the default.
    QString language;
    // Devices an operation contacts at once, as set in the settings file; 0: the program's default.
    int concurrentDevices = 0;
    // A range search probes one address every 200 ms, as set in the settings file.
    bool pacedRangeProbe = false;
    // The configuration files last opened or saved, newest first.
    QStringList recentConfigurations;
};
