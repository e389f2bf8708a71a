// The announcement server against raw peers on loopback (127.0.36.0/24, and 127.1.0.0/16 for the
// burst): its bounds, what they refuse, and a site's devices answering all at once.
#include "core/link/device_link.h"

#include <QMetaEnum>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using Refusal = DeviceLink::ConnectionRefusal;

QTcpSocket *connectFrom(const QString &address, quint16 port, QObject *parent)
{
    auto *socket = new QTcpSocket(parent);
    socket->bind(QHostAddress(address));
    socket->connectToHost(QHostAddress::LocalHost, port);
    return socket;
}

// The refusals told so far, as "sender reason" texts in the order told.
QStringList refusalTexts(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &told : spy) {
        texts.append(told.at(0).value<QHostAddress>().toString() + u' '
                     + QString::fromLatin1(QMetaEnum::fromType<Refusal>().valueToKey(
                             int(told.at(1).value<Refusal>()))));
    }
    return texts;
}

} // namespace

class TestAnnouncementLink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusalsNameSenderAndReason();
    void overlongConnectionIsClosed();
    void acceptingResumesAfterRunningOutOfDescriptors();
    void burstOfASiteIsReadWhole();
};

// Each bound that closes a connection says which sender it closed and why.
void TestAnnouncementLink::refusalsNameSenderAndReason()
{
    DeviceLink link(0);
    DeviceLink::AnnouncementLimits limits;
    limits.connectionsPerPeer = 2;
    limits.connections = 3;
    limits.idleCloseMs = 400;
    limits.bytesPerConnection = 1000;
    link.setAnnouncementLimits(limits);
    QString error;
    QVERIFY(link.listenForAnnouncements(&error));
    QCOMPARE(link.connectionCap(), 3);
    QSignalSpy refused(&link, &DeviceLink::connectionRefused);
    const quint16 port = link.announcementPort();

    QList<QTcpSocket *> quiet;
    for (int i = 0; i < 3; ++i) {
        quiet.append(connectFrom(u"127.0.36.10"_s, port, this));
        QVERIFY(quiet.last()->waitForConnected(3000));
    }
    QTRY_COMPARE(refused.count(), 1);
    QTcpSocket *talker = connectFrom(u"127.0.36.11"_s, port, this);
    QVERIFY(talker->waitForConnected(3000));
    QTRY_COMPARE(link.announcementConnections(), 3);
    QTcpSocket *late = connectFrom(u"127.0.36.12"_s, port, this);
    QVERIFY(late->waitForConnected(3000));
    QTRY_COMPARE(refused.count(), 2);
    talker->write(QByteArray(1500, 'a'));
    QTRY_COMPARE(refused.count(), 3);
    // The quiet ones go after the idle time; the one that talked is not told again.
    QTRY_COMPARE_WITH_TIMEOUT(link.announcementConnections(), 0, 5000);
    QTRY_COMPARE(refused.count(), 5);
    QCOMPARE(refusalTexts(refused),
             (QStringList{u"127.0.36.10 TooManyFromPeer"_s, u"127.0.36.12 TooManyOpen"_s,
                          u"127.0.36.11 TooMuchData"_s, u"127.0.36.10 Quiet"_s,
                          u"127.0.36.10 Quiet"_s}));
}

// A connection that keeps trickling stays no longer than its lifetime.
void TestAnnouncementLink::overlongConnectionIsClosed()
{
    DeviceLink link(0);
    DeviceLink::AnnouncementLimits limits;
    limits.idleCloseMs = 300;
    limits.lifetimeMs = 900;
    link.setAnnouncementLimits(limits);
    QString error;
    QVERIFY(link.listenForAnnouncements(&error));
    QSignalSpy refused(&link, &DeviceLink::connectionRefused);
    QSignalSpy arrivals(&link, &DeviceLink::arrival);
    QTcpSocket *dripping = connectFrom(u"127.0.36.20"_s, link.announcementPort(), this);
    QVERIFY(dripping->waitForConnected(3000));
    QTimer drip;
    connect(&drip, &QTimer::timeout, dripping, [dripping] { dripping->write("x"); });
    drip.start(50);
    QTRY_COMPARE_WITH_TIMEOUT(refused.count(), 1, 10000);
    QCOMPARE(refusalTexts(refused), QStringList{u"127.0.36.20 TooLong"_s});
    QVERIFY(arrivals.count() > 1); // each drop reached the search
    QTRY_COMPARE(dripping->state(), QAbstractSocket::UnconnectedState);
}

