#include "gui/app/configurator_app.h"

#include "core/platform/scan_settings.h"

#include <QDebug>

namespace {
ConfiguratorApp *g_instance = nullptr;
}

ConfiguratorApp::ConfiguratorApp(int &argc, char **argv)
    : QApplication(argc, argv)
{
    g_instance = this;
}

ConfiguratorApp::~ConfiguratorApp()
{
    g_instance = nullptr;
}

ConfiguratorApp *ConfiguratorApp::instance()
{
    return g_instance;
}

void ConfiguratorApp::loadSettings()
{
    const ScanSettings values = loadScanSettings(scanSettingsFilePath());
    scanNetwork = values.network;
    scanRange = values.range;
    voiceRepository = values.voiceRepository;
}

void ConfiguratorApp::saveSettings()
{
    if (!saveScanSettings(scanSettingsFilePath(), {scanNetwork, scanRange, voiceRepository}))
        qWarning() << "Could not write the settings file" << scanSettingsFilePath();
}
