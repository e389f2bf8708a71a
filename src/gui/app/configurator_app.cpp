#include "gui/app/configurator_app.h"

#include "core/platform/scan_settings.h"
#include "core/platform/translation_manager.h"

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
    // A translation manager removes its translators from the application when it goes, so it
    // must go while the application still exists, not with the other children afterwards.
    qDeleteAll(findChildren<TranslationManager *>(Qt::FindDirectChildrenOnly));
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
    language = values.language;
    concurrentDevices = values.concurrentDevices;
    pacedRangeProbe = values.pacedRangeProbe;
    recentConfigurations = values.recentConfigurations;
}

void ConfiguratorApp::saveSettings()
{
    if (!saveScanSettings(scanSettingsFilePath(),
                          {scanNetwork, scanRange, language, voiceRepository, concurrentDevices,
                           pacedRangeProbe, recentConfigurations}))
        qWarning() << "Could not write the settings file" << scanSettingsFilePath();
}
