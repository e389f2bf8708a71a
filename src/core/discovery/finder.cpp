#include "core/discovery/finder.h"

#include "core/common/ipv4_prefix.h"
#include "core/platform/connection_probes.h"
#include "core/wire/announcement.h"
#include "core/wire/probe_datagrams.h"
#include "core/wire/wire_codec.h"

#include <QCborMap>
#include <QCborValue>
#include <QDebug>
#include <QElapsedTimer>
#include <QHash>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QThread>
#include <QUdpSocket>
#include <QtConcurrent>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

bool isUsableIPv4(const QHostAddress &address)
{
    return !address.isNull() && address.protocol() == QAbstractSocket::IPv4Protocol
            && !address.isLoopback();
}

QString dotted(quint32 address)
{
    return QHostAddress(address).toString();
}

// ---- reading reports ------------------------------------------------------------------------

QString cborText(const QCborValue &value)
{
    // Numbers become text too, a double with three decimals (1.5 gives "1.500"). Other kinds, a
    // missing value included, give an empty string.
    if (value.isString())
        return value.toString();
    if (value.isInteger())
        return QString::number(value.toInteger());
    if (value.isByteArray()) {
        const QByteArray bytes = value.toByteArray();
        // A byte string may be padded with zeros, so the text ends at the first one: "AB" followed
        // by two zero bytes gives "AB".
        const qsizetype zero = bytes.indexOf('\0');
        return QString::fromUtf8(zero < 0 ? bytes : bytes.left(zero));
    }
    if (value.isDouble())
        return QString::number(value.toDouble(), 'f', 3);
    return {};
}

QByteArray cborBytes(const QCborValue &value)
{
    if (value.isByteArray())
        return value.toByteArray();
    // A key sent as text is taken as its UTF-8 bytes; no hex or Base64 is decoded.
    if (value.isString())
        return value.toString().toUtf8();
    return {};
}

QCborValue firstPresent(const QCborMap &map, std::initializer_list<QLatin1StringView> keys)
{
    // The order of the keys is their priority. Presence decides, not content: an earlier key with
    // an unusable value still hides a later one.
    for (const QLatin1StringView key : keys) {
        const auto found = map.constFind(key);
        if (found != map.constEnd())
            return found.value();
    }
    return {};
}

Finder::DeviceInfo readReportMap(const QCborMap &map, const QHostAddress &peer)
{
    Finder::DeviceInfo info;
    info.peer = peer;
    info.deviceType = cborText(firstPresent(map, {"type"_L1, "deviceType"_L1}));
    info.version = cborText(firstPresent(map, {"version"_L1, "ver"_L1}));
    info.serial = cborText(firstPresent(map, {"serial"_L1, "sn"_L1}));
    info.address = cborText(firstPresent(map, {"address"_L1, "ip"_L1}));
    // Letters become upper case, but separators stay as sent. The field stays empty when the map
    // has no MAC, and parseReport() then rejects the report.
    info.macAddress = cborText(firstPresent(map, {"mac"_L1, "macAddress"_L1})).toUpper();
    info.deviceName = cborText(firstPresent(map, {"name"_L1, "deviceName"_L1}));
    info.hash = cborText(firstPresent(map, {"configHash"_L1, "hash"_L1}));
    info.publicKey = cborBytes(firstPresent(map, {"pubKey"_L1, "pubkey"_L1, "publicKey"_L1}));
    // A report that names no address is taken to speak for its sender.
    if (info.address.isEmpty())
        info.address = Announcement::senderText(peer);
    return info;
}

// The first CBOR data item of the bytes when it is a map; what follows it is not looked at.
std::optional<QCborMap> leadingCborMap(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    // Major type 5 (a map) is 0xA0 to 0xBF in the first byte; nothing else needs parsing.
    const auto first = static_cast<unsigned char>(bytes.at(0));
    if (first < 0xA0 || first > 0xBF)
        return std::nullopt;
    // Checked before the parser sees the bytes; a payload that fails here counts as no map.
    if (!Wire::cborLengthsFit(bytes))
        return std::nullopt;
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(bytes, &error);
    if (error.error != QCborError::NoError || !value.isMap())
        return std::nullopt;
    return value.toMap();
}

