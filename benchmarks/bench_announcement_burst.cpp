// A burst of 10,000 arrivals on the configuration port during a search: how long the search takes
// to take them all, and the longest the event loop was kept from other work meanwhile. The
// baseline is a bare TCP server that only reads the arrivals, in the same run.
//   ./build/bin/bench_announcement_burst [arrivals]
#include "core/common/message_service.h"
#include "core/wire/announcement.h"
#include "core/wire/crypto.h"
#include "core/link/device_link.h"
#include "core/discovery/device_search.h"
#include "core/devices/device_table_model.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

struct BurstResult {
    qint64 milliseconds = 0;
    qint64 longestStallMs = 0;
    int arrivals = 0;
    int failedConnections = 0;
};

// Makes `count` connections to the port, at most 32 at a time (below the listen backlog), each sending `payload` once, and
// runs the event loop until every one has ended and `received()` stopped growing (60 s at most).
BurstResult burst(quint16 port, const QByteArray &payload, int count, const std::function<int()> &received)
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
        ++opened;
        auto *socket = new QTcpSocket;
        QObject::connect(socket, &QTcpSocket::connected, socket, [socket, payload] {
            socket->write(payload);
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
        socket->connectToHost(QHostAddress::LocalHost, port);
    };
    clock.start();
    sinceBeat.start();
    heartbeat.start();
    for (int i = 0; i < std::min(32, count); ++i)
        openOne();
    while ((ended < count || received() < count - result.failedConnections) && clock.elapsed() < 60000)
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
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;

    QByteArray garbage(120, '\0');
    for (qsizetype i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>(i * 37 + 11);
    DeviceIdentity device;
    device.kind = Enums::DeviceType::Evac;
    device.versionMajor = 85;
    device.mac = QStringLiteral("02:00:7f:00:00:01");
    const QByteArray announcement = Announcement::encodeMapForm(
            Announcement::reportMap(device), Crypto::generateKeyPair().publicKeyDer);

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
    const BurstResult baseline = burst(bare.serverPort(), announcement, count, [&] { return bareArrivals; });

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

    const BurstResult announcements = burst(link.announcementPort(), announcement, count,
                                            [&] { return searchArrivals; });
    searchArrivals = 0;
    const BurstResult randomBytes = burst(link.announcementPort(), garbage, count, [&] { return searchArrivals; });

    print("bare server, map-form announcements", baseline);
    print("search, map-form announcements", announcements);
    print("search, random bytes", randomBytes);
    std::printf("time ratio search / bare: %.2f (announcements), %.2f (random bytes); rows: %lld\n",
                double(announcements.milliseconds) / double(std::max<qint64>(1, baseline.milliseconds)),
                double(randomBytes.milliseconds) / double(std::max<qint64>(1, baseline.milliseconds)),
                static_cast<long long>(table.rowCount()));
    return announcements.failedConnections == 0 && randomBytes.failedConnections == 0 ? 0 : 1;
}
