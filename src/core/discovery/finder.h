#pragma once

#include <QByteArray>
#include <QFutureWatcher>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QNetworkAddressEntry>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// Sweeps the IPv4 subnet of one network interface again and again and keeps a list of what
// answers there: devices that report after the discovery datagram (their reports reach the
// configuration port and are handed over through handleDeviceReply), and every other host that
// answers a connection attempt to port 80, as a placeholder. After each sweep it publishes the
// list and the addresses claimed by more than one MAC address.
//
// The sweep runs on a thread of the global pool and shares nothing with this object but a stop
// flag; everything else lives on the thread this object belongs to. Hosts are probed in
// parallel (a bounded number of connection attempts in flight, started in ascending order), so
// that a /24 is fully classified well inside the search time.
class Finder final : public QObject
{
    Q_OBJECT

public:
    struct DeviceInfo
    {
        QString deviceType;
        QString version;
        QString serial;
        QString address;
        QString macAddress;
        QString deviceName;
        QString hash;
        QByteArray publicKey;
        QHostAddress peer;
        bool flaggedMac = false;

        // A host that only answered the port-80 probe.
        static DeviceInfo placeholder(const QString &dottedAddress);
        bool isPlaceholder() const;
        bool operator==(const DeviceInfo &) const = default;
    };

    struct ScanResult
    {
        QMap<QString, DeviceInfo> devices; // placeholders by dotted address
        QSet<QString> silentAddresses; // probed and did not answer
        // The host addresses of the subnet (own, network and broadcast left out), and how many
        // of them the sweep did not classify because its deadline or a stop ended it first.
        qint64 hostAddresses = 0;
        qint64 unreachedAddresses = 0;
    };

    using StopFlag = std::shared_ptr<std::atomic_bool>;

    // What one sweep is given: copies, so that it touches nothing of the Finder.
    struct SweepSettings
    {
        QString preferredInterfaceName;
        quint16 udpPort = 6002;
        quint16 tcpPort = 6000;
        int searchTimeoutMs = 10000;
        // 0: as many as the subnet needs to be probed within the search time, at least the
        // default and at most the maximum.
        int probesInFlight = 0;
        // Reports need a moment to come back after the datagram; a sweep stays open at least
        // this long (never beyond its deadline) so that a quickly probed subnet still hears them.
        int reportWindowMs = defaultReportWindowMs;
    };
    // The sweep itself; tests replace it to drive the Finder without any network.
    using Sweeper = std::function<ScanResult(const SweepSettings &, const StopFlag &)>;

    static constexpr int defaultProbesInFlight = 128;
    // Probes are started so that the whole subnet would be probed within this share of the
    // search time, if every host were silent; the rest is slack for a loaded machine.
    static constexpr double probingShareOfSearchTime = 0.75;
    static constexpr int maximumProbesInFlight = 512;
    static constexpr int defaultReportWindowMs = 500;
    static constexpr int probeLimitMs = 200;
    static constexpr quint16 probePort = 80;
    static constexpr int minimumSearchTimeoutMs = 100;
    static constexpr int maximumSearchTimeoutMs = 120000;
    // A report larger than this is not a report.
    static constexpr qsizetype maximumReportBytes = 64 * 1024;
    // Distinct MAC addresses kept per sweep; later ones are dropped.
    static constexpr qsizetype maximumRepliesPerSweep = 16384;
    // Moves remembered until a sweep finds the device at its new address.
    static constexpr qsizetype maximumPendingMoves = 256;

    Finder(quint16 udpPort, quint16 tcpPort, QObject *parent = nullptr);
    ~Finder() override;

    QSet<QString> silentAddresses() const { return m_silentAddresses; }
    // Of the last sweep: the subnet's host addresses, and those it did not reach.
    qint64 hostAddresses() const { return m_hostAddresses; }
    qint64 unreachedAddresses() const { return m_unreachedAddresses; }
    bool isActive() const { return m_active; }
    bool isScanInProgress() const { return m_scanInProgress; }
    bool isWorkerRunning() const { return m_workerBusy; }
    int searchTimeoutMs() const { return m_searchTimeoutMs; }
    QString preferredInterfaceName() const { return m_preferredInterfaceName; }
    quint16 udpPort() const { return m_udpPort; }
    quint16 tcpPort() const { return m_tcpPort; }