const QRegularExpression &macPattern()
{
    static const QRegularExpression pattern(
            u"(?:[0-9A-Fa-f]{2}(?::|-)){5}[0-9A-Fa-f]{2}|[0-9A-Fa-f]{12}"_s);
    return pattern;
}

const QRegularExpression &ipv4Pattern()
{
    static const QRegularExpression pattern(
            u"(?:25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d)(?:\\.(?:25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d)){3}"_s);
    return pattern;
}

std::optional<Finder::DeviceInfo> readTextReport(const QByteArray &payload,
                                                 const QHostAddress &peer)
{
    QStringList runs;
    QByteArray run;
    const auto endRun = [&] {
        if (run.size() >= 2)
            runs.append(QString::fromLatin1(run));
        run.clear();
    };
    for (const char byte : payload) {
        if (byte >= 32 && byte <= 126)
            run.append(byte);
        else
            endRun();
    }
    endRun();
    if (runs.isEmpty())
        return std::nullopt;

    QString mac;
    QString address;
    for (const QString &text : std::as_const(runs)) {
        if (mac.isEmpty()) {
            const QRegularExpressionMatch match = macPattern().match(text);
            if (match.hasMatch())
                mac = Finder::normaliseMac(match.captured());
        }
        if (address.isEmpty()) {
            const QRegularExpressionMatch match = ipv4Pattern().match(text);
            if (match.hasMatch())
                address = match.captured();
        }
        if (!mac.isEmpty() && !address.isEmpty())
            break;
    }
    if (mac.isEmpty())
        return std::nullopt;
    Finder::DeviceInfo info;
    info.peer = peer;
    info.macAddress = mac;
    info.address = address.isEmpty() ? Announcement::senderText(peer) : address;
    return info;
}

// ---- probing ----------------------------------------------------------------------------------

// Probes the addresses first..last (inclusive, ascending) with connection attempts to port 80,
// at most `inFlight` at a time, each for at most 200 ms and never beyond the deadline. Runs on
// the sweep's pool thread; it waits on the attempts themselves, in slices short enough to see
// the stop flag within milliseconds.
class SubnetProber
{
public:
    SubnetProber(quint64 first, quint64 last, QSet<quint32> skipped, int inFlight,
                 qint64 deadlineMs, qint64 minimumEndMs, const QElapsedTimer &clock,
                 Finder::StopFlag stop)
        : m_next(first)
        , m_last(last)
        , m_skipped(std::move(skipped))
        , m_limit(inFlight)
        , m_deadlineMs(deadlineMs)
        , m_minimumEndMs(std::min(minimumEndMs, deadlineMs))
        , m_clock(clock)
        , m_stop(std::move(stop))
    { }

