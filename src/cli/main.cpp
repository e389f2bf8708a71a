// halvion-cli: the installer's jobs from a shell (see --help). Results are JSON lines on
// standard output, messages on standard error; exit status 0 when every device succeeded,
// 1 when any failed, 2 for a usage error (nothing is sent then).
#include "cli/cli_options.h"
#include "cli/commands.h"
#include "cli/console_output.h"

#include "core/common/device_kinds.h"
#include "core/platform/translation_manager.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QProcessEnvironment>

using namespace Qt::StringLiterals;

namespace {

class CliTexts
{
    Q_DECLARE_TR_FUNCTIONS(CliMain)

public:
    static QString usage(const QList<CliCommand> &commands)
    {
        QString text = tr("Usage: halvion-cli COMMAND [options]\n"
                          "The installer's jobs of Halvion Ip Configurator from a shell. Results "
                          "are JSON lines on "
                          "standard output, messages on standard error. Exit status: 0 every "
                          "device succeeded, "
                          "1 a device failed, 2 a usage error (nothing was sent).\n\nCommands:\n");
        for (const CliCommand &command : commands)
            text += u"  %1\n      %2\n"_s.arg(command.name, command.summary);
        text += u'\n'
                + tr("halvion-cli COMMAND --help tells a command's options; --version the "
                     "version.");
        return text;
    }
    static QString unknownCommand(const QString &name)
    {
        return tr("Unknown command \"%1\".").arg(name);
    }
    static QString unexpectedArguments(const QStringList &arguments)
    {
        return tr("Unexpected arguments: %1").arg(arguments.join(u' '));
    }
    static QString helpOption() { return tr("Tells this command's options."); }
    static QString languageOption()
    {
        return tr("The language of the messages: en or ru (default: the system's).");
    }
};

// The messages' language: the option, else the system's when there is a translation for it.
void chooseLanguage(TranslationManager &translations, const QStringList &arguments)
{
    // The arguments are searched by hand because the language has to be known before the commands
    // and their parser options exist. A system locale "ru_RU" gives "ru"; a later --language
    // overrides an earlier one, and a code without a translation changes nothing.
    translations.scanDirectory(u":/i18n"_s);
    QString language = QLocale::system().name().section(u'_', 0, 0);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        // A trailing --language without a value is passed over here; the command's parser reports
        // it later. In the other form, mid(11) cuts off the eleven characters of "--language=".
        if (arguments.at(i) == u"--language"_s && i + 1 < arguments.size())
            language = arguments.at(i + 1);
        else if (arguments.at(i).startsWith(u"--language="_s))
            language = arguments.at(i).mid(11);
    }
    if (translations.locales().contains(language))
        translations.setLocale(language);
}

// Standard error is for the person at the shell: the engines' debugging notes (each probe of a
// range, for one) are left out unless HALVION_CLI_DEBUG is set; warnings always pass.
QtMessageHandler g_defaultHandler = nullptr;

void dropDebugNotes(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    g_defaultHandler(type, context, text);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("HALVION_CLI_DEBUG"))
        g_defaultHandler = qInstallMessageHandler(dropDebugNotes);
    // The report lays out text with fonts, which takes an application of the graphical kind; it
    // needs no display.
    const bool report = argc > 1 && qstrcmp(argv[1], "report") == 0;
    if (report && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app = report
            ? std::make_unique<QGuiApplication>(argc, argv)
            : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(u"halvion-cli"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(HALVION_VERSION));
    TranslationManager translations;
    const QStringList arguments = QCoreApplication::arguments();
    chooseLanguage(translations, arguments);
    // Kinds by their Russian names in a Russian report, as the window shows them.
    chooseDeviceTypeNames(translations.current() == u"ru"_s ? u"ru_RU"_s : u"en"_s);

    const QList<CliCommand> commands
            = deviceCommands() + siteCommands() + reportCommands() + serviceCommands();
    const QString commandName = arguments.value(1);
    if (commandName == u"--version"_s) {
        ConsoleOutput::message(u"halvion-cli "_s + QCoreApplication::applicationVersion());
        return ExitSucceeded;
    }
    if (commandName.isEmpty() || commandName == u"--help"_s || commandName == u"-h"_s) {
        ConsoleOutput::message(CliTexts::usage(commands));
        return commandName.isEmpty() ? ExitUsage : ExitSucceeded;
    }
    const auto command
            = std::find_if(commands.cbegin(), commands.cend(),
                           [&](const CliCommand &entry) { return entry.name == commandName; });
    if (command == commands.cend()) {
        ConsoleOutput::message(CliTexts::unknownCommand(commandName) + u"\n\n"_s
                               + CliTexts::usage(commands));
        return ExitUsage;
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(command->summary);
    parser.addOption({{u"h"_s, u"help"_s}, CliTexts::helpOption()});
    parser.addOption({u"language"_s, CliTexts::languageOption(), u"CODE"_s});
    if (command->talksToDevices)
        parser.addOptions(CliOptions::targetOptions());
    parser.addOptions(command->options);
    QStringList commandArguments = arguments;
    commandArguments.removeAt(1);
    if (!parser.parse(commandArguments)) {
        ConsoleOutput::message(parser.errorText());
        return ExitUsage;
    }
    if (parser.isSet(u"help"_s)) {
        // The usage line names the program as it was called; the command follows it.
        QString help = parser.helpText();
        const QString &program = arguments.first();
        if (const qsizetype at = help.indexOf(program + u' '); at >= 0)
            help.insert(at + program.size() + 1, command->name + u' ');
        ConsoleOutput::message(help);
        return ExitSucceeded;
    }
    if (!parser.positionalArguments().isEmpty()) {
        ConsoleOutput::message(CliTexts::unexpectedArguments(parser.positionalArguments()));
        return ExitUsage;
    }
    ConsoleMessages messages(command->talksToDevices && parser.isSet(u"yes"_s));
    try {
        const int status = command->run(parser, messages);
        return status == ExitSucceeded && messages.searchIncomplete() ? ExitDeviceFailed : status;
    } catch (const EarlyExit &exit) {
        ConsoleOutput::message(exit.message);
        return exit.exitStatus;
    }
}
