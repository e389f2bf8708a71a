#include "gui/startup/startup.h"

#include "core/platform/command_line.h"
#include "gui/app/configurator_app.h"
#include "gui/app/media_backend.h"
#include "core/platform/crash_handler.h"
#include "gui/app/my_proxy_style.h"
#include "gui/app/shown_probe.h"
#include "gui/app/style_sheet.h"
#include "core/platform/translation_manager.h"
#include "gui/mainwindow/main_window.h"

#include <QPalette>

#include <memory>

using namespace Qt::StringLiterals;

int runConfigurator(int argc, char **argv)
{
    chooseMediaBackend();
    ConfiguratorApp app(argc, argv);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication::setStyle(new MyProxyStyle);

    const QColor window = QApplication::palette().color(QPalette::Window);
    app.setStyleSheet(readStyleSheet(styleSheetResourceFor(window)));

    if (isVersionRequest(QCoreApplication::arguments())) {
        writeVersionLines();
        return 0;
    }

    auto *translations = new TranslationManager(&app);
    translations->scanDirectory(u":/i18n"_s);
    translations->setLocale(u"ru"_s);

    CrashHandler::setApplicationName(u"Configurator"_s);
    CrashHandler::install();

    app.loadSettings();

    auto mainWindow = std::make_unique<MainDlg>(MainWindowOptions::fromEnvironment());
    mainWindow->show();
    exitWhenShownIfAsked(mainWindow.get());
    const int exitCode = QApplication::exec();

    app.saveSettings();
    mainWindow.reset();
    return exitCode;
}
