// The DHCP server alone, for the DHCP benchmark (run_dhcp_benchmark.sh): serves the network of a
// local address for a number of seconds or until SIGTERM, then prints how many leases it gave.
//   halvion-dhcp-bench-server ADDRESS POOL_START POOL_END SECONDS
#include "core/dhcp/dhcp_server.h"
#include "core/link/interface_entries.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTimer>

#include <csignal>
#include <cstdio>

namespace {
volatile std::sig_atomic_t stopRequested = 0;
void requestStop(int)
{
    stopRequested = 1;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s ADDRESS POOL_START POOL_END SECONDS\n", argv[0]);
        return 2;
    }
    QLoggingCategory::setFilterRules(QStringLiteral("halvion.dhcp.warning=false"));
    const auto entry = networkAddressEntryOf(QHostAddress(QString::fromLatin1(argv[1])));
    if (!entry) {
        std::fprintf(stderr, "%s is no address of this machine\n", argv[1]);
        return 1;
    }
    DHCPServer server(*entry, QHostAddress(QString::fromLatin1(argv[2])),
                      QHostAddress(QString::fromLatin1(argv[3])), "Halvion DHCP Server",
                      DHCPServer::defaultLeaseTime);
    if (!server.start()) {
        std::fprintf(stderr, "port 67 could not be bound\n");
        return 1;
    }
    qint64 datagrams = 0;
    QObject::connect(&server, &DHCPServer::dhcpDatagramReceived, [&datagrams] { ++datagrams; });
    std::printf("serving\n");
    std::fflush(stdout);
    QTimer::singleShot(std::atoi(argv[4]) * 1000, &app, &QCoreApplication::quit);
    std::signal(SIGTERM, requestStop);
    QTimer stopCheck;
    QObject::connect(&stopCheck, &QTimer::timeout, &app, [] {
        if (stopRequested)
            QCoreApplication::quit();
    });
    stopCheck.start(50);
    app.exec();
    std::printf("datagrams %lld, leases %lld\n", static_cast<long long>(datagrams),
                static_cast<long long>(server.leases().size()));
    return 0;
}
