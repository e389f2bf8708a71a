// Runs only inside the lab run_in_dhcp_lab.sh makes: DHCP clients from Debian's packages get
// their leases from the server here, over a bridge that reaches no real interface.
#include "core/dhcp/dhcp_server.h"
#include "core/link/interface_entries.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestDhcpClients : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void poolOfTwoServesTwoClientsAndRefusesTheThird();
    void takenAddressIsRefused();
    void wholeSubnetWithoutPool();

private:
    struct ClientRun {
        QString address; // the leased address the client's script saw; empty when none
        int exitCode = -1;
        QString output;
    };
    QStringList inClients(const QStringList &command) const;
    QString macOf(const QString &interface) const;
    // Runs the client to its end (or until its script saw a lease), serving meanwhile.
    ClientRun run(const QString &name, const QStringList &command, const QString &resultFile, int timeoutMs);
    ClientRun udhcpc(const QString &interface, const QString &requested = {});
    ClientRun dhclient(const QString &interface, const QString &leaseFile = {});
    ClientRun dhcpcd(const QString &interface);
    std::unique_ptr<DHCPServer> startServer(const QString &poolStart, const QString &poolEnd);
    QHostAddress leaseOf(const DHCPServer &server, const QString &mac) const;

    QString m_clientsPid;
    QNetworkAddressEntry m_entry;
    QTemporaryDir m_folder;
};

void TestDhcpClients::initTestCase()
{
    m_clientsPid = qEnvironmentVariable("HALVION_CLIENT_NETNS_PID");
    const auto entry = networkAddressEntryOf(QHostAddress(u"10.78.0.1"_s));
    // Refuse to serve anywhere but in the lab.
    if (m_clientsPid.isEmpty() || !entry)
        QSKIP("not inside the DHCP lab (run through run_in_dhcp_lab.sh)");
    m_entry = *entry;
}

QStringList TestDhcpClients::inClients(const QStringList &command) const
{
    return QStringList{u"-t"_s, m_clientsPid, u"-n"_s} + command;
}

QString TestDhcpClients::macOf(const QString &interface) const
{
    QProcess ip;
    ip.start(u"nsenter"_s, inClients({u"ip"_s, u"-o"_s, u"link"_s, u"show"_s, interface}));
    ip.waitForFinished(5000);
    const auto match = QRegularExpression(u"link/ether ([0-9a-f:]{17})"_s).match(QString::fromUtf8(ip.readAll()));
    return match.hasMatch() ? match.captured(1) : QString();
}

TestDhcpClients::ClientRun TestDhcpClients::run(const QString &name, const QStringList &command,
                                                const QString &resultFile, int timeoutMs)
{
    ClientRun result;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(u"nsenter"_s, inClients(command));
    if (!process.waitForStarted(5000)) {
        result.output = name + u" did not start"_s;
        return result;
    }
    QElapsedTimer clock;
    clock.start();
    // The server lives in this thread: keep the event loop turning while the client works.
    while (process.state() != QProcess::NotRunning && clock.elapsed() < timeoutMs && !QFile::exists(resultFile))
        QTest::qWait(20);
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(3000))
            process.kill();
        process.waitForFinished(3000);
    } else {
        result.exitCode = process.exitCode();
    }
    result.output = QString::fromUtf8(process.readAll());
    QFile file(resultFile);
    if (file.open(QIODevice::ReadOnly))
        result.address = QString::fromUtf8(file.readAll()).trimmed();
    return result;
}

TestDhcpClients::ClientRun TestDhcpClients::udhcpc(const QString &interface, const QString &requested)
{
    const QString script = m_folder.filePath(u"udhcpc-%1.sh"_s.arg(interface));
    const QString out = m_folder.filePath(u"udhcpc-%1.lease"_s.arg(interface));
    QFile::remove(out);
    QFile file(script);
    file.open(QIODevice::WriteOnly);
    file.write(u"#!/bin/sh\n[ \"$1\" = bound ] && echo \"$ip\" > %1.part && mv %1.part %1\nexit 0\n"_s.arg(out).toUtf8());
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QStringList command{u"busybox"_s, u"udhcpc"_s, u"-i"_s, interface, u"-f"_s, u"-q"_s, u"-n"_s,
                        u"-t"_s, u"3"_s, u"-T"_s, u"1"_s, u"-A"_s, u"1"_s, u"-s"_s, script};
    if (!requested.isEmpty())
        command << u"-r"_s << requested;
    return run(u"udhcpc"_s, command, out, 15000);
}

