// The simulator's epoll event dispatcher, installed as this test's own: timers, posted events
// and wake-ups from other threads, and socket notifiers, as Qt's own dispatchers deliver them.
#include "epoll_event_dispatcher.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>

#include <memory>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A connected pair of local stream sockets, closed at the end.
struct SocketPair
{
    SocketPair() { QVERIFY(socketpair(AF_UNIX, SOCK_STREAM, 0, ends) == 0); }
    ~SocketPair()
    {
        ::close(ends[0]);
        ::close(ends[1]);
    }
    void send(int end) const
    {
        const char byte = 'x';
        QCOMPARE(::write(ends[end], &byte, 1), ssize_t(1));
    }
    void take(int end) const
    {
        char byte = 0;
        QCOMPARE(::read(ends[end], &byte, 1), ssize_t(1));
    }
    int ends[2] = {-1, -1};
};

} // namespace

class TestEpollEventDispatcher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void isTheDispatcherInUse()
    {
        QVERIFY(qobject_cast<EpollEventDispatcher *>(QAbstractEventDispatcher::instance()));
    }

    // Due timers fire in deadline order, never early; a repeating one repeats until stopped.
    void timersFireInOrderAndRepeat()
    {
        QStringList fired;
        QElapsedTimer clock;
        clock.start();
        qint64 tenAt = -1;
        QTimer repeating;
        int repeats = 0;
        repeating.setInterval(15);
        connect(&repeating, &QTimer::timeout, this, [&] {
            if (++repeats == 1)
                fired.append(u"15"_s);
        });
        repeating.start();
        QTimer::singleShot(40, this, [&] { fired.append(u"40"_s); });
        QTimer::singleShot(10, this, [&] {
            tenAt = clock.elapsed();
            fired.append(u"10"_s);
        });
        QTimer::singleShot(0, this, [&] { fired.append(u"0"_s); });
        QVERIFY(QAbstractEventDispatcher::instance()->remainingTime(repeating.timerId()) <= 15);
        QTRY_COMPARE_WITH_TIMEOUT(fired.size(), 4, 5000);
        QCOMPARE(fired, (QStringList{u"0"_s, u"10"_s, u"15"_s, u"40"_s}));
        QVERIFY2(tenAt >= 10, qPrintable(QString::number(tenAt)));
        QTRY_VERIFY_WITH_TIMEOUT(repeats >= 4, 5000);
        repeating.stop();
        const int stoppedAt = repeats;
        QTest::qWait(60);
        QCOMPARE(repeats, stoppedAt);
        QCOMPARE(QAbstractEventDispatcher::instance()->remainingTime(repeating.timerId()), -1);
    }

    // A timer whose handler runs a nested event loop is not fired again inside it; other
    // timers and posted calls go on meanwhile.
    void timerIsNotReenteredByANestedLoop()
    {
        int entered = 0;
        int nestedMaximum = 0;
        int depth = 0;
        int othersMeanwhile = 0;
        QTimer zero;
        zero.setInterval(0);
        connect(&zero, &QTimer::timeout, this, [&] {
            ++entered;
            ++depth;
            nestedMaximum = std::max(nestedMaximum, depth);
            if (entered == 1) {
                QTimer other;
                connect(&other, &QTimer::timeout, this, [&] { ++othersMeanwhile; });
                other.start(1);
                QEventLoop nested;
                QTimer::singleShot(30, &nested, &QEventLoop::quit);
                nested.exec();
            }
            --depth;
        });
        zero.start();
        QTRY_VERIFY_WITH_TIMEOUT(entered >= 3, 5000);
        zero.stop();
        QCOMPARE(nestedMaximum, 1);
        QVERIFY(othersMeanwhile > 0);
    }

    // An event posted from another thread wakes a loop that has nothing else to wait for.
    void otherThreadWakesTheLoop()
    {
        QEventLoop loop;
        QElapsedTimer clock;
        clock.start();
        std::thread poster([&loop] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        QTimer guard; // only so that a lost wake-up fails instead of hanging
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, &loop, [&loop] { loop.exit(1); });
        guard.start(10000);
        const int code = loop.exec();
        poster.join();
        QCOMPARE(code, 0);
        QVERIFY(clock.elapsed() < 5000);
    }

    // Read and write notifiers on one descriptor; a disabled one is quiet; one deleted while
    // another is handled in the same turn is not activated.
    void socketNotifiers()
    {
        SocketPair pair;
        QSocketNotifier read(pair.ends[0], QSocketNotifier::Read);
        QSocketNotifier write(pair.ends[0], QSocketNotifier::Write);
        int reads = 0;
        int writes = 0;
        connect(&read, &QSocketNotifier::activated, this, [&] {
            ++reads;
            pair.take(0);
        });
        connect(&write, &QSocketNotifier::activated, this, [&] {
            ++writes;
            write.setEnabled(false); // always writable: once is enough
        });
        QTRY_COMPARE_WITH_TIMEOUT(writes, 1, 5000);
        QCOMPARE(reads, 0);
        pair.send(1);
        QTRY_COMPARE_WITH_TIMEOUT(reads, 1, 5000);
        read.setEnabled(false);
        pair.send(1);
        QTest::qWait(50);
        QCOMPARE(reads, 1);
        read.setEnabled(true);
        QTRY_COMPARE_WITH_TIMEOUT(reads, 2, 5000);
        QCOMPARE(writes, 1);

        // Two descriptors ready in one turn; whichever is handled first deletes the other.
        SocketPair second;
        auto *a = new QSocketNotifier(pair.ends[0], QSocketNotifier::Read);
        auto *b = new QSocketNotifier(second.ends[0], QSocketNotifier::Read);
        read.setEnabled(false);
        QPointer<QSocketNotifier> first;
        int activations = 0;
        const auto deleteTheOther = [&](QSocketNotifier *self, QSocketNotifier *other) {
            ++activations;
            first = self;
            self->setEnabled(false);
            delete other;
        };
        connect(a, &QSocketNotifier::activated, this, [&] { deleteTheOther(a, b); });
        connect(b, &QSocketNotifier::activated, this, [&] { deleteTheOther(b, a); });
        pair.send(1);
        second.send(1);
        QTRY_COMPARE_WITH_TIMEOUT(activations, 1, 5000);
        QTest::qWait(50);
        QCOMPARE(activations, 1);
        QVERIFY(first);
        delete first.data();
    }
};

int main(int argc, char **argv)
{
    QCoreApplication::setEventDispatcher(new EpollEventDispatcher);
    QCoreApplication app(argc, argv);
    TestEpollEventDispatcher test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_epoll_event_dispatcher.moc"
