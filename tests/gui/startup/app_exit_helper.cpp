// The application's life as the program has it, without a window: the translations of the
// program installed and the application ended. Whatever the end writes goes to stderr.
#include "core/platform/translation_manager.h"
#include "gui/app/configurator_app.h"

int main(int argc, char **argv)
{
    ConfiguratorApp app(argc, argv);
    auto *translations = new TranslationManager(&app);
    translations->scanDirectory(QStringLiteral(":/i18n"));
    if (!translations->setLocale(QStringLiteral("ru"))
        || translations->installedTranslatorCount() == 0)
        return 3;
    return 0;
}
