/*
 * Turns the command line into a running set of simulated devices. Arguments are parsed and
 * gathered into one list of device descriptions, which faults and web hosts then modify in place;
 * from that list the devices, which share a small pool of RSA keys, are created and started. The
 * order matters: the list has to be final before the devices are built, because each takes its own
 * description from it. Once the sockets listen, "ready" lines go to stdout, and from then on the
 * work is driven by socket signals. A broadcast socket, if asked for, hands each datagram to every
 * device.
 */
#include "simulator_app.h"

#include "sweep_side.h"

#include "core/wire/probe_datagrams.h"

#include <QCommandLineParser>
#include <QFile>
#include <QNetworkDatagram>
#include <QThreadPool>
#include <QUdpSocket>
#include <QtConcurrent>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// RSA key generation is the slow part of starting a large fleet: devices share a few pairs.
constexpr qsizetype keyPoolSize = 8;

// Errors go to stderr, so a program reading stdout for the "ready" and "moved" lines doesn't find
// them mixed in.
void printError(const QString &text)
{
    std::fprintf(stderr, "halvion-devsim: %s\n", qPrintable(text));
}

// Appended to the parser's own help text, which knows the options but not the fault names. The
// adjacent literals join into one string, so the leading u and the closing _s cover the whole
// text. Faults are parsed in FleetFile, not here: a fault added or renamed there has to be changed
// in this list by hand.
QString faultHelp()
{
    return u"\nFaults (--fault ADDRESS:NAME[=VALUE], or \"faults\" in a fleet file):\n"
           "  silent            accepts connections and requests, never answers\n"
           "  wrongIdentifiers  its handshake replies carry other family identifiers\n"
           "  forgetKey         forgets the configurator's key after each request\n"
           "  garbage           answers with bytes that are no message\n"
           "  closeMidReply     sends half of each reply, then closes\n"
           "  closeAfterReply   closes the connection right after each reply it sends\n"
           "  answerTwice       sends every reply twice\n"
           "  acceptOnly        of a multi-step answer (update reports, measuring started and\n"
           "                    finished) sends only the first reply, then nothing more\n"
           "  reportsOnly       answers a sealed request with two \"Report\"s, then closes\n"
           "  wrongType         the answer to a sealed request names another command\n"
           "  noKeyAlways       answers every sealed request \"No RSA PubKey\", even after a new\n"
           "                    handshake\n"
           "  takeAndClose      reads each request and closes without a reply\n"
           "  refuseMidRequest  refuses a request longer than 64 KiB with \"Errorneous message\"\n"
           "                    once its first 64 KiB arrived, and reads no more of it\n"
           "  resetMidRequest   resets the connection once the first 64 KiB of a request longer\n"
           "                    than 64 KiB arrived\n"
           "  handshakeKey=empty|garbage\n"
           "                    its handshake reply carries no key or bytes that are no key\n"
           "  stallMidReply     sends half of each reply, then nothing more; the connection\n"
           "                    stays open\n"
           "  refuseConnections announces itself, but refuses connections to its command port\n"
           "  trickle=MS        sends its replies one byte at a time, MS milliseconds apart\n"
           "  trickle=MIN-MAX   the same, each pause drawn anew from MIN to MAX milliseconds\n"
           "  delay=MS          waits MS milliseconds before each reply\n"
           "  setupReports=N    sends N \"Report\"s before answering a network set-up\n"
           "  refuse=COMMAND/REASON\n"
           "                    refuses the command with the reason\n"
           "  password=TEXT     holds a configuration protected by the password\n"
           "  announcement=invalidUtf8|longName|cborLength|trickle\n"
           "                    its announcement cannot be read: a name that is no UTF-8, a\n"
           "                    name past the configurator's size bound, a CBOR length past\n"
           "                    its bytes, or the announcement a few bytes at a time\n"
           "  reportedAddress=TEXT\n"
           "                    its announcement names TEXT as the address to reach it under\n"
           "  sharedMac=ADDRESS announces the MAC address of the device at ADDRESS\n"_s;
}

} // namespace

SimulatorApp::SimulatorApp(QObject *parent)
    : QObject(parent)
{ }