    // Each round tops up the attempts in flight, waits for answers until the nearest limit or for
    // one stop check slice, files the answers and then expires what is overdue. It ends when the
    // range is used up, nothing is in flight and the minimum time has passed, or when the stop
    // flag is set.
    void run()
    {
        while (!m_stop->load()) {
            fill();
            if (m_limits.isEmpty() && m_next > m_last) {
                // If the last attempt ends at 200 ms and the minimum is 500 ms, the thread sleeps
                // the remaining 300 ms in slices of at most 10 ms, so that a stop is still
                // noticed.
                const qint64 rest = m_minimumEndMs - m_clock.elapsed();
                if (rest <= 0)
                    return;
                // Nothing left to probe: the reports still get their moment.
                QThread::msleep(ulong(std::min<qint64>(rest, stopCheckMs)));
                continue;
            }
            // Wakes for whichever comes first: at 1000 ms with a limit at 1004 ms, the wait is 4
            // ms instead of 10.
            qint64 earliest = m_clock.elapsed() + stopCheckMs;
            for (const qint64 limit : std::as_const(m_limits))
                earliest = std::min(earliest, limit);
            // Answers first: one that came in time counts even when this thread woke up late.
            for (const ConnectionProbes::Ended &ended :
                 m_probes.wait(int(std::max<qint64>(0, earliest - m_clock.elapsed())))) {
                // Taken out here, the address cannot be filed as silent by the expiry pass below.
                m_limits.remove(ended.address);
                (ended.answered ? answered : silent).insert(dotted(ended.address));
            }
            // Read again because the wait took time. The iterator moves on either by increment or
            // through erase(), which returns the next entry.
            const qint64 now = m_clock.elapsed();
            for (auto it = m_limits.begin(); it != m_limits.end();) {
                if (it.value() > now) {
                    ++it;
                    continue;
                }
                m_probes.cancel(it.key());
                silent.insert(dotted(it.key()));
                it = m_limits.erase(it);
            }
        }
        // Stopped: what is still in flight ends unclassified.
        m_probes.cancelAll();
        m_limits.clear();
    }

    // An address lands in at most one of these sets. Skipped addresses, those not reached before
    // the deadline and those in flight at a stop are in neither.
    QSet<QString> answered;
    QSet<QString> silent;

private:
    static constexpr int stopCheckMs = 10;

    // Starts attempts until the limit in flight is reached or the range is used up. Skipped
    // addresses take no place among them.
    void fill()
    {
        while (m_limits.size() < m_limit && m_next <= m_last) {
            const qint64 now = m_clock.elapsed();
            const qint64 remaining = m_deadlineMs - now;
            if (remaining <= 0) {
                // Moving past the end also meets the end condition in run().
                m_next = m_last + 1; // never reached: in neither set
                return;
            }
            const auto address = static_cast<quint32>(m_next++);
            if (m_skipped.contains(address))
                continue;
            // An attempt started 50 ms before the deadline gets those 50 ms instead of its full
            // time.
            m_limits.insert(address, now + std::min<qint64>(remaining, Finder::probeLimitMs));
            m_probes.start(address, Finder::probePort);
        }
    }

    quint64 m_next;
    quint64 m_last;
    QSet<quint32> m_skipped;
    int m_limit;
    qint64 m_deadlineMs;
    qint64 m_minimumEndMs;
    // A reference: the caller's clock must be running and must outlive the prober.
    const QElapsedTimer &m_clock;
    Finder::StopFlag m_stop;
    ConnectionProbes m_probes;
    QHash<quint32, qint64> m_limits; // address in flight -> when it counts as silent
};

} // namespace

// ---- DeviceInfo -------------------------------------------------------------------------------

Finder::DeviceInfo Finder::DeviceInfo::placeholder(const QString &dottedAddress)
{
    DeviceInfo info;
    info.deviceType = u"UNKNOWN"_s;
    info.deviceName = u"PING"_s;
    info.address = dottedAddress;
    // Device maps are keyed by MAC. An address that answered without a report has none, so its own
    // address fills the field and keeps the entries apart.
    info.macAddress = dottedAddress;
    return info;
}

bool Finder::DeviceInfo::isPlaceholder() const
{
    // All three conditions are needed, so that a reporting device that happens to carry these
    // names is not taken for a placeholder.
    return deviceName == u"PING"_s && deviceType == u"UNKNOWN"_s && macAddress == address;
}

// ---- Finder -----------------------------------------------------------------------------------