TestDhcpClients::ClientRun TestDhcpClients::dhclient(const QString &interface, const QString &leaseFile)
{
    const QString script = m_folder.filePath(u"dhclient-%1.sh"_s.arg(interface));
    const QString out = m_folder.filePath(u"dhclient-%1.lease"_s.arg(interface));
    const QString config = m_folder.filePath(u"dhclient-%1.conf"_s.arg(interface));
    QFile::remove(out);
    QFile file(script);
    file.open(QIODevice::WriteOnly);
    file.write(u"#!/bin/sh\ncase \"$reason\" in BOUND|REBOOT) echo \"$new_ip_address\" > %1.part && mv %1.part %1;; esac\n"
               "exit 0\n"_s.arg(out).toUtf8());
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile conf(config);
    conf.open(QIODevice::WriteOnly);
    conf.write("timeout 10;\nretry 1;\ninitial-interval 1;\nbackoff-cutoff 2;\nreboot 3;\n");
    conf.close();
    const QString leases = leaseFile.isEmpty() ? m_folder.filePath(u"dhclient-%1.leases"_s.arg(interface)) : leaseFile;
    return run(u"dhclient"_s,
               {u"dhclient"_s, u"-1"_s, u"-d"_s, u"-v"_s, u"-sf"_s, script, u"-cf"_s, config, u"-lf"_s, leases,
                u"-pf"_s, m_folder.filePath(u"dhclient-%1.pid"_s.arg(interface)), interface},
               out, 20000);
}

TestDhcpClients::ClientRun TestDhcpClients::dhcpcd(const QString &interface)
{
    const QString script = m_folder.filePath(u"dhcpcd-%1.sh"_s.arg(interface));
    const QString out = m_folder.filePath(u"dhcpcd-%1.lease"_s.arg(interface));
    QFile::remove(out);
    QFile file(script);
    file.open(QIODevice::WriteOnly);
    file.write(u"#!/bin/sh\ncase \"$reason\" in BOUND|REBOOT) echo \"$new_ip_address\" > %1.part && mv %1.part %1;; esac\n"
               "exit 0\n"_s.arg(out).toUtf8());
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return run(u"dhcpcd"_s,
               {u"dhcpcd"_s, u"--oneshot"_s, u"--ipv4only"_s, u"--nobackground"_s, u"--noarp"_s, u"--noipv4ll"_s,
                u"--timeout"_s, u"10"_s, u"--script"_s, script, u"--config"_s, u"/dev/null"_s, interface},
               out, 20000);
}

std::unique_ptr<DHCPServer> TestDhcpClients::startServer(const QString &poolStart, const QString &poolEnd)
{
    auto server = poolStart.isEmpty()
                        ? std::make_unique<DHCPServer>(m_entry)
                        : std::make_unique<DHCPServer>(m_entry, QHostAddress(poolStart), QHostAddress(poolEnd),
                                                       "Halvion DHCP Server", DHCPServer::defaultLeaseTime);
    if (!server->start())
        return nullptr;
    return server;
}

QHostAddress TestDhcpClients::leaseOf(const DHCPServer &server, const QString &mac) const
{
    for (const LeaseEntry &lease : server.leases()) {
        if (DhcpCodec::macText(lease.chaddr) == mac)
            return QHostAddress(lease.address);
    }
    return {};
}