// Returns an exit code when the program should end, or nullopt when the devices are up and the
// event loop should run. The code is 0 after --help, 2 when the arguments or a fleet file can't be
// used, and 1 when the set-up itself fails, for example because an address can't be listened on.
// After a failure halfway, the devices already created stay children of this object and are
// destroyed with it.
std::optional<int> SimulatorApp::start(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
            u"Plays devices of a Halvion installation, so that the configurator can be run, "
            "shown and tested without hardware. Each device answers probes on ADDRESS, UDP 6002, "
            "by announcing itself to the sender (to the address a subnet sweep's datagram "
            "carries), "
            "and serves commands on ADDRESS, TCP 6000 (6009 for a Helm from version 68); a network "
            "set-up moves it to its new address. Prints \"ready KIND ADDRESS PORT\" per device "
            "when all listen; runs until SIGINT or SIGTERM."_s);
    parser.addHelpOption();
    const QCommandLineOption device(u"device"_s,
                                    u"Adds a device, for example Evac@127.0.0.5 or "
                                    "Booster@127.0.0.6:70. VERSION defaults to 85.0."_s,
                                    u"KIND@ADDRESS[:VERSION]"_s);
    const QCommandLineOption fleet(u"fleet"_s,
                                   u"Adds the devices of a JSON file: a list of "
                                   "{kind, address, version, serial, mac, name, faults, port80}."_s,
                                   u"FILE"_s);
    const QCommandLineOption fault(u"fault"_s,
                                   u"Makes a device misbehave (see the list of faults below)."_s,
                                   u"ADDRESS:NAME[=VALUE]"_s);
    const QCommandLineOption port(u"configurator-port"_s,
                                  u"Where announcements go (default 6000)."_s, u"N"_s, u"6000"_s);
    const QCommandLineOption stateDir(u"state-dir"_s,
                                      u"Keeps each device's configuration, "
                                      "password, network settings and voices here "
                                      "across restarts."_s,
                                      u"DIR"_s);
    const QCommandLineOption broadcast(u"listen-broadcast"_s,
                                       u"Also answers probes sent to the "
                                       "broadcast address, every device at once as "
                                       "real ones do (use it only "
                                       "inside a network namespace of your own)."_s);
    const QCommandLineOption retries(u"announce-retries"_s,
                                     u"A device whose announcement connection is refused "
                                     "or reset tries again, up to N times, waiting "
                                     "100 ms, then 200 ms, 400 ms... (default 0: "
                                     "it does not)."_s,
                                     u"N"_s, u"0"_s);
    const QCommandLineOption loopbackBroadcast(
            u"listen-loopback-broadcast"_s,
            u"Also answers probes sent to 127.255.255.255, the broadcast address of this "
            "computer's loopback, where a configurator's \"Refresh\" probes when "
            "HALVION_REFRESH_ADDRESS names it (nothing from another computer reaches it)."_s);
    const QCommandLineOption fast(u"fast"_s,
                                  u"Answers multi-step commands without pauses (for tests)."_s);
    const QCommandLineOption verbose(u"verbose"_s, u"Logs each request and reply."_s);
    parser.addOptions({device, fleet, fault, port, stateDir, broadcast, loopbackBroadcast, retries,
                       fast, verbose});
    // Has to come before parse(), which rejects options it hasn't been told about. The returned
    // options are the handles used further down to read their values.
    const SweepOptions sweepOptions = addSweepOptions(parser);

    // parse() reports a failure to the caller, where process() would print and exit by itself.
    // That keeps the exit codes in this method's hands, but it also means that --help has to be
    // handled here.
    if (!parser.parse(arguments)) {
        printError(parser.errorText());
        return 2;
    }
    // Checked ahead of the device and argument checks, so that --help alone ends with 0 rather
    // than with the "no devices" error. An unknown option beside it still gives 2, since parsing
    // fails first.
    if (parser.isSet(u"help"_s)) {
        std::fputs(qPrintable(parser.helpText() + faultHelp()), stdout);
        return 0;
    }
    // Devices are given through options only. A stray word, such as a KIND@ADDRESS without
    // --device before it, is refused rather than silently ignored.
    if (!parser.positionalArguments().isEmpty()) {
        printError(u"unexpected argument \"%1\"; see --help."_s.arg(
                parser.positionalArguments().first()));
        return 2;
    }

    // Shared by the steps below: the one that fails fills it in, and it is printed at once before
    // returning.
    QString error;
    QList<DeviceDescription> devices;
    // Both --fleet and --device may be repeated. Fleet files are read first wherever they stand on
    // the command line, so their devices come first in the list, which decides the key each device
    // gets and the order of the "ready" lines.
    for (const QString &fleetFile : parser.values(fleet)) {
        QFile file(fleetFile);
        if (!file.open(QIODevice::ReadOnly)) {
            printError(u"cannot read the fleet file %1: %2"_s.arg(fleetFile, file.errorString()));
            return 2;
        }
        const std::optional<QList<DeviceDescription>> fromFile
                = FleetFile::parseFleet(file.readAll(), &error);
        if (!fromFile) {
            printError(u"%1: %2"_s.arg(fleetFile, error));
            return 2;
        }
        devices.append(*fromFile);
    }
    for (const QString &text : parser.values(device)) {
        const std::optional<DeviceDescription> parsed = FleetFile::parseDevice(text, &error);
        if (!parsed) {
            printError(error);
            return 2;
        }
        devices.append(*parsed);
    }
    if (devices.isEmpty()) {
        printError(u"no devices; add some with --device or --fleet (see --help)."_s);
        return 2;
    }
    // Runs only when the list is whole, so that a fault can name a device by its address whether
    // it came from a file or from --device.
    for (const QString &text : parser.values(fault)) {
        if (!FleetFile::applyFault(devices, text, &error)) {
            printError(error);
            return 2;
        }
    }
    QList<QHostAddress> webHosts;
    // Also changes the list: a device whose address is named here is marked to accept port 80.
    // Addresses that belong to no device end up in webHosts.
    if (!readWebHosts(parser, sweepOptions, devices, &webHosts, &error)) {
        printError(error);
        return 2;
    }
    // Takes the list with faults and web hosts already applied, and can still reject it. Nothing
    // changes the list after this.
    if (!FleetFile::complete(devices, &error)) {
        printError(error);
        return 2;
    }
    bool portOk = false;
    // Read as a wider type and range-checked before the cast to quint16 further down, which would
    // otherwise wrap: 70000 would become port 4464. Text that is no number, or a negative one,
    // leaves portOk false.
    const uint configuratorPort = parser.value(port).toUInt(&portOk);
    if (!portOk || configuratorPort == 0 || configuratorPort > 65535) {
        printError(u"\"%1\" is not a port number."_s.arg(parser.value(port)));
        return 2;
    }

    // One entry per key pair to generate: 3 devices give 3 pairs, 20 devices give 8. The list is
    // never empty, as an empty device list was refused above, and the modulo that hands out the
    // keys depends on that.
    const QList<int> poolIndexes = [&] {
        QList<int> indexes;
        for (int i = 0; i < std::min<qsizetype>(keyPoolSize, devices.size()); ++i)
            indexes.append(i);
        return indexes;
    }();
    // A pool of its own, whose threads end here: OpenSSL frees each thread's random generators
    // when the thread ends, which the global pool's threads would only do after OpenSSL's own
    // clean-up at exit (a leak report under the sanitizers, at random).
    const QList<Crypto::KeyPair> keys = [&] {
        QThreadPool generators;
        // Blocks until every pair is there. The index is ignored; the list only sets how many
        // pairs are made, in parallel as far as the pool has threads.
        return QtConcurrent::blockingMapped(&generators, poolIndexes,
                                            [](int) { return Crypto::generateKeyPair(); });
    }();

    bool retriesOk = false;
    const int announceRetries = parser.value(retries).toInt(&retriesOk);
    // The upper bound keeps the doubling pauses within reason: with 10 retries the last pause is
    // 51.2 s, and all of them together come to 102.3 s.
    if (!retriesOk || announceRetries < 0 || announceRetries > 10) {
        printError(u"--announce-retries takes a number from 0 to 10, not \"%1\"."_s.arg(
                parser.value(retries)));
        return 2;
    }

    SimulatedDevice::Options options;
    options.configuratorPort = static_cast<quint16>(configuratorPort);
    options.announceRetries = announceRetries;
    options.stateFolder = parser.value(stateDir);
    options.verbose = parser.isSet(verbose);
    // Without --fast the timing keeps the defaults of CommandTiming.
    if (parser.isSet(fast))
        options.timing = {0, 0};
    options.addressInterface = parser.value(sweepOptions.addressInterface);
    // Touches the interface only when one was named, and does so before the first device exists,
    // so it is prepared before any device can move.
    if (!options.addressInterface.isEmpty()
        && !SweepSide::keepSecondaryAddresses(options.addressInterface, &error)) {
        printError(error);
        return 1;
    }
    for (qsizetype i = 0; i < devices.size(); ++i) {
        // Keys are dealt out in turn: with 8 pairs, the devices at index 0, 8 and 16 hold the same
        // one.
        auto *simulated
                = new SimulatedDevice(devices.at(i), keys.at(i % keys.size()), options, this);
        if (!simulated->start(&error)) {
            printError(error);
            return 1;
        }
        m_devices.append(simulated);
        connect(simulated, &SimulatedDevice::moved, this,
                [](const QHostAddress &from, const QHostAddress &to) {
                    std::printf("moved %s %s\n", qPrintable(from.toString()),
                                qPrintable(to.toString()));
                    // Stdout is usually buffered in blocks when it is a pipe, so without the flush
                    // a program waiting for this line might not see it until much later.
                    std::fflush(stdout);
                });
    }
    // Only the addresses that belong to no device; the others were marked on their device by
    // readWebHosts().
    for (const QHostAddress &address : std::as_const(webHosts)) {
        auto *host = new SweepSide::WebPort(this);
        if (!host->listen(address, &error)) {
            printError(error);
            return 1;
        }
    }

    // One socket serves both options. With both set, --listen-broadcast decides the address.
    if (parser.isSet(broadcast) || parser.isSet(loopbackBroadcast)) {
        m_broadcastSocket = new QUdpSocket(this);
        // Bound to the loopback's broadcast address, the socket takes the datagrams sent there
        // and no other.
        const QHostAddress listened = parser.isSet(broadcast) ? QHostAddress(QHostAddress::AnyIPv4)
                                                              : QHostAddress(u"127.255.255.255"_s);
        // The devices listen for probes on their own addresses too, so the port is bound as
        // shared; an exclusive bind could clash with theirs.
        if (!m_broadcastSocket->bind(listened, Probe::devicePort,
                                     QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
            printError(
                    u"cannot receive broadcast probes: %1"_s.arg(m_broadcastSocket->errorString()));
            return 1;
        }
        connect(m_broadcastSocket, &QUdpSocket::readyRead, this,
                &SimulatorApp::readBroadcastProbes);
    }

    // Printed only after the devices, web hosts and broadcast socket are listening, so whoever
    // reads the first line can already reach every one of them.
    for (const SimulatedDevice *simulated : std::as_const(m_devices)) {
        std::printf("ready %s %s %u\n", qPrintable(deviceTypeKey(simulated->device().kind)),
                    qPrintable(simulated->device().address.toString()),
                    simulated->device().commandPort());
    }
    std::fflush(stdout);
    return std::nullopt;
}

