// The commands that act on the devices: each searches the targets as the window does, runs the
// same checks and operations, and prints one result line per device.
#include "cli/cli_options.h"
#include "cli/commands.h"
#include "cli/console_output.h"
#include "cli/device_session.h"
#include "cli/event_wait.h"

#include "core/common/device_version.h"
#include "core/devices/address_rule.h"
#include "core/devices/quick_setup.h"
#include "core/devices/row_checks.h"
#include "core/document/configuration_document.h"
#include "core/operations/line_measurement.h"
#include "core/operations/upload_preparation.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace DeviceTable;

namespace {

class DeviceCommandTexts
{
    Q_DECLARE_TR_FUNCTIONS(DeviceCommands)

public:
    static QString noDevices() { return tr("No device answered."); }
    static QString notFound() { return tr("The device of the configuration file was not found."); }
    static QString notInFile() { return tr("The device is not in the configuration file; nothing was sent to it."); }
    static QString otherKind()
    {
        return tr("The device of the configuration file is of another kind than the one found under its MAC "
                  "address; nothing was sent to it.");
    }
    static QString upToDate() { return tr("Its software needs no update; nothing was sent."); }
    static QString nothingToMeasure() { return tr("It has no lines of that kind; nothing was measured."); }
    static QString notSent() { return tr("Nothing was sent: the checks did not pass."); }
    static QString fake() { return tr("A fake device: nothing is sent to it."); }
    static QString tooOld(const QString &version)
    {
        return tr("Its software (version %1) does not offer this; nothing was sent.").arg(version);
    }
    static QString holdsNoConfiguration() { return tr("It holds no configuration; nothing was sent."); }
    static QString notArchive(const QString &path)
    {
        return tr("%1 is not a device software archive (an xz-compressed file).").arg(path);
    }
    static QString measuringTooLong(int minutes)
    {
        return tr("The measurement was stopped after %n minute(s).", nullptr, minutes);
    }
};

QJsonObject resultLine(DeviceSession &session, int row, const std::optional<QString> &failure,
                       const QString &successMessage = {})
{
    QJsonObject line{{u"address"_s, session.table().textOf(row, AddressColumn)},
                     {u"mac"_s, session.table().textOf(row, MacColumn)},
                     {u"kind"_s, session.table().textOf(row, TypeColumn)}};
    line.insert(u"result"_s, failure ? u"failed"_s : u"ok"_s);
    line.insert(u"message"_s, failure ? *failure : successMessage);
    return line;
}

// Reads the targets, opens the session and searches; the exit status when that already ended
// the command (a usage error, nothing found).
struct Found {
    std::unique_ptr<DeviceSession> session;
    std::optional<int> exitStatus;
};

Found openAndSearch(const QCommandLineParser &parser, ConsoleMessages &messages, bool exchangeKeys)
{
    Found found;
    QString error;
    const std::optional<DeviceTargets> targets = CliOptions::readTargets(parser, &error);
    if (!targets) {
        ConsoleOutput::message(error);
        found.exitStatus = ExitUsage;
        return found;
    }
    found.session = std::make_unique<DeviceSession>(*targets, messages);
    if (!found.session->open(&error)) {
        ConsoleOutput::message(error);
        found.exitStatus = ExitDeviceFailed;
        return found;
    }
    const QStringList keyExchangeFailures = found.session->discover(exchangeKeys);
    if (found.session->table().rowCount() == 0) {
        ConsoleOutput::message(DeviceCommandTexts::noDevices());
        found.exitStatus = ExitDeviceFailed;
        return found;
    }
    if (!keyExchangeFailures.isEmpty())
        ConsoleOutput::message(OperationTexts::summaryTitle(Operation::KeyExchange) + u'\n'
                               + keyExchangeFailures.join(u'\n'));
    return found;
}

// The rows an operation may contact: fake devices are listed and left out.
QList<int> contactableRows(DeviceSession &session, bool *anyFailed)
{
    QList<int> rows;
    for (int row = 0; row < session.table().rowCount(); ++row) {
        if (session.table().isFake(row)) {
            ConsoleOutput::result(resultLine(session, row, DeviceCommandTexts::fake()));
            *anyFailed = true;
        } else {
            rows.append(row);
        }
    }
    return rows;
}

// Runs the operation over the rows and prints a line per row.
bool runAndReport(DeviceSession &session, Operation operation, const QList<int> &rows)
{
    const OperationOutcome outcome = session.run(operation, session.workListOf(rows));
    bool anyFailed = false;
    for (int index = 0; index < rows.size(); ++index) {
        const int row = rows.at(index);
        const std::optional<QString> failure = session.failureOf(outcome, index);
        anyFailed = anyFailed || failure;
        ConsoleOutput::result(resultLine(session, row, failure));
    }
    // What the window's box says ("Copying completed", or the summary of the failures).
    if (const QString told = outcome.message(); !told.isEmpty())
        ConsoleOutput::message(told);
    return !anyFailed;
}

// Why the window would not offer the operation for the row (its version, no configuration held);
// nothing when it would.
std::optional<QString> notOffered(const DeviceTableModel &table, int row, Operation operation)
{
    const QString version = table.versionOf(row);
    const bool offered = operation == Operation::ConfigDownload ? offersConfigDownloadAndNetworkSetup(version)
                                                                : offersRebootAndConfigRemoval(version);
    if (!offered)
        return DeviceCommandTexts::tooOld(version);
    const bool needsConfiguration = operation == Operation::ConfigDownload || operation == Operation::ConfigRemoval;
    if (needsConfiguration && table.textOf(row, ConfigHashColumn).isEmpty())
        return DeviceCommandTexts::holdsNoConfiguration();
    return std::nullopt;
}

// The rows the operation is offered for; the others are listed as failed.
QList<int> offeredRows(DeviceSession &session, Operation operation, bool *anyFailed)
{
    QList<int> rows;
    for (int row : contactableRows(session, anyFailed)) {
        if (const std::optional<QString> reason = notOffered(session.table(), row, operation)) {
            ConsoleOutput::result(resultLine(session, row, reason));
            *anyFailed = true;
        } else {
            rows.append(row);
        }
    }
    return rows;
}

// Reboot and removal act on the first device of a work list: one run per device.
int runEachDevice(const QCommandLineParser &parser, ConsoleMessages &messages, Operation operation)
{
    Found found = openAndSearch(parser, messages, true);
    if (found.exitStatus)
        return *found.exitStatus;
    DeviceSession &session = *found.session;
    bool anyFailed = false;
    for (int row : offeredRows(session, operation, &anyFailed))
        anyFailed = !runAndReport(session, operation, {row}) || anyFailed;
    return anyFailed ? ExitDeviceFailed : ExitSucceeded;
}

int discover(const QCommandLineParser &parser, ConsoleMessages &messages)
{
    Found found = openAndSearch(parser, messages, false);
    if (found.exitStatus)
        return *found.exitStatus;
    for (int row = 0; row < found.session->table().rowCount(); ++row)
        ConsoleOutput::result(found.session->describe(row));
    return ExitSucceeded;
}

// The window's row checks; false (with the message told) when they stop at a row.
bool passRowChecks(DeviceSession &session, ConfigurationChecks &checks, const WorkList &workList)
{
    const ConfigurationChecks::Result result = checks.checkDeviceRows(session.table(), workList);
    if (result.passed)
        return true;
    QString text = result.message;
    if (result.row >= 0)
        text = session.table().textOf(result.row, AddressColumn) + u": "_s + text;
    ConsoleOutput::message(text);
    ConsoleOutput::message(DeviceCommandTexts::notSent());
    return false;
}

int quickSetup(const QCommandLineParser &parser, ConsoleMessages &messages)
{
    QString error;
    const std::optional<QString> out = CliOptions::requireValue(parser, u"out"_s, &error);
    if (!out) {
        ConsoleOutput::message(error);
        return ExitUsage;
    }
    const bool test = parser.isSet(u"test"_s);
    const QString alarmFiles = parser.isSet(u"alarm-files"_s)
                                     ? parser.value(u"alarm-files"_s)
                                     : QProcessEnvironment::systemEnvironment().value(u"AUTOFILL_PATH"_s);
    Found found = openAndSearch(parser, messages, false);
    if (found.exitStatus)
        return *found.exitStatus;
    DeviceSession &session = *found.session;
    const WorkList workList = session.everyRow();

    AlarmMessage commonMessage;
    bool severalOutposts = workList.severalOutposts;
    const QuickSetup::Outcome outcome =
            QuickSetup::run(session.table(), session.users(), workList.rowNumbers(), workList,
                            test ? QuickSetup::Form::Test : QuickSetup::Form::Normal, alarmFiles,
                            {commonMessage, severalOutposts});
    if (!outcome.warning.isEmpty())
        ConsoleOutput::message(outcome.warning);
    if (const QString password = CliOptions::secret(parser, u"user-password"_s, "HALVION_USER_PASSWORD");
        !password.isEmpty()) {
        UsersModel &users = session.users();
        for (int user = 0; user < users.userCount(); ++user)
            users.setData(users.index(user, UsersModel::PasswordColumn), password);
    }

    // A configuration that does not pass the checks is bad input: nothing is written.
    ConfigurationChecks checks;
    if (!passRowChecks(session, checks, workList))
        return ExitUsage;
    DocumentSources sources;
    sources.table = &session.table();
    sources.workList = workList;
    sources.commonMessage = commonMessage;
    const ConfigurationDocument::Built built = ConfigurationDocument::build(session.users(), sources);
    if (!built.usersFault.isEmpty()) {
        ConsoleOutput::message(built.usersFault);
        return ExitUsage;
    }
    QString path = *out;
    if (!path.endsWith(u".xml"_s, Qt::CaseInsensitive))
        path += u".xml"_s;
    if (const QString written = ConfigurationDocument::writeFile(path, built.bytes); !written.isEmpty()) {
        ConsoleOutput::message(written);
        return ExitUsage;
    }
    for (int row : workList.rowNumbers())
        ConsoleOutput::result(resultLine(session, row, std::nullopt));
    ConsoleOutput::result({{u"file"_s, QFileInfo(path).absoluteFilePath()}});
    return ExitSucceeded;
}

int upload(const QCommandLineParser &parser, ConsoleMessages &messages)
{
    QString error;
    const std::optional<QString> configPath = CliOptions::requireValue(parser, u"config"_s, &error);
    if (!configPath) {
        ConsoleOutput::message(error);
        return ExitUsage;
    }
    // The file is read before anything is sent: a file that is no configuration sends nothing.
    const ConfigurationDocument::Downloaded file = ConfigurationDocument::readDownloaded(*configPath);
    if (file.result != ReadResult::OwnDeviceFound && file.result != ReadResult::OwnDeviceNotFound) {
        ConsoleOutput::message(*configPath + u": "_s
                               + (file.problem.isEmpty() ? ConfigurationDocument::tr("Error parsing Config")
                                                         : file.problem));
        return ExitUsage;
    }
    Found found = openAndSearch(parser, messages, true);
    if (found.exitStatus)
        return *found.exitStatus;
    DeviceSession &session = *found.session;
    DeviceTableModel &table = session.table();

    CommonMessageState common;
    const ConfigurationDocument::Merge merge =
            ConfigurationDocument::applyDownloaded(file, table, session.users(), common);
    if (!merge.merged) {
        ConsoleOutput::message(merge.error);
        return ExitUsage;
    }
    bool anyFailed = false;
    QSet<int> inFile;
    for (const ParsedDevice &device : file.configuration.devices) {
        const int row = table.findRowByMac(device.mac);
        if (row >= 0 && table.kindOf(row) == device.kind) {
            inFile.insert(row);
            continue;
        }
        anyFailed = true;
        ConsoleOutput::result({{u"address"_s, device.address.toString()},
                               {u"mac"_s, device.mac},
                               {u"kind"_s, deviceTypeDisplayName(device.kind)},
                               {u"result"_s, u"failed"_s},
                               {u"message"_s, row < 0 ? DeviceCommandTexts::notFound() : DeviceCommandTexts::otherKind()}});
    }
    QList<int> rows;
    for (int row = 0; row < table.rowCount(); ++row) {
        if (inFile.contains(row) && !table.isFake(row)) {
            rows.append(row);
        } else {
            anyFailed = true;
            ConsoleOutput::result(resultLine(session, row,
                                             table.isFake(row) ? DeviceCommandTexts::fake()
                                                               : DeviceCommandTexts::notInFile()));
        }
    }
    if (rows.isEmpty())
        return ExitDeviceFailed;

    const WorkList workList = session.workListOf(rows);
    common.severalOutposts = common.severalOutposts || workList.severalOutposts;
    // Checks that stop the upload, and questions answered no, leave nothing sent: bad input.
    ConfigurationChecks checks;
    if (!passRowChecks(session, checks, workList))
        return ExitUsage;
    const QString newPassword = CliOptions::secret(parser, u"new-password"_s, "HALVION_NEW_PASSWORD");
    DocumentSources sources;
    sources.table = &table;
    sources.workList = workList;
    sources.commonMessage = common.message;
    sources.newConfigPassword = newPassword;
    sources.confirmConfigPassword = newPassword;
    const std::optional<QByteArray> document =
            UploadPreparation::prepareConfigUpload(session.users(), sources, false, messages);
    if (!document || document->isEmpty()) {
        ConsoleOutput::message(DeviceCommandTexts::notSent());
        return ExitUsage;
    }
    OperationEngine &engine = session.engine();
    engine.setConfigDocument(*document);
    engine.setNewConfigPassword(newPassword);
    const QHash<QString, QByteArray> civdefFiles = checks.heldCivdefFiles();
    engine.setConfigExtraSource([&table, workList, common, civdefFiles](int row) {
        return UploadPreparation::configExtraFor(table, row, workList, common.message, civdefFiles);
    });
    return runAndReport(session, Operation::ConfigUpload, rows) && !anyFailed ? ExitSucceeded : ExitDeviceFailed;
}

int download(const QCommandLineParser &parser, ConsoleMessages &messages)
{
    QString error;
    const std::optional<QString> out = CliOptions::requireValue(parser, u"out"_s, &error);
    if (!out) {
        ConsoleOutput::message(error);
        return ExitUsage;
    }
    // The engine leaves each document as "Halvion.xml" in a folder of its own, inside the
    // folder asked for (so that it is then only renamed after its device's MAC address).
    std::unique_ptr<QTemporaryDir> staging;
    if (QDir().mkpath(*out))
        staging = std::make_unique<QTemporaryDir>(QDir(*out).filePath(u".download-XXXXXX"_s));
    if (!staging || !staging->isValid()) {
        ConsoleOutput::message(DeviceCommandTexts::tr("The folder %1 cannot be written to.")
                                       .arg(QDir::toNativeSeparators(*out)));
        return ExitUsage;
    }
    Found found = openAndSearch(parser, messages, true);
    if (found.exitStatus)
        return *found.exitStatus;
    DeviceSession &session = *found.session;
    session.engine().setDownloadFolder(staging->path());
    bool anyFailed = false;
    for (int row : offeredRows(session, Operation::ConfigDownload, &anyFailed)) {
        const OperationOutcome outcome = session.run(Operation::ConfigDownload, session.workListOf({row}));
        std::optional<QString> failure = session.failureOf(outcome, 0);
        QString target;
        if (!failure) {
            QString mac = session.table().textOf(row, MacColumn);
            const QString base = mac.isEmpty() ? session.table().textOf(row, AddressColumn) : mac.replace(u':', u'-');
            target = QDir(*out).filePath(base + u".xml"_s);
            QFile::remove(target);
            // The document holds the users' password hashes: readable by this user only.
            if (outcome.downloadedPath.isEmpty() || !QFile::rename(outcome.downloadedPath, target)
                || !QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
                failure = DeviceCommandTexts::tr("The document could not be written to %1.")
                                  .arg(QDir::toNativeSeparators(target));
        }
        anyFailed = anyFailed || failure;
        QJsonObject line = resultLine(session, row, failure);
        if (!failure)
            line.insert(u"file"_s, QFileInfo(target).absoluteFilePath());
        ConsoleOutput::result(line);
    }
    return anyFailed ? ExitDeviceFailed : ExitSucceeded;
}

int update(const QCommandLineParser &parser, ConsoleMessages &messages)
{
    QString error;
    const std::optional<QString> archivePath = CliOptions::requireValue(parser, u"archive"_s, &error);
    if (!archivePath) {
        ConsoleOutput::message(error);
        return ExitUsage;
    }
    QFile archive(*archivePath);
    // The device software is tens of megabytes; anything beyond a gigabyte is no archive of it.
    constexpr qint64 maximumArchiveBytes = qint64(1) << 30;
    if (!archive.open(QIODevice::ReadOnly) || archive.size() == 0 || archive.size() > maximumArchiveBytes) {
        ConsoleOutput::message(DeviceCommandTexts::tr("%1 is not a readable software archive.")
                                       .arg(QDir::toNativeSeparators(*archivePath)));
        return ExitUsage;
    }
    // The device software comes as an xz-compressed archive; anything else is a wrong file.
    static const QByteArray xzMagic("\xFD" "7zXZ\0", 6);
    if (archive.peek(xzMagic.size()) != xzMagic) {
        ConsoleOutput::message(DeviceCommandTexts::notArchive(QDir::toNativeSeparators(*archivePath)));
        return ExitUsage;
    }
    Found found = openAndSearch(parser, messages, true);
    if (found.exitStatus)
        return *found.exitStatus;
    DeviceSession &session = *found.session;
    bool anyFailed = false;
    QList<int> rows;
    for (int row : contactableRows(session, &anyFailed)) {
        if (OperationEngine::needsUpdate(session.table(), row))
            rows.append(row);
        else
            ConsoleOutput::result(resultLine(session, row, std::nullopt, DeviceCommandTexts::upToDate()));
    }
    if (rows.isEmpty())
        return anyFailed ? ExitDeviceFailed : ExitSucceeded;
    if (!UploadPreparation::confirmSoftwareUpdate(session.table(), session.workListOf(rows), messages))
        return ExitUsage; // answered no: nothing was sent
    session.engine().setUpdateArchive(archive.readAll());
    return runAndReport(session, Operation::SoftwareUpdate, rows) && !anyFailed ? ExitSucceeded : ExitDeviceFailed;
}

int setNetwork(const QCommandLineParser &parser, ConsoleMessages &messages)
{
    // The network dialog's checks and texts.
    const auto dialogText = [](const char *text) { return QCoreApplication::translate("NetworkDlg", text); };
    if (parser.isSet(u"dhcp"_s) == parser.isSet(u"address"_s)) {
        ConsoleOutput::message(DeviceCommandTexts::tr("Give the first address with --address, or --dhcp."));
        return ExitUsage;
    }
    Command::NetworkSetup setup;
    if (!parser.isSet(u"dhcp"_s)) {
        const QString addressText = parser.value(u"address"_s);
        const qsizetype slash = addressText.indexOf(u'/');
        bool prefixOk = false;
        const int prefix = slash < 0 ? 0 : addressText.mid(slash + 1).toInt(&prefixOk);
        const std::optional<quint32> address =
                AddressRule::parse(addressText.left(slash), AddressRule::Kind::NetworkOrDevice);
        if (!address || !prefixOk || prefix < 1 || prefix > 30) {
            ConsoleOutput::message(dialogText("Ip address or network mask is not valid"));
            return ExitUsage;
        }
        setup.address = *address;
        setup.prefixLength = quint32(prefix);
        const QString gatewayText = parser.value(u"gateway"_s);
        const std::optional<quint32> gateway = AddressRule::parse(gatewayText, AddressRule::Kind::Host);
        if (!gatewayText.isEmpty() && !gateway) {
            ConsoleOutput::message(dialogText("Gateway address is not valid"));
            return ExitUsage;
        }
        const QStringList dnsTexts = parser.values(u"dns"_s);
        if (dnsTexts.size() > 2) {
            ConsoleOutput::message(DeviceCommandTexts::tr("--dns is given at most twice."));
            return ExitUsage;
        }
        QList<quint32> dns;
        for (const QString &text : dnsTexts) {
            const std::optional<quint32> server = AddressRule::parse(text, AddressRule::Kind::Host);
            if (!server) {
                ConsoleOutput::message(dialogText("DNS address is not valid"));
                return ExitUsage;
            }
            dns.append(*server);
        }
        if (!gateway && !dns.isEmpty()) {
            ConsoleOutput::message(dialogText("Gateway not filled"));
            return ExitUsage;
        }
        if (gateway && !AddressRule::sameNetwork(*gateway, *address, prefix)
            && messages.show(MessageService::Icon::Question, dialogText("Warning"),
                             dialogText("Gateway address is not from specified network. Probably this is error. Do "
                                        "you want to continue?"),
                             {MessageService::Button::Yes, MessageService::Button::No})
                       != MessageService::Button::Yes)
            return ExitUsage;
        if (!(gateway && !dns.isEmpty())
            && messages.show(MessageService::Icon::Question, dialogText("Confirmation"),
                             dialogText("Not all recommended values are filled. Do you want to continue?"),
                             {MessageService::Button::Yes, MessageService::Button::No})
                       != MessageService::Button::Yes)
            return ExitUsage;
        setup.gateway = gateway.value_or(0);
        setup.dns1 = dns.value(0);
        setup.dns2 = dns.value(1);
    }
    Found found = openAndSearch(parser, messages, true);
    if (found.exitStatus)
        return *found.exitStatus;
    DeviceSession &session = *found.session;
    bool anyFailed = false;
    const QList<int> rows = contactableRows(session, &anyFailed);
    session.engine().setNetworkSetup(setup);
    const WorkList workList = session.workListOf(rows);
    session.engine().setWorkList(workList);
    const OperationOutcome outcome = session.run(Operation::NetworkSetup, workList);
    for (int index = 0; index < rows.size(); ++index) {
        const int row = rows.at(index);
        const std::optional<QString> failure = session.failureOf(outcome, index);
        anyFailed = anyFailed || failure;
        QJsonObject line = resultLine(session, row, failure);
        if (setup.address != 0) {
            const Command::NetworkSetup given = session.engine().networkSetupFor(index);
            line.insert(u"newAddress"_s, QHostAddress(given.address).toString());
        }
        ConsoleOutput::result(line);
    }
    if (const QString told = outcome.message(); !told.isEmpty())
        ConsoleOutput::message(told);
    return anyFailed ? ExitDeviceFailed : ExitSucceeded;
}

int measure(const QCommandLineParser &parser, ConsoleMessages &messages)
{
    QString error;
    const bool sound = !parser.isSet(u"light"_s);
    const std::optional<int> mask = CliOptions::readNumber(parser, u"lines"_s, 1, 15, &error);
    if (!mask) {
        ConsoleOutput::message(error);
        return ExitUsage;
    }
    Found found = openAndSearch(parser, messages, true);
    if (found.exitStatus)
        return *found.exitStatus;
    DeviceSession &session = *found.session;
    bool anyFailed = false;
    QList<LineMeasurement::Choice> choices;
    for (int row : contactableRows(session, &anyFailed)) {
        int offered = 0;
        for (int channel : LineMeasurement::channelsOffered(session.table().kindOf(row), sound))
            offered |= 1 << channel;
        if ((*mask & offered) != 0)
            choices.append({row, *mask & offered});
        else
            ConsoleOutput::result(resultLine(session, row, std::nullopt, DeviceCommandTexts::nothingToMeasure()));
    }
    if (choices.isEmpty())
        return anyFailed ? ExitDeviceFailed : ExitSucceeded;
    LineMeasurement measurement(session.table(), session.keys());
    measurement.setQuietMs(session.timing().replyWaitMs);
    LineMeasurement::Outcome outcome;
    QEventLoop loop;
    QObject::connect(&measurement, &LineMeasurement::finished, &loop, [&](const LineMeasurement::Outcome &ended) {
        outcome = ended;
        loop.quit();
    });
    QObject::connect(&measurement, &LineMeasurement::progressTextChanged, &loop, [](const QString &text) {
        if (!text.isEmpty())
            ConsoleOutput::message(text);
    });
    // A device that keeps reporting would keep the measurement open: the window has its "Stop
    // measuring" button, a script this limit.
    constexpr int limitMinutes = 15;
    bool stoppedByLimit = false;
    QTimer::singleShot(std::chrono::minutes(limitMinutes), &loop, [&] {
        stoppedByLimit = true;
        measurement.stop();
    });
    runStep(loop, [&] {
        measurement.start(sound, choices);
        return true;
    });
    if (stoppedByLimit)
        ConsoleOutput::message(DeviceCommandTexts::measuringTooLong(limitMinutes));
    for (const LineMeasurement::Choice &choice : std::as_const(choices)) {
        const QString address = session.table().textOf(choice.row, AddressColumn);
        std::optional<QString> failure;
        for (const LineMeasurement::Failure &failed : std::as_const(outcome.failures)) {
            if (failed.address == address)
                failure = failed.text;
        }
        anyFailed = anyFailed || failure;
        ConsoleOutput::result(resultLine(session, choice.row, failure));
    }
    ConsoleOutput::message(LineMeasurement::completedText());
    return anyFailed ? ExitDeviceFailed : ExitSucceeded;
}

} // namespace

QList<CliCommand> deviceCommands()
{
    return {
            {u"discover"_s, DeviceCommandTexts::tr("Lists the devices that answer: kind, address, MAC, serial, version, name, "
                                  "configuration hash."),
             true, {}, discover},
            {u"quick-setup"_s,
             DeviceCommandTexts::tr("Gives every device found the quick setup's defaults and the default users, runs the checks "
                   "and saves the configuration file."),
             true,
             {{u"out"_s, DeviceCommandTexts::tr("The configuration file to write."), u"FILE"_s},
              {u"test"_s, DeviceCommandTexts::tr("The test form: numbered test alarm files and ten test users.")},
              {u"alarm-files"_s, DeviceCommandTexts::tr("The folder of the test alarm files (default: $AUTOFILL_PATH)."), u"DIR"_s},
              {u"user-password"_s,
               DeviceCommandTexts::tr("The password of the default users (or $HALVION_USER_PASSWORD, which other "
                                      "users of this computer cannot see)."),
               u"P"_s}},
             quickSetup},
            {u"upload"_s,
             DeviceCommandTexts::tr("Reads a saved configuration into the devices found (by MAC address), checks it and copies it "
                   "to them."),
             true,
             {{u"config"_s, DeviceCommandTexts::tr("The configuration file."), u"FILE"_s},
              {u"new-password"_s,
               DeviceCommandTexts::tr("The configuration password the devices are given (or $HALVION_NEW_PASSWORD, "
                                      "which other users of this computer cannot see)."),
               u"P"_s}},
             upload},
            {u"download"_s, DeviceCommandTexts::tr("Reads each device's configuration into the folder, one file per MAC address."),
             true, {{u"out"_s, DeviceCommandTexts::tr("The folder to write to."), u"DIR"_s}}, download},
            {u"reboot"_s, DeviceCommandTexts::tr("Restarts every device found."), true, {},
             [](const QCommandLineParser &parser, ConsoleMessages &messages) {
                 return runEachDevice(parser, messages, Operation::Reboot);
             }},
            {u"remove-config"_s, DeviceCommandTexts::tr("Removes the configuration of every device found."), true, {},
             [](const QCommandLineParser &parser, ConsoleMessages &messages) {
                 return runEachDevice(parser, messages, Operation::ConfigRemoval);
             }},
            {u"update"_s, DeviceCommandTexts::tr("Installs the device software of the archive on every device that needs it."), true,
             {{u"archive"_s, DeviceCommandTexts::tr("The device software archive."), u"FILE"_s}}, update},
            {u"measure"_s, DeviceCommandTexts::tr("Measures the speaker lines (or with --light the light lines) of the devices."),
             true,
             {{u"lines"_s, DeviceCommandTexts::tr("The channels to measure as a bit mask, 1 to 15."), u"MASK"_s},
              {u"light"_s, DeviceCommandTexts::tr("Measure light lines instead of speaker lines.")}},
             measure},
            {u"set-network"_s,
             DeviceCommandTexts::tr("Gives the devices addresses one after another from the address given, or DHCP."), true,
             {{u"address"_s, DeviceCommandTexts::tr("The first address and the prefix length."), u"A.B.C.D/PREFIX"_s},
              {u"gateway"_s, DeviceCommandTexts::tr("The gateway."), u"G"_s},
              {u"dns"_s, DeviceCommandTexts::tr("A name server (at most twice)."), u"D"_s},
              {u"dhcp"_s, DeviceCommandTexts::tr("The devices take their addresses from DHCP.")}},
             setNetwork},
    };
}