    // A fixed number of probes in flight; 0 (the default) lets each sweep choose it.
    void setProbesInFlight(int count);
    // The probes in flight a sweep of that many hosts uses to finish within the search time,
    // when no fixed number is set.
    static int probesInFlightFor(qint64 hostAddresses, int searchTimeoutMs);
    void setSweeper(Sweeper sweeper);

    // The interface entry a sweep works on: the first IPv4, non-loopback entry of the interface
    // with the preferred system name when there is one (no fallback to others then), otherwise
    // of the first interface that is up, running and not a loopback. Empty entry when none.
    static QNetworkAddressEntry chooseInterfaceEntry(const QString &preferredName);
    // The real sweep: the datagram, then the probes until the deadline or the stop flag.
    static ScanResult sweep(const SweepSettings &settings, const StopFlag &stop);
    // One report as the Finder reads it; nullopt when it cannot be read or carries no MAC.
    static std::optional<DeviceInfo> parseReport(const QHostAddress &peer,
                                                 const QByteArray &payload);
    // Trimmed, upper case, ":" separated; empty when it is not six pairs of hexadecimal digits.
    static QString normaliseMac(const QString &text);

public Q_SLOTS:
    void startScan();
    // Does not wait for a running sweep: it sees the stop flag within a few milliseconds and
    // ends through scanFinished like any other.
    void stopScan();
    void resetConflicts();
    void setPreferredInterfaceName(const QString &ifaceName);
    void setSearchTimeoutMs(int timeoutMs);
    void handleDeviceReply(const QHostAddress &peer, const QByteArray &payload);
    // A device at oldAddress was moved to newAddress: the conflict history of the old address
    // starts afresh, the new address is no longer a candidate, and once a sweep finds the
    // device at its new address its MAC is forgotten at the old one (a sweep that ran during
    // the move may still have seen it there). The next sweeps tell whether a conflict is left.
    void addressChanged(const QString &oldAddress, const QString &newAddress);

Q_SIGNALS:
    void devicesChanged(const QList<Finder::DeviceInfo> &devices);
    void conflictsChanged(const QList<Finder::DeviceInfo> &devices);
    // A sweep began on this interface address (null when no interface could be used).
    void sweepStarted(const QHostAddress &localAddress, int prefixLength);
    // A sweep ended (just before its devicesChanged): of the subnet's host addresses, how many
    // it did not reach before its deadline or a stop. Those are in neither list.
    void sweepCoverage(qint64 unreachedAddresses, qint64 hostAddresses);

private:
    void scheduleSweep();
    void scanFinished();
    void forgetMovedDevices(const QMap<QString, QSet<QString>> &macsByAddress);
    void publishConflicts();

    quint16 m_udpPort;
    quint16 m_tcpPort;
    QString m_preferredInterfaceName;
    int m_searchTimeoutMs = 10000;
    int m_probesInFlight = 0;
    bool m_active = false;
    QMap<QString, DeviceInfo> m_currentDevices;
    QSet<QString> m_silentAddresses;
    qint64 m_hostAddresses = 0;
    qint64 m_unreachedAddresses = 0;
    QMap<QString, DeviceInfo> m_replies;
    QHostAddress m_localAddress;
    int m_prefixLength = -1;
    bool m_scanInProgress = false;
    // From the start of a worker until its result has been taken.
    bool m_workerBusy = false;
    // A sweep came due while the previous worker was still winding down.
    bool m_sweepDue = false;
    QMap<QString, QSet<QString>> m_previousMacs;
    QMap<QString, QMap<QString, DeviceInfo>> m_conflictHistory;
    // Devices moved away from an address in conflict: new address -> old address.
    QMap<QString, QString> m_moves;
    QFutureWatcher<ScanResult> m_watcher;
    QTimer m_timer;
    // Each sweep gets a flag of its own, so that a stopped sweep still winding down is never
    // revived by the next start.
    StopFlag m_stopFlag;
    Sweeper m_sweeper;
};

Q_DECLARE_METATYPE(Finder::DeviceInfo)