// Out of descriptors, Qt's server stops taking connections for good; the link takes them again
// once there are descriptors, and tells the connection it could not take meanwhile.
void TestAnnouncementLink::acceptingResumesAfterRunningOutOfDescriptors()
{
    DeviceLink link(0);
    QString error;
    QVERIFY(link.listenForAnnouncements(&error));
    link.connectionCap(); // raises the process's limit first, as the program does
    QSignalSpy refused(&link, &DeviceLink::connectionRefused);
    QSignalSpy arrivals(&link, &DeviceLink::arrival);

    // Every descriptor but one taken: the client gets it, the server has none to take it with.
    rlimit original{};
    QCOMPARE(getrlimit(RLIMIT_NOFILE, &original), 0);
    QList<int> fillers;
    const auto giveBack = qScopeGuard([&] {
        for (int fd : std::as_const(fillers))
            ::close(fd);
        setrlimit(RLIMIT_NOFILE, &original);
    });
    int highest = 0;
    for (int fd = 0; fd < 65536; ++fd) {
        if (fcntl(fd, F_GETFD) != -1)
            highest = fd;
    }
    rlimit scarce = original;
    scarce.rlim_cur = rlim_t(highest + 16);
    QCOMPARE(setrlimit(RLIMIT_NOFILE, &scarce), 0);
    for (int fd = ::open("/dev/null", O_RDONLY); fd >= 0; fd = ::open("/dev/null", O_RDONLY))
        fillers.append(fd);
    QVERIFY(!fillers.isEmpty());
    ::close(fillers.takeLast());

    QTcpSocket *device = connectFrom(u"127.0.36.31"_s, link.announcementPort(), this);
    QVERIFY(device->waitForConnected(3000));
    device->write("hello");
    QTRY_VERIFY_WITH_TIMEOUT(!refused.isEmpty(), 3000);
    QCOMPARE(refused.first().at(1).value<Refusal>(), Refusal::NoDescriptors);
    QVERIFY(refused.first().at(0).value<QHostAddress>().isNull());
    QVERIFY(arrivals.isEmpty());

    // Taken after all once descriptors are free: its bytes arrive.
    for (int fd : std::as_const(fillers))
        ::close(fd);
    fillers.clear();
    QTRY_VERIFY_WITH_TIMEOUT(!arrivals.isEmpty(), 5000);
    QCOMPARE(arrivals.first().at(0).value<QHostAddress>(), QHostAddress(u"127.0.36.31"_s));
    QCOMPARE(arrivals.first().at(1).toByteArray(), QByteArray("hello"));
}

// The devices of a site answer one broadcast within the same moment: every one is read, none is
// refused. (Qt's default listen queue of 50 and a cap of 256 open connections refused most.)
void TestAnnouncementLink::burstOfASiteIsReadWhole()
{
    constexpr int devices = 2000;
    DeviceLink link(0);
    QString error;
    QVERIFY(link.listenForAnnouncements(&error));
    QSignalSpy refused(&link, &DeviceLink::connectionRefused);
    QSet<QString> heard;
    connect(&link, &DeviceLink::arrival, this,
            [&heard](const QHostAddress &sender, const QByteArray &) {
                heard.insert(sender.toString());
            });
    int ended = 0;
    int failed = 0;
    QObject clients;
    for (int i = 0; i < devices; ++i) {
        QTcpSocket *socket = connectFrom(u"127.1.%1.%2"_s.arg(i / 250).arg(i % 250 + 1),
                                         link.announcementPort(), &clients);
        connect(socket, &QTcpSocket::connected, socket, [socket] {
            socket->write(QByteArray(300, 'r'));
            socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, [&ended, socket] {
            if (!socket->property("ended").toBool()) {
                socket->setProperty("ended", true);
                ++ended;
            }
        });
        connect(socket, &QTcpSocket::errorOccurred, socket,
                [&ended, &failed, socket](QAbstractSocket::SocketError) {
                    if (socket->property("ended").toBool())
                        return;
                    socket->setProperty("ended", true);
                    ++ended;
                    ++failed;
                });
    }
    QTRY_COMPARE_WITH_TIMEOUT(ended, devices, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(int(heard.size()), devices, 30000);
    QCOMPARE(failed, 0);
    QCOMPARE(refused.count(), 0);
}

QTEST_GUILESS_MAIN(TestAnnouncementLink)
#include "tst_announcement_link.moc"
