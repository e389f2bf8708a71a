// The commands that talk to servers other than the devices (the ISS camera list, the voice
// repository), the voice commands of the devices, and the address sweep.
#include "cli/cli_options.h"
#include "cli/commands.h"
#include "cli/console_output.h"
#include "cli/device_session.h"
#include "cli/event_wait.h"
#include "cli/session_start.h"

#include "core/common/device_version.h"
#include "core/discovery/finder.h"
#include "core/iss/iss_client.h"
#include "core/journal/journal.h"
#include "core/journal/sweep_journal.h"
#include "core/journal/voice_journal.h"
#include "core/voices/voice_catalogue.h"
#include "core/voices/voice_device_client.h"
#include "core/voices/voice_repository.h"
#include "core/wire/command_requests.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QSslCertificate>

using namespace Qt::StringLiterals;
using namespace DeviceTable;

namespace {

// The translation context of the texts in this part of the program. Translations are looked up by
// the name ServiceCommands, so another name here would lose them.
class ServiceCommandTexts
{
    Q_DECLARE_TR_FUNCTIONS(ServiceCommands)

public:
    // The text spells out the rule that voiceRows() applies through holdsVoicesAndIssReactions();
    // when that rule changes, this wording has to follow.
    static QString noVoiceDevices()
    {
        return tr("No device found holds speech voices (remote evacuation modules of version 74 or "
                  "later).");
    }
};

// Asks the server once and prints a line per camera as the reply is handled. Status texts
// overwrite one another in lastStatus, so only the final one is shown, after the cameras.
int issCameras(const QCommandLineParser &parser, ConsoleMessages &)
{
    const QString server = CliOptions::requireValue(parser, u"server"_s);
    IssClient client;
    QString lastStatus;
    // Set by the arrival of the reply, not by its content: a server with no cameras prints no
    // result line and still counts as success.
    bool read = false;
    QEventLoop loop;
    QObject::connect(&client, &IssClient::statusMessage, &loop,
                     [&](const QString &text) { lastStatus = text; });
    QObject::connect(&client, &IssClient::camerasRead, &loop,
                     [&](const QList<Iss::Camera> &cameras) {
                         read = true;
                         for (const Iss::Camera &camera : cameras)
                             ConsoleOutput::result({{u"id"_s, camera.id},
                                                    {u"name"_s, camera.name},
                                                    {u"enabled"_s, camera.enabled}});
                     });
    // The rest of the reply's handling runs before the loop sees the quit.
    QObject::connect(&client, &IssClient::requestEnded, &loop, &QEventLoop::quit);
    // An address that cannot be used is refused before anything is sent.
    if (!Iss::parseServerAddress(server)) {
        // Called only for its refusal text, with no credentials. It runs outside the loop, so the
        // text has to reach lastStatus during the call itself, over the direct connection made
        // above.
        client.listCameras(server, QString(), QString()); // tells the status line
        ConsoleOutput::message(lastStatus);
        return ExitUsage;
    }
    const QString password = CliOptions::secret(parser, u"password"_s, "HALVION_ISS_PASSWORD");
    // A false from listCameras() ends the loop through runStep(). read is then still false, and
    // the command reports failure together with the last status.
    runStep(loop, [&] { return client.listCameras(server, parser.value(u"login"_s), password); });
    ConsoleOutput::message(lastStatus);
    return read ? ExitSucceeded : ExitDeviceFailed;
}

// The voice repository the options name; EarlyExit for an address that is not https or a
// certificate file that cannot be read.
std::unique_ptr<VoiceRepository> openRepository(const QCommandLineParser &parser)
{
    QUrl base(QString::fromLatin1(Voices::defaultRepository));
    if (parser.isSet(u"repository"_s)) {
        const QUrl given(parser.value(u"repository"_s), QUrl::StrictMode);
        // Strict parsing refuses malformed text instead of repairing it. The scheme test also
        // turns away a bare host name, which has no scheme, and plain http. Capital letters in the
        // scheme do no harm, because QUrl lowers them.
        if (!given.isValid() || given.scheme() != u"https"_s || given.host().isEmpty())
            throw EarlyExit{ServiceCommandTexts::tr("--repository takes an https address.")};
        base = Voices::repositoryAddress(
                parser.value(u"repository"_s)); // as the settings file's is read
    }
    auto repository = std::make_unique<VoiceRepository>(base);
    if (parser.isSet(u"ca-file"_s)) {
        // A file that cannot be opened, one above 16 MiB (16777216 bytes) and one without a PEM
        // certificate all end in an empty list and the same message. The size is tested before
        // readAll(), so a huge file named by mistake is not loaded into memory.
        QFile file(parser.value(u"ca-file"_s));
        // A certificate bundle is a few hundred kilobytes.
        const QList<QSslCertificate> certificates
                = file.open(QIODevice::ReadOnly) && file.size() <= 16 * 1024 * 1024
                ? QSslCertificate::fromData(file.readAll(), QSsl::Pem)
                : QList<QSslCertificate>();
        if (certificates.isEmpty())
            throw EarlyExit{ServiceCommandTexts::tr("%1 holds no certificate.")
                                    .arg(parser.value(u"ca-file"_s))};
        repository->setExtraCaCertificates(certificates);
    }
    return repository;
}

// The repository the options name and its catalogue; EarlyExit when the catalogue cannot be read.
struct OpenedCatalogue
{
    // Kept together with the voices because voicesAdd() downloads from this same object, which
    // already carries the chosen address and the extra certificates.
    std::unique_ptr<VoiceRepository> repository;
    QList<Voices::CatalogueVoice> voices;
};

// Waits for exactly one of two ends, the catalogue or a failure. A failure is thrown with
// ExitDeviceFailed, so callers get a catalogue that really arrived, though its list may be empty.
OpenedCatalogue openCatalogue(const QCommandLineParser &parser)
{
    OpenedCatalogue opened{openRepository(parser), {}};
    std::optional<QString> failure;
    // The loop is the context of both connections below, so they vanish with it while the
    // repository lives on in the returned value. Without that, a failure during a later download
    // would call a handler that writes to locals long gone.
    QEventLoop loop;
    QObject::connect(opened.repository.get(), &VoiceRepository::catalogueArrived, &loop,
                     [&](const QList<Voices::CatalogueVoice> &voices) {
                         opened.voices = voices;
                         loop.quit();
                     });
    QObject::connect(opened.repository.get(), &VoiceRepository::failed, &loop,
                     [&](const QString &text) {
                         failure = text;
                         loop.quit();
                     });
    // requestCatalogue() has no result to pass on. Returning true keeps the loop running until one
    // of the two signals ends it.
    runStep(loop, [&opened] {
        opened.repository->requestCatalogue();
        return true;
    });
    if (failure)
        throw EarlyExit{*failure, ExitDeviceFailed};
    return opened;
}

int voices(const QCommandLineParser &parser, ConsoleMessages &)
{
    // The loop binds straight to a member of the returned temporary, which keeps the whole
    // OpenedCatalogue alive until the last voice. Putting a function call in between would lose
    // that extension before C++23.
    for (const Voices::CatalogueVoice &voice : openCatalogue(parser).voices) {
        QJsonArray files;
        for (const Voices::VoiceFile &file : voice.files)
            files.append(QJsonObject{
                    {u"file"_s, file.key}, {u"size"_s, file.size}, {u"md5"_s, file.md5}});
        // A voice path has the form "/family/code/name/quality". The leading slash makes section 0
        // empty, so section 1 is the family and section 2 the code: "/f/c/n/q" gives "c".
        ConsoleOutput::result({{u"voice"_s, voice.voicePath()},
                               {u"code"_s, voice.voicePath().section(u'/', 2, 2)},
                               {u"language"_s, voice.language},
                               {u"country"_s, voice.country},
                               {u"name"_s, voice.name},
                               {u"quality"_s, voice.quality},
                               {u"files"_s, files}});
    }
    return ExitSucceeded;
}

// The rows whose devices hold speech voices.
QList<int> voiceRows(DeviceSession &session)
{
    QList<int> rows;
    DeviceTableModel &table = session.table();
    for (int row = 0; row < table.rowCount(); ++row) {
        // All three tests must hold: a row that is not fake, of the outpost kind, with a version
        // that holds voices. Rows come out in table order, which is also the order in which the
        // devices are asked and printed.
        if (!table.isFake(row) && table.kindOf(row) == Enums::DeviceType::Outpost
            && holdsVoicesAndIssReactions(table.versionOf(row)))
            rows.append(row);
    }
    return rows;
}

// One voice request to the device of the row, run to its end: its failure, or the voices the
// device holds afterwards.
struct VoiceAnswer
{
    // Unset means success. Test whether it is set, not whether its text is empty.
    std::optional<QString> failure;
    QJsonArray voices;
};

// Makes a client for this one request and waits for its finished signal. The target is put
// together from the row: address and password from its cells, the key from its record, so the
// table must hold them before the call. The client ends with the function and nothing is carried
// over to the next device.
VoiceAnswer askDevice(DeviceSession &session, int row,
                      const std::function<bool(VoiceDeviceClient &)> &request)
{
    DeviceTableModel &table = session.table();
    VoiceDeviceTarget target;
    target.address = table.textOf(row, AddressColumn);
    target.port = Command::commandPort;
    target.password = table.textOf(row, ConfigPassColumn);
    target.deviceKey = table.record(row).commandKey();
    VoiceDeviceClient client(session.keys(), target);
    client.setTiming(session.timing().voiceReplyWaitMs, session.timing().silenceLimitMs);
    // Created before the request so that it can follow it from the start. It needs a name although
    // nothing uses it again: an unnamed object would be destroyed at the end of this statement.
    // Being declared after the client, it is also destroyed before it.
    const VoiceJournal journal(client, JournalDevice::of(table.record(row)),
                               table.record(row).configHash, session.journal());
    VoiceAnswer answer;
    QEventLoop loop;
    bool answered = false;
    QObject::connect(&client, &VoiceDeviceClient::voicesArrived, &loop,
                     [&](VoiceDeviceClient::Request, const QJsonArray &voices) {
                         answered = true;
                         answer.voices = voices;
                     });
    // Only records the text. The loop is ended by finished alone, so a failure and an answer are
    // both noted before askDevice() goes on.
    QObject::connect(&client, &VoiceDeviceClient::failed, &loop,
                     [&](const QString &text, bool) { answer.failure = text; });
    QObject::connect(&client, &VoiceDeviceClient::finished, &loop, &QEventLoop::quit);
    bool started = false;
    runStep(loop, [&] { return started = request(client); });
    // The client's own text takes precedence, and the general texts here and below only fill a
    // gap. A request that did not start gets the first one, which keeps the second from replacing
    // it.
    if (!started && !answer.failure)
        answer.failure = ServiceCommandTexts::tr("The request could not be started.");
    // Done only when the device answered with its voices.
    if (!answered && !answer.failure)
        answer.failure = ServiceCommandTexts::tr("The device did not answer.");
    return answer;
}

// Builds the result line for one device. The message is empty on success, and the list of voices
// is empty when none arrived, so the line has the same keys in both cases.
QJsonObject voiceLine(DeviceSession &session, int row, const VoiceAnswer &answer)
{
    QJsonArray held;
    // Taken by value on purpose: iterating a QJsonArray yields proxy objects, not references to
    // stored values.
    for (const QJsonValue value : answer.voices) {
        const QJsonObject voice = value.toObject();
        // Joins the four fields the device reports into a path, so that a voice printed here can
        // be given to voices-remove as it stands.
        held.append(Voices::voicePath(
                voice.value(u"family"_s).toString(), voice.value(u"code"_s).toString(),
                voice.value(u"name"_s).toString(), voice.value(u"quality"_s).toString()));
    }
    return {{u"address"_s, session.table().textOf(row, AddressColumn)},
            {u"mac"_s, session.table().textOf(row, MacColumn)},
            {u"result"_s, answer.failure ? u"failed"_s : u"ok"_s},
            {u"message"_s, answer.failure.value_or(QString())},
            {u"voices"_s, held}};
}

// Searches the targets and runs the request on every device that holds voices.
int eachVoiceDevice(const QCommandLineParser &parser, ConsoleMessages &messages,
                    const std::function<bool(VoiceDeviceClient &)> &request)
{
    // Held until the function returns, because session is only a reference into it and askDevice()
    // uses its table, keys, timing and journal.
    const std::unique_ptr<DeviceSession> started = startSession(parser, messages, true);
    DeviceSession &session = *started;
    const QList<int> rows = voiceRows(session);
    if (rows.isEmpty())
        throw EarlyExit{ServiceCommandTexts::noVoiceDevices(), ExitDeviceFailed};
    // The devices are asked one after another, and a failure does not stop the round. With three
    // devices of which the second fails, three lines are printed and the exit status is
    // ExitDeviceFailed.
    bool anyFailed = false;
    for (int row : rows) {
        const VoiceAnswer answer = askDevice(session, row, request);
        anyFailed = anyFailed || answer.failure;
        ConsoleOutput::result(voiceLine(session, row, answer));
    }
    return anyFailed ? ExitDeviceFailed : ExitSucceeded;
}

// Everything that can fail without a device comes first: the options, the catalogue, the choice of
// the voice and the download. The session is started only when the files are at hand, so a
// repository problem leaves the devices untouched.
int voicesAdd(const QCommandLineParser &parser, ConsoleMessages &messages)
{
    const QString voicePath = CliOptions::requireValue(parser, u"voice"_s);
    CliOptions::readTargets(parser); // a bad target stops the command before the download
    const OpenedCatalogue catalogue = openCatalogue(parser);
    // The path must match exactly, including case. The iterator points into catalogue.voices, so
    // the catalogue has to stay in place until the download below has read the file list.
    const auto voice = std::find_if(
            catalogue.voices.cbegin(), catalogue.voices.cend(),
            [&](const Voices::CatalogueVoice &entry) { return entry.voicePath() == voicePath; });
    if (voice == catalogue.voices.cend())
        throw EarlyExit{ServiceCommandTexts::tr("The catalogue has no voice %1.").arg(voicePath)};
    if (voice->files.isEmpty())
        throw EarlyExit{ServiceCommandTexts::tr("The catalogue lists no files of voice %1.")
                                .arg(voicePath)};
    // Downloaded once, every file checked for its size and digest, before any device is asked.
    std::optional<QList<DownloadedVoiceFile>> files;
    QEventLoop loop;
    QObject::connect(catalogue.repository.get(), &VoiceRepository::filesReady, &loop,
                     [&](const QList<DownloadedVoiceFile> &ready) {
                         files = ready;
                         loop.quit();
                     });
    // The text is printed here and files stays unset, which is how the code after the loop
    // recognises the failure.
    QObject::connect(catalogue.repository.get(), &VoiceRepository::failed, &loop,
                     [&](const QString &text) {
                         ConsoleOutput::message(text);
                         loop.quit();
                     });
    runStep(loop, [&] {
        catalogue.repository->downloadFiles(voice->files);
        return true;
    });
    if (!files)
        return ExitDeviceFailed;
    // Capturing by reference holds because eachVoiceDevice() calls the request only before it
    // returns. Each device is sent the same downloaded files.
    return eachVoiceDevice(parser, messages,
                           [&files](VoiceDeviceClient &client) { return client.addVoice(*files); });
}

int voicesRemove(const QCommandLineParser &parser, ConsoleMessages &messages)
{
    const bool all = parser.isSet(u"all"_s);
    // Exactly one of the two options is accepted. Giving both or neither makes the two sides equal
    // and is refused, and so is --voice with an empty value, which must not pass for a wish to
    // remove everything.
    if (all == parser.isSet(u"voice"_s) || (!all && parser.value(u"voice"_s).isEmpty()))
        throw EarlyExit{ServiceCommandTexts::tr(
                "Name the voice with --voice, or remove every voice with --all.")};
    const QString voicePath = all ? QString() : parser.value(u"voice"_s);
    // A device names its voices "/family/code/name/quality"; anything else names none of them.
    static const QRegularExpression voiceForm(u"^(/[^/\\s]+){4}$"_s);
    // The form asks for four parts, each a slash followed by at least one character that is
    // neither a slash nor white space. "/a/b/c/d" passes; "/a/b/c", "a/b/c/d" and "/a/b/c/d/" do
    // not. With --all the path is empty and would fail, so the check is skipped.
    if (!all && !voiceForm.match(voicePath).hasMatch())
        throw EarlyExit{
                ServiceCommandTexts::tr(
                        "%1 is not a voice as \"voices\" names it (/family/code/name/quality).")
                        .arg(voicePath)};
    return eachVoiceDevice(parser, messages, [voicePath](VoiceDeviceClient &client) {
        return client.removeVoice(voicePath);
    });
}

// Checks the options and the interface first, then opens the link, connects the finder and the
// journal, and runs one sweep. Device lines are printed first and a single summary line follows
// them, once the sweep is over.
int sweep(const QCommandLineParser &parser, ConsoleMessages &)
{
    // The limits passed to readNumber() keep the value within 16 bits, so the cast to quint16
    // loses nothing.
    const quint16 configurationPort = parser.isSet(u"configuration-port"_s)
            ? quint16(CliOptions::readNumber(parser, u"configuration-port"_s, 1, 65535))
            : Command::commandPort;
    const int timeoutMs = parser.isSet(u"timeout-ms"_s)
            ? CliOptions::readNumber(parser, u"timeout-ms"_s, Finder::minimumSearchTimeoutMs,
                                     Finder::maximumSearchTimeoutMs)
            : 10000;
    // A mistyped name would otherwise sweep the first interface that is up: another network.
    const QString interfaceName = parser.value(u"interface"_s);
    if (!interfaceName.isEmpty() && !QNetworkInterface::interfaceFromName(interfaceName).isValid())
        throw EarlyExit{
                ServiceCommandTexts::tr("There is no network interface %1.").arg(interfaceName)};
    // Checked before the port is opened, so that a computer without a usable interface gets a
    // plain message. The interface can still disappear before the sweep starts, which noInterface
    // catches later.
    if (Finder::chooseInterfaceEntry(interfaceName).ip().isNull())
        throw EarlyExit{ServiceCommandTexts::tr("No network interface to sweep.")};
    // The devices' reports reach the configuration port, as during a search.
    DeviceLink link(configurationPort);
    QString error;
    // Listening has to begin before the sweep, or the first reports would find no receiver. A
    // failure here means that no sweep is started.
    if (!link.listenForAnnouncements(&error)) {
        ConsoleOutput::message(error);
        return ExitDeviceFailed;
    }
    Finder finder(6002, configurationPort);
    Journal journal(CliOptions::journalPath(parser));
    QObject::connect(&journal, &Journal::writeFailed, &journal,
                     [](const QString &text) { ConsoleOutput::message(text); });
    // Named, and declared after the finder and the journal it refers to, so it lives through the
    // sweep and is destroyed before both.
    const SweepJournal sweepJournal(finder, journal);
    QObject::connect(&link, &DeviceLink::arrival, &finder, &Finder::handleDeviceReply);
    finder.setPreferredInterfaceName(interfaceName);
    finder.setSearchTimeoutMs(timeoutMs);

    QList<Finder::DeviceInfo> devices;
    QList<Finder::DeviceInfo> conflicts;
    // Tells a finished sweep that found nothing, which is a success, from one that delivered no
    // list at all.
    bool swept = false;
    bool noInterface = false;
    QEventLoop loop;
    QObject::connect(&finder, &Finder::sweepStarted, &loop,
                     [&](const QHostAddress &local, int) { noInterface = local.isNull(); });
    // The only handler that ends the loop; the ones for the start and for the conflicts just
    // record what they are told.
    QObject::connect(
            &finder, &Finder::devicesChanged, &loop, [&](const QList<Finder::DeviceInfo> &found) {
                devices = found;
                swept = true;
                loop.quit(); // the conflicts of this sweep are told before the loop sees it
            });
    QObject::connect(&finder, &Finder::conflictsChanged, &loop,
                     [&](const QList<Finder::DeviceInfo> &found) { conflicts = found; });
    runStep(loop, [&finder] {
        finder.startScan();
        return true;
    });
    // Stopped before the results are read, so that the silent and unreached addresses below are
    // taken from a finder at rest.
    finder.stopScan();
    if (noInterface) {
        ConsoleOutput::message(ServiceCommandTexts::tr("No network interface to sweep."));
        return ExitDeviceFailed; // it went away meanwhile
    }
    for (const Finder::DeviceInfo &device : std::as_const(devices)) {
        // A placeholder has no device details to show, so its line carries the address and a mark
        // instead of a row of empty fields.
        if (device.isPlaceholder()) {
            ConsoleOutput::result({{u"address"_s, device.address}, {u"placeholder"_s, true}});
            continue;
        }
        ConsoleOutput::result({{u"kind"_s, device.deviceType},
                               {u"address"_s, device.address},
                               {u"mac"_s, device.macAddress},
                               {u"serial"_s, device.serial},
                               {u"version"_s, device.version},
                               {u"name"_s, device.deviceName},
                               {u"configHash"_s, device.hash}});
    }
    QStringList silent(finder.silentAddresses().cbegin(), finder.silentAddresses().cend());
    // Sorted by numeric value, since text order would put a host ending in 10 before one ending in
    // 9.
    std::sort(silent.begin(), silent.end(), [](const QString &a, const QString &b) {
        return QHostAddress(a).toIPv4Address() < QHostAddress(b).toIPv4Address();
    });
    QJsonArray conflictLines;
    // The hardware address goes with each entry, because devices that claim the same address
    // cannot be told apart by that address.
    for (const Finder::DeviceInfo &device : std::as_const(conflicts))
        conflictLines.append(
                QJsonObject{{u"address"_s, device.address}, {u"mac"_s, device.macAddress}});
    // Printed even when both lists are empty, so a reader can take this line as the end of the
    // results.
    ConsoleOutput::result({{u"silentAddresses"_s, QJsonArray::fromStringList(silent)},
                           {u"conflicts"_s, conflictLines},
                           {u"unreachedAddresses"_s, finder.unreachedAddresses()}});
    // What was found is already printed at this point; only the exit status marks the sweep as
    // incomplete. With 54 of 254 addresses unreached, the message names both numbers and the
    // command fails although devices may be listed.
    if (finder.unreachedAddresses() > 0) {
        // Those addresses are in neither list: the sweep is no complete picture of the subnet.
        ConsoleOutput::message(
                ServiceCommandTexts::tr("The sweep ended at its deadline before it reached %1 of "
                                        "the %2 addresses of the subnet; they are in neither "
                                        "list. Give it more time with --timeout-ms.")
                        .arg(finder.unreachedAddresses())
                        .arg(finder.hostAddresses()));
        return ExitDeviceFailed;
    }
    return swept ? ExitSucceeded : ExitDeviceFailed;
}

// Shared by voices and voices-add, which both end up in openRepository(). The option names must
// stay the same as the ones read there.
QList<QCommandLineOption> repositoryOptions()
{
    return {{u"repository"_s,
             ServiceCommandTexts::tr(
                     "The voice repository's https address (default: the public one)."),
             u"URL"_s},
            {u"ca-file"_s,
             ServiceCommandTexts::tr(
                     "Certificates (PEM) trusted beside the system's for the repository."),
             u"FILE"_s}};
}

} // namespace

