// A burst of 10,000 arrivals on the configuration port during a search, from 1,000 distinct
// devices (each connecting from an address of its own, 127.0.55.1 .. 127.0.58.250, so the device
// table grows to 1,000 rows while the burst lasts): how long the search takes to take them all,
// and the longest the event loop was kept from other work meanwhile. The baseline is a bare TCP
// server that only reads the same arrivals, in the same run and with the same senders.
// Goal: no event-loop stall above 100 ms during the burst.
//   ./build-release/bin/bench_announcement_burst [arrivals] [devices]   (at most 1000 devices)
#include "core/common/message_service.h"
#include "core/devices/device_table_model.h"
#include "core/discovery/device_search.h"
#include "core/link/device_link.h"
#include "core/wire/announcement.h"
#include "core/wire/crypto.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr int largestFleet = 1000;
constexpr qint64 goalStallMs = 100;

// Device i sends from 127.0.55.1 .. 127.0.58.250: four blocks of 250.
QHostAddress addressOf(int i)
{
    return QHostAddress(u"127.0.%1.%2"_s.arg(55 + i / 250).arg(i % 250 + 1));
}

struct BurstResult
{
    qint64 milliseconds = 0;
    qint64 longestStallMs = 0;
    int arrivals = 0;
    int failedConnections = 0;
};

// Makes `count` connections to the port, at most 32 at a time (below the listen backlog), the
// i-th from device i % devices sending `payload(i % devices)` once, and runs the event loop until
// every one has ended and `received()` stopped growing (60 s at most).
BurstResult burst(quint16 port, int count, int devices,
                  const std::function<QByteArray(int)> &payload,
                  const std::function<int()> &received)
{
    BurstResult result;
    QElapsedTimer clock;
    QElapsedTimer sinceBeat;
    QTimer heartbeat;
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        result.longestStallMs = std::max(result.longestStallMs, sinceBeat.restart());
    });
    int opened = 0, ended = 0;
    std::function<void()> openOne = [&] {
        const int device = opened % devices;
        ++opened;
        auto *socket = new QTcpSocket;
        const QByteArray bytes = payload(device);
        QObject::connect(socket, &QTcpSocket::connected, socket, [socket, bytes] {
            socket->write(bytes);
            socket->disconnectFromHost();
        });
        auto finish = [&, socket](bool failed) {
            if (socket->property("ended").toBool())
                return;
            socket->setProperty("ended", true);
            result.failedConnections += failed ? 1 : 0;
            ++ended;
            socket->deleteLater();
            if (opened < count)
                openOne();
        };
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [finish] { finish(false); });
        QObject::connect(socket, &QTcpSocket::errorOccurred, socket,
                         [finish](QAbstractSocket::SocketError error) {
                             finish(error != QAbstractSocket::RemoteHostClosedError);
                         });
        socket->bind(addressOf(device));
        socket->connectToHost(QHostAddress::LocalHost, port);
    };
    clock.start();
    sinceBeat.start();
    heartbeat.start();
    for (int i = 0; i < std::min(32, count); ++i)
        openOne();
    while ((ended < count || received() < count - result.failedConnections)
           && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    result.milliseconds = clock.elapsed();
    result.arrivals = received();
    return result;
}

void print(const char *what, const BurstResult &result)
{
    std::printf("%-38s %6lld ms for %5d arrivals (%d connections failed), longest event-loop "
                "stall %4lld ms\n",
                what, static_cast<long long>(result.milliseconds), result.arrivals,
                result.failedConnections, static_cast<long long>(result.longestStallMs));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The search logs every broken arrival; thousands of lines would measure the terminal.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    const int count = std::max(1, argc > 1 ? std::atoi(argv[1]) : 10000);
    const int devices = std::clamp(argc > 2 ? std::atoi(argv[2]) : largestFleet, 1, largestFleet);

    QByteArray garbage(120, '\0');
    for (qsizetype i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>(i * 37 + 11);
    // Every device its own identity; they share a key, which the table only keeps.
    const QByteArray publicKey = Crypto::generateKeyPair().publicKeyDer;
    QList<QByteArray> announcements;
    for (int i = 0; i < devices; ++i) {
        DeviceIdentity device;
        device.kind = i % 3 == 0 ? Enums::DeviceType::Evac : Enums::DeviceType::Booster;
        device.versionMajor = 85;
        device.serial = u"SN%1"_s.arg(i, 5, 10, QChar(u'0'));
        device.name = u"Device %1"_s.arg(i);
        device.mac = u"02:00:7f:00:%1:%2"_s.arg(i / 256, 2, 16, QChar(u'0'))
                             .arg(i % 256, 2, 16, QChar(u'0'));
        announcements.append(
                Announcement::encodeMapForm(Announcement::reportMap(device), publicKey));
    }
    const auto announcement = [&](int device) {
        return announcements.at(device);
    };

    // Baseline: a bare server that only reads.
    int bareArrivals = 0;
    QTcpServer bare;
    bare.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&bare, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *socket = bare.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [&, socket] {
                socket->readAll();
                ++bareArrivals;
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    const BurstResult baseline
            = burst(bare.serverPort(), count, devices, announcement, [&] { return bareArrivals; });

    DeviceTableModel table;
    SilentMessageService messages;
    DeviceLink link(0);
    QString error;
    link.listenForAnnouncements(&error);
    DeviceSearch search(link, table, messages, {120000, 200, 500, 10000, 30, 10});
    search.setRefreshProbeTargets({});
    int searchArrivals = 0;
    QObject::connect(&search, &DeviceSearch::deviceReplyReceived, [&] { ++searchArrivals; });
    search.startRefresh();

    const BurstResult searched = burst(link.announcementPort(), count, devices, announcement,
                                       [&] { return searchArrivals; });
    const int rows = table.rowCount();
    searchArrivals = 0;
    const BurstResult randomBytes = burst(
            link.announcementPort(), count, devices, [&](int) { return garbage; },
            [&] { return searchArrivals; });

    print("bare server, map-form announcements", baseline);
    print("search, map-form announcements", searched);
    print("search, random bytes", randomBytes);
    std::printf(
            "time ratio search / bare: %.2f (announcements), %.2f (random bytes); stall ratio "
            "%.1f; "
            "rows: %d of %d devices\n",
            double(searched.milliseconds) / double(std::max<qint64>(1, baseline.milliseconds)),
            double(randomBytes.milliseconds) / double(std::max<qint64>(1, baseline.milliseconds)),
            double(searched.longestStallMs) / double(std::max<qint64>(1, baseline.longestStallMs)),
            rows, devices);
    const qint64 longest = std::max(searched.longestStallMs, randomBytes.longestStallMs);
    const bool complete = searched.failedConnections == 0 && randomBytes.failedConnections == 0
            && searched.arrivals == count && rows == devices;
    const bool met = complete && longest <= goalStallMs;
    std::printf("verdict: %s (longest stall during the search %lld ms, goal at most %lld ms; bare "
                "server %lld ms)%s\n",
                met ? "goal met" : "goal NOT met", static_cast<long long>(longest),
                static_cast<long long>(goalStallMs),
                static_cast<long long>(baseline.longestStallMs),
                complete ? "" : "; not every arrival was taken");
    return met ? 0 : 1;
}