// Reads until nothing is pending, because one readyRead can stand for several datagrams and may
// not be repeated for those left unread. Each datagram goes to every device with its payload: 2
// datagrams and 5 devices make 10 calls, and what to answer is left to answerDatagram().
void SimulatorApp::readBroadcastProbes()
{
    while (m_broadcastSocket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_broadcastSocket->receiveDatagram();
        for (SimulatedDevice *simulated : std::as_const(m_devices))
            simulated->answerDatagram(datagram.senderAddress(), datagram.data());
    }
}

// ---- the sweep side's options ---------------------------------------------------------------

SimulatorApp::SweepOptions SimulatorApp::addSweepOptions(QCommandLineParser &parser)
{
    SweepOptions options{
            QCommandLineOption(u"web-host"_s,
                               u"Accepts connection attempts on ADDRESS, TCP 80, as a web server "
                               "does: the device of that address, or else a plain host that is "
                               "no device. Elsewhere they are refused. Port 80 needs root."_s,
                               u"ADDRESS"_s),
            QCommandLineOption(u"address-interface"_s,
                               u"A device moved by a network set-up also moves its "
                               "address on this interface (with ip; only inside a "
                               "network namespace of your own). Without it the new "
                               "address must already be local (any 127.x.y.z is)."_s,
                               u"IFACE"_s)};
    // The parser keeps copies, so the caller can go on using the returned options to look up
    // values.
    parser.addOption(options.webHost);
    parser.addOption(options.addressInterface);
    return options;
}

bool SimulatorApp::readWebHosts(const QCommandLineParser &parser, const SweepOptions &options,
                                QList<DeviceDescription> &devices, QList<QHostAddress> *plainHosts,
                                QString *error)
{
    for (const QString &text : parser.values(options.webHost)) {
        const QHostAddress address(text);
        // Covers text that is no address as well as IPv6, since an address that can't be parsed
        // has no known protocol.
        if (address.protocol() != QAbstractSocket::IPv4Protocol) {
            *error = u"\"%1\" is not an IPv4 address."_s.arg(text);
            return false;
        }
        const auto device = std::find_if(
                devices.begin(), devices.end(),
                [&address](const DeviceDescription &d) { return d.address == address; });
        // A repeated plain host is kept once, so start() opens just one web port for it.
        if (device != devices.end())
            device->acceptsPort80 = true;
        else if (!plainHosts->contains(address))
            plainHosts->append(address);
    }
    return true;
}