// The flag after each summary tells main() whether to add the common target options. The sweep has
// it false and brings its own port, timeout and journal options. Names given here must match those
// the functions read, as QCommandLineParser only warns about an undefined option and treats it as
// not set. The defaults quoted in the sweep's help repeat values used in sweep(), so change them
// together.
QList<CliCommand> serviceCommands()
{
    return {
            {u"sweep"_s,
             ServiceCommandTexts::tr("Sweeps the subnet of a network interface once: every device "
                                     "and every other host that "
                                     "answers, then the silent addresses and the addresses more "
                                     "than one device claims."),
             false,
             {{u"interface"_s,
               ServiceCommandTexts::tr(
                       "The network interface (default: the first one that is up)."),
               u"NAME"_s},
              {u"timeout-ms"_s,
               ServiceCommandTexts::tr("How long the sweep lasts, in milliseconds (default 10000, "
                                       "at most 120000; a /16 needs about 30000)."),
               u"N"_s},
              {u"configuration-port"_s,
               ServiceCommandTexts::tr("The port the devices report to (default 6000)."), u"N"_s},
              CliOptions::journalOption()},
             sweep},
            {u"iss-cameras"_s,
             ServiceCommandTexts::tr("Lists the cameras of an ISS SecurOS server."),
             false,
             {{u"server"_s, ServiceCommandTexts::tr("The server's address and port."),
               u"HOST:PORT"_s},
              {u"login"_s, ServiceCommandTexts::tr("The login."), u"L"_s},
              {u"password"_s,
               ServiceCommandTexts::tr(
                       "The password (or $HALVION_ISS_PASSWORD, which other users of this computer "
                       "cannot see)."),
               u"P"_s}},
             issCameras},
            {u"voices"_s,
             ServiceCommandTexts::tr("Lists the voices of the voice repository's catalogue."),
             false, repositoryOptions(), voices},
            {u"voices-on-device"_s,
             ServiceCommandTexts::tr("Lists the voices each device holds."),
             true,
             {},
             [](const QCommandLineParser &parser, ConsoleMessages &messages) {
                 // Needs no function of its own: listing is the plain request, and
                 // eachVoiceDevice() already prints the voices that come back.
                 return eachVoiceDevice(parser, messages, [](VoiceDeviceClient &client) {
                     return client.listVoices();
                 });
             }},
            {u"voices-add"_s,
             ServiceCommandTexts::tr("Downloads a voice of the catalogue (its files checked) and "
                                     "sends it to the devices."),
             true,
             repositoryOptions()
                     + QList<QCommandLineOption>{{u"voice"_s,
                                                  ServiceCommandTexts::tr(
                                                          "The voice, as \"voices\" names it."),
                                                  u"PATH"_s}},
             voicesAdd},
            {u"voices-remove"_s,
             ServiceCommandTexts::tr("Removes one voice, or every voice, from the devices."),
             true,
             {{u"voice"_s, ServiceCommandTexts::tr("The voice to remove."), u"PATH"_s},
              {u"all"_s, ServiceCommandTexts::tr("Remove every voice.")}},
             voicesRemove},
    };
}