Finder::Finder(quint16 udpPort, quint16 tcpPort, QObject *parent)
    : QObject(parent)
    , m_udpPort(udpPort)
    , m_tcpPort(tcpPort)
    , m_stopFlag(std::make_shared<std::atomic_bool>(false))
    , m_sweeper(&Finder::sweep)
{
    // Registered so that these types can be carried by queued signal connections.
    qRegisterMetaType<Finder::DeviceInfo>("Finder::DeviceInfo");
    qRegisterMetaType<QList<Finder::DeviceInfo>>("QList<Finder::DeviceInfo>");
    // Single shot: scanFinished() starts it again, so the pause counts from the end of a sweep and
    // sweeps do not pile up.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &Finder::scheduleSweep);
    connect(&m_watcher, &QFutureWatcher<ScanResult>::finished, this, &Finder::scanFinished);
}

Finder::~Finder()
{
    // The sweep touches nothing of ours: it sees the flag, ends on its own and is dropped.
    m_timer.stop();
    // The worker holds its own reference to the flag, which therefore outlives this object if need
    // be.
    m_stopFlag->store(true);
}

void Finder::setProbesInFlight(int count)
{
    m_probesInFlight = count <= 0 ? 0 : std::min(count, maximumProbesInFlight);
}

int Finder::probesInFlightFor(qint64 hostAddresses, int searchTimeoutMs)
{
    // Every silent host holds its probe for the probe limit.
    const double budgetMs = std::max(1.0, probingShareOfSearchTime * searchTimeoutMs);
    const double needed = std::ceil(double(hostAddresses) * probeLimitMs / budgetMs);
    return int(std::clamp(needed, double(defaultProbesInFlight), double(maximumProbesInFlight)));
}

void Finder::setSweeper(Sweeper sweeper)
{
    // An empty function brings back the built-in sweep.
    m_sweeper = sweeper ? std::move(sweeper) : Sweeper(&Finder::sweep);
}

void Finder::startScan()
{
    m_active = true;
    if (m_workerBusy)
        m_sweepDue = true; // starts as soon as the winding-down sweep has ended
    else
        m_timer.start(0);
}

void Finder::stopScan()
{
    // The worker is not waited for: m_workerBusy stays set until scanFinished() runs, and a
    // startScan() before that just marks the next sweep as due. Reports are dropped from here on,
    // as handleDeviceReply() checks both flags.
    m_active = false;
    m_sweepDue = false;
    m_timer.stop();
    m_scanInProgress = false;
    m_stopFlag->store(true);
}

void Finder::resetConflicts()
{
    m_conflictHistory.clear();
    m_previousMacs.clear();
    m_currentDevices.clear();
    m_silentAddresses.clear();
    m_hostAddresses = 0;
    m_unreachedAddresses = 0;
    m_moves.clear();
    Q_EMIT conflictsChanged({});
}

void Finder::setPreferredInterfaceName(const QString &ifaceName)
{
    m_preferredInterfaceName = ifaceName;
}

void Finder::setSearchTimeoutMs(int timeoutMs)
{
    m_searchTimeoutMs = std::clamp(timeoutMs, minimumSearchTimeoutMs, maximumSearchTimeoutMs);
}

QNetworkAddressEntry Finder::chooseInterfaceEntry(const QString &preferredName)
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    if (!preferredName.isEmpty()) {
        for (const QNetworkInterface &interface : interfaces) {
            if (interface.name() != preferredName)
                continue;
            for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
                if (isUsableIPv4(entry.ip()))
                    return entry;
            }
            return {};
        }
    }
    for (const QNetworkInterface &interface : interfaces) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp)
            || !flags.testFlag(QNetworkInterface::IsRunning)
            || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            if (isUsableIPv4(entry.ip()))
                return entry;
        }
    }
    return {};
}