void TestDhcpClients::poolOfTwoServesTwoClientsAndRefusesTheThird()
{
    if (QStandardPaths::findExecutable(u"busybox"_s).isEmpty()
        || QStandardPaths::findExecutable(u"dhclient"_s, {u"/usr/sbin"_s, u"/sbin"_s}).isEmpty())
        QSKIP("busybox and isc-dhcp-client are needed (the README's test command installs them)");
    const auto server = startServer(u"10.78.0.100"_s, u"10.78.0.101"_s);
    QVERIFY2(server, "port 67 could not be bound in the lab");

    const ClientRun first = udhcpc(u"cl1"_s);
    QVERIFY2(!first.address.isEmpty(), qPrintable(first.output));
    QCOMPARE(first.address, u"10.78.0.100"_s);
    QCOMPARE(leaseOf(*server, macOf(u"cl1"_s)).toString(), first.address);

    const ClientRun second = dhclient(u"cl2"_s);
    QVERIFY2(!second.address.isEmpty(), qPrintable(second.output));
    QCOMPARE(second.address, u"10.78.0.101"_s);
    QCOMPARE(leaseOf(*server, macOf(u"cl2"_s)).toString(), second.address);

    const ClientRun third = udhcpc(u"cl3"_s);
    QVERIFY2(third.address.isEmpty(), qPrintable(third.output));
    QCOMPARE(third.exitCode, 1); // udhcpc -n gives up without a lease
    QCOMPARE(server->leases().size(), 2);
}

void TestDhcpClients::takenAddressIsRefused()
{
    if (QStandardPaths::findExecutable(u"busybox"_s).isEmpty()
        || QStandardPaths::findExecutable(u"dhclient"_s, {u"/usr/sbin"_s, u"/sbin"_s}).isEmpty())
        QSKIP("busybox and isc-dhcp-client are needed (the README's test command installs them)");
    const auto server = startServer(u"10.78.0.100"_s, u"10.78.0.120"_s);
    QVERIFY(server);
    const ClientRun owner = udhcpc(u"cl1"_s);
    QCOMPARE(owner.address, u"10.78.0.100"_s);

    // A client that remembers 10.78.0.100 asks for it first (INIT-REBOOT): refused, it then
    // takes what it is offered.
    QList<QByteArray> requestsFor100;
    connect(server.get(), &DHCPServer::dhcpDatagramReceived, this, [&](const QByteArray &datagram) {
        const auto read = DhcpCodec::read(datagram, DhcpCodec::standardCookie());
        if (read && read->type == DHCPMessageType::Request
            && read->message.option(DhcpOption::requestedAddress) == QByteArray::fromHex("0a4e0064"))
            requestsFor100.append(read->message.chaddr);
    });
    const QString leaseFile = m_folder.filePath(u"remembered.leases"_s);
    QFile remembered(leaseFile);
    QVERIFY(remembered.open(QIODevice::WriteOnly));
    remembered.write("lease {\n  interface \"cl2\";\n  fixed-address 10.78.0.100;\n"
                     "  option dhcp-server-identifier 10.78.0.1;\n  option dhcp-lease-time 3600;\n"
                     "  renew 4 2037/01/01 00:00:00;\n  rebind 4 2037/01/01 00:00:00;\n"
                     "  expire 4 2037/01/01 00:00:00;\n}\n");
    remembered.close();
    const ClientRun other = dhclient(u"cl2"_s, leaseFile);
    QVERIFY2(!other.address.isEmpty(), qPrintable(other.output));
    QVERIFY2(!requestsFor100.isEmpty(), qPrintable(other.output));
    QVERIFY2(other.output.contains(u"DHCPNAK"_s), qPrintable(other.output));
    QCOMPARE(other.address, u"10.78.0.101"_s);
    QCOMPARE(leaseOf(*server, macOf(u"cl1"_s)).toString(), u"10.78.0.100"_s);

    // Asking for it in a DISCOVER gets another address too.
    const ClientRun third = udhcpc(u"cl3"_s, u"10.78.0.100"_s);
    QCOMPARE(third.address, u"10.78.0.102"_s);
}

void TestDhcpClients::wholeSubnetWithoutPool()
{
    if (QStandardPaths::findExecutable(u"dhcpcd"_s, {u"/usr/sbin"_s, u"/sbin"_s}).isEmpty())
        QSKIP("dhcpcd is not installed");
    const auto server = startServer({}, {});
    QVERIFY(server);
    const ClientRun client = dhcpcd(u"cl4"_s);
    QVERIFY2(!client.address.isEmpty(), qPrintable(client.output));
    QCOMPARE(client.address, u"10.78.0.2"_s);
    QCOMPARE(leaseOf(*server, macOf(u"cl4"_s)).toString(), client.address);
}

QTEST_GUILESS_MAIN(TestDhcpClients)
#include "tst_dhcp_clients.moc"