void Finder::scheduleSweep()
{
    if (m_workerBusy) {
        m_sweepDue = true;
        m_timer.start(1000);
        return;
    }
    const QNetworkAddressEntry entry = chooseInterfaceEntry(m_preferredInterfaceName);
    m_localAddress = entry.ip();
    m_prefixLength = entry.prefixLength();
    if (m_localAddress.protocol() != QAbstractSocket::IPv4Protocol || m_prefixLength > 32)
        m_prefixLength = -1;

    m_replies.clear();
    m_scanInProgress = true;
    m_sweepDue = false;
    m_stopFlag = std::make_shared<std::atomic_bool>(false);

    SweepSettings settings;
    settings.preferredInterfaceName = m_preferredInterfaceName;
    settings.udpPort = m_udpPort;
    settings.tcpPort = m_tcpPort;
    settings.searchTimeoutMs = m_searchTimeoutMs;
    settings.probesInFlight = m_probesInFlight;
    m_workerBusy = true;
    m_watcher.setFuture(QtConcurrent::run([sweeper = m_sweeper, settings, stop = m_stopFlag] {
        return sweeper(settings, stop);
    }));
    Q_EMIT sweepStarted(m_localAddress, m_prefixLength);
}

Finder::ScanResult Finder::sweep(const SweepSettings &settings, const StopFlag &stop)
{
    ScanResult result;
    if (stop->load())
        return result;

    const QNetworkAddressEntry entry = chooseInterfaceEntry(settings.preferredInterfaceName);
    const QHostAddress ip = entry.ip();
    const bool ipv4 = !ip.isNull() && ip.protocol() == QAbstractSocket::IPv4Protocol;
    const int prefix = entry.prefixLength();
    const bool haveSubnet = ipv4 && prefix >= 0 && prefix <= 32;
    const quint32 mask = ipv4PrefixMask(prefix);
    const quint32 own = ip.toIPv4Address();
    const quint32 network = own & mask;
    const quint32 last = network | ~mask;

    QUdpSocket udp;
    if (!udp.bind(ipv4 ? ip : QHostAddress(QHostAddress::AnyIPv4), 0,
                  QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        qWarning() << "Finder: udp bind failed" << udp.errorString();
        return result;
    }
    const QHostAddress broadcast = entry.broadcast();
    const QHostAddress destination
            = !broadcast.isNull() && broadcast.protocol() == QAbstractSocket::IPv4Protocol
            ? broadcast
            : QHostAddress(QHostAddress::Broadcast);
    udp.writeDatagram(Probe::finderDatagram(ipv4 ? ip : QHostAddress()), destination,
                      settings.udpPort);
    udp.close();

    if (stop->load())
        return result;
    QElapsedTimer clock;
    clock.start();
    const qint64 deadlineMs = std::max(0, settings.searchTimeoutMs);

    // Without a subnet nothing is probed, but the reports still get their moment.
    const quint64 first = haveSubnet ? network : 1;
    const quint64 end = haveSubnet ? last : 0;
    const QSet<quint32> skipped{own, network, last};
    if (haveSubnet) {
        result.hostAddresses = qint64(quint64(last) - network + 1);
        for (const quint32 address : skipped)
            result.hostAddresses -= address >= network && address <= last ? 1 : 0;
    }
    const int inFlight = settings.probesInFlight > 0
            ? std::min(settings.probesInFlight, maximumProbesInFlight)
            : probesInFlightFor(result.hostAddresses, settings.searchTimeoutMs);
    SubnetProber prober(first, end, skipped, inFlight, deadlineMs,
                        std::max(0, settings.reportWindowMs), clock, stop);
    prober.run();
    for (const QString &address : std::as_const(prober.answered))
        result.devices.insert(address, DeviceInfo::placeholder(address));
    result.silentAddresses = prober.silent;
    result.unreachedAddresses = std::max<qint64>(
            0, result.hostAddresses - prober.answered.size() - prober.silent.size());
    return result;
}

QString Finder::normaliseMac(const QString &text)
{
    // Upper case and colons come first because the patterns below accept nothing else. Both
    // "aa-bb-cc-dd-ee-ff" and "aabbccddeeff" give "AA:BB:CC:DD:EE:FF"; text that is no MAC gives
    // an empty string.
    QString mac = text.trimmed().toUpper().replace(u'-', u':');
    static const QRegularExpression bare(u"^[0-9A-F]{12}$"_s);
    if (bare.match(mac).hasMatch()) {
        QString separated;
        for (int i = 0; i < 12; i += 2) {
            if (i > 0)
                separated += u':';
            separated += QStringView(mac).mid(i, 2);
        }
        mac = separated;
    }
    static const QRegularExpression six(u"^[0-9A-F]{2}(?::[0-9A-F]{2}){5}$"_s);
    return six.match(mac).hasMatch() ? mac : QString();
}

std::optional<Finder::DeviceInfo> Finder::parseReport(const QHostAddress &peer,
                                                      const QByteArray &payload)
{
    if (payload.isEmpty()) {
        qWarning() << "Finder: empty payload from" << peer.toString();
        return std::nullopt;
    }
    if (payload.size() > maximumReportBytes) {
        qWarning() << "Finder: payload too large from" << peer.toString()
                   << "size:" << payload.size();
        return std::nullopt;
    }
    if (const std::optional<QCborMap> map = leadingCborMap(payload)) {
        DeviceInfo info = readReportMap(*map, peer);
        if (info.macAddress.isEmpty())
            return std::nullopt;
        return info;
    }
    bool complete = false;
    const QList<QByteArray> blocks = Wire::decodeByteArrays(payload, &complete);
    if (complete && blocks.size() == 2 && !blocks.first().isEmpty()) {
        if (const std::optional<QCborMap> map = leadingCborMap(blocks.first())) {
            DeviceInfo info = readReportMap(*map, peer);
            if (info.publicKey.isEmpty())
                info.publicKey = blocks.at(1);
            if (info.macAddress.isEmpty())
                return std::nullopt;
            return info;
        }
    }
    if (std::optional<DeviceInfo> info = readTextReport(payload, peer))
        return info;
    qWarning() << "Finder: failed to parse payload from" << peer.toString()
               << "size:" << payload.size();
    return std::nullopt;
}

void Finder::handleDeviceReply(const QHostAddress &peer, const QByteArray &payload)
{
    if (!m_active || !m_scanInProgress)
        return;
    if (m_prefixLength >= 0 && !m_localAddress.isNull()) {
        bool mapped = false;
        const quint32 sender = peer.toIPv4Address(&mapped);
        if (!mapped || !QHostAddress(sender).isInSubnet(m_localAddress, m_prefixLength))
            return;
    }
    std::optional<DeviceInfo> info = parseReport(peer, payload);
    if (!info)
        return;
    const QString mac = info->macAddress.trimmed().toUpper();
    if (mac.isEmpty())
        return;
    info->macAddress = mac;
    info->flaggedMac = mac.left(5) == u"02:81"_s;
    if (!m_replies.contains(mac) && m_replies.size() >= maximumRepliesPerSweep) {
        qWarning() << "Finder: too many reports in one sweep; dropped the one from"
                   << peer.toString();
        return;
    }
    m_replies.insert(mac, *info);
}

// Call this when a device has been given a new address. It drops the records of the old address at
// once and remembers the move until a sweep sees a device at the new one, so that the move itself
// does not show up as a conflict.
void Finder::addressChanged(const QString &oldAddress, const QString &newAddress)
{
    m_conflictHistory.remove(oldAddress);
    m_previousMacs.remove(oldAddress);
    m_silentAddresses.remove(newAddress);
    // When the list is full, a move to an address already in it can still be updated.
    if (m_moves.size() < maximumPendingMoves || m_moves.contains(newAddress))
        m_moves.insert(newAddress, oldAddress);
    publishConflicts();
}

void Finder::forgetMovedDevices(const QMap<QString, QSet<QString>> &macsByAddress)
{
    for (auto move = m_moves.begin(); move != m_moves.end();) {
        const auto seen = macsByAddress.constFind(move.key());
        if (seen == macsByAddress.constEnd()) {
            ++move;
            continue;
        }
        const QString &oldAddress = move.value();
        for (const QString &mac : seen.value()) {
            if (auto previous = m_previousMacs.find(oldAddress); previous != m_previousMacs.end()) {
                previous->remove(mac);
                if (previous->isEmpty())
                    m_previousMacs.erase(previous);
            }
            if (auto history = m_conflictHistory.find(oldAddress);
                history != m_conflictHistory.end()) {
                history->remove(mac);
                if (history->isEmpty())
                    m_conflictHistory.erase(history);
            }
        }
        move = m_moves.erase(move);
    }
}

void Finder::publishConflicts()
{
    // A history with a single MAC is no conflict. The signal is sent for an empty list too, so
    // that listeners learn when the last conflict is gone.
    QList<DeviceInfo> conflicts;
    for (const QMap<QString, DeviceInfo> &history : std::as_const(m_conflictHistory)) {
        if (history.size() > 1)
            conflicts.append(history.values());
    }
    Q_EMIT conflictsChanged(conflicts);
}

void Finder::scanFinished()
{
    m_workerBusy = false;
    const QFuture<ScanResult> future = m_watcher.future();
    const ScanResult result = future.resultCount() > 0 ? future.result() : ScanResult{};

    QMap<QString, DeviceInfo> devices = result.devices;
    for (auto it = m_replies.cbegin(); it != m_replies.cend(); ++it)
        devices.insert(it.key(), it.value());
    QSet<QString> reported;
    for (const DeviceInfo &device : std::as_const(devices)) {
        if (!device.isPlaceholder())
            reported.insert(device.address);
    }
    devices.removeIf([&reported](const auto &entry) {
        return entry.value().isPlaceholder() && reported.contains(entry.value().address);
    });

    m_scanInProgress = false;
    m_hostAddresses = result.hostAddresses;
    m_unreachedAddresses = result.unreachedAddresses;
    if (m_unreachedAddresses > 0)
        qWarning() << "Finder: the sweep did not reach" << m_unreachedAddresses << "of"
                   << m_hostAddresses << "addresses";
    Q_EMIT sweepCoverage(m_unreachedAddresses, m_hostAddresses);
    Q_EMIT devicesChanged(devices.values());

    QMap<QString, QMap<QString, DeviceInfo>> newInfos;
    QMap<QString, QSet<QString>> newMacs;
    for (const DeviceInfo &device : std::as_const(devices)) {
        const QString mac = device.macAddress.trimmed().toUpper();
        if (device.address.isEmpty() || mac.isEmpty())
            continue;
        newInfos[device.address].insert(mac, device);
        newMacs[device.address].insert(mac);
    }
    forgetMovedDevices(newMacs);
    m_conflictHistory.removeIf(
            [&newMacs](const auto &entry) { return !newMacs.contains(entry.key()); });
    for (auto it = newInfos.cbegin(); it != newInfos.cend(); ++it) {
        const QString &address = it.key();
        const QSet<QString> &macs = newMacs.value(address);
        const auto previous = m_previousMacs.constFind(address);
        const bool changed = previous != m_previousMacs.constEnd() && previous.value() != macs;
        if (macs.size() <= 1 && !changed)
            continue;
        QMap<QString, DeviceInfo> &history = m_conflictHistory[address];
        if (previous != m_previousMacs.constEnd()) {
            for (const QString &mac : previous.value()) {
                const auto earlier = m_currentDevices.constFind(mac);
                if (earlier != m_currentDevices.constEnd() && earlier.value().address == address)
                    history.insert(mac, earlier.value());
            }
        }
        for (auto device = it.value().cbegin(); device != it.value().cend(); ++device)
            history.insert(device.key(), device.value());
    }
    publishConflicts();

    m_currentDevices = devices;
    m_silentAddresses = result.silentAddresses;
    m_previousMacs = newMacs;

    if (m_active)
        m_timer.start(m_sweepDue ? 0 : std::max(m_searchTimeoutMs, 250));
}
