// The sealed envelope made piece by piece: the same envelope Crypto::open reads, files streamed
// in bounded chunks over a real socket (127.0.45.200), a file that changes on the way, a
// connection reset while the writer sends (127.0.45.201), and a link faster than the writer
// (127.0.45.202).
#include "support/test_keys.h"

#include "core/wire/crypto.h"
#include "core/wire/sealed_stream.h"
#include "core/wire/wire_codec.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A connected pair over loopback: `sender` is the writer's side, `receiver` the device's.
struct SocketPair
{
    QTcpServer server;
    QTcpSocket sender;
    QTcpSocket *receiver = nullptr;

    bool open(const QString &address)
    {
        if (!server.listen(QHostAddress(address), 0))
            return false;
        sender.connectToHost(server.serverAddress(), server.serverPort());
        if (!server.waitForNewConnection(5000))
            return false;
        receiver = server.nextPendingConnection();
        return sender.waitForConnected(5000);
    }
};

} // namespace

class TestSealedStream final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sealerMatchesOpen_data();
    void sealerMatchesOpen();
    void sealerRefusesWrongLength();
    void writerStreamsFilesOverSocket();
    void writerFailsOnChangedFile();
    void writerStopsOnAResetConnection_data();
    void writerStopsOnAResetConnection();
    void writerLetsTheEventLoopRunOnAFastLink();
};

void TestSealedStream::sealerMatchesOpen_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("chunk");
    QTest::newRow("one byte") << 1 << 1;
    QTest::newRow("odd chunks") << 100000 << 777;
    QTest::newRow("one chunk") << 65536 << 65536;
}

void TestSealedStream::sealerMatchesOpen()
{
    QFETCH(int, length);
    QFETCH(int, chunk);
    QByteArray message(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        message[i] = char(i * 31 + 7);
    const QByteArray aesKey(32, 'a');
    Crypto::StreamSealer sealer;
    QVERIFY(sealer.begin(testKeys(1).publicKeyDer, aesKey, length));
    QByteArray envelope = sealer.head();
    for (int at = 0; at < length; at += chunk)
        envelope += sealer.update(
                QByteArrayView(message.constData() + at, std::min(chunk, length - at)));
    const qint64 announced = sealer.envelopeLength();
    envelope += sealer.finish();
    QCOMPARE(envelope.size(), announced);
    QCOMPARE(Crypto::open(envelope, testKeys(1).privateKeyDer), message);
    // The parts lie where the one-piece seal puts them.
    const Crypto::SealedMessage parts = Crypto::decodeSealedMessage(envelope);
    QCOMPARE(parts.ciphertext.size(), length);
    QCOMPARE(parts.iv.size(), Crypto::gcmIvBytes);
    QCOMPARE(parts.tag.size(), Crypto::gcmTagBytes);
}

void TestSealedStream::sealerRefusesWrongLength()
{
    Crypto::StreamSealer sealer;
    QVERIFY(!sealer.begin(testKeys(1).publicKeyDer, QByteArray(31, 'a'), 10)); // short AES key
    QVERIFY(!sealer.begin("not a key", QByteArray(32, 'a'), 10));
    QVERIFY(sealer.begin(testKeys(1).publicKeyDer, QByteArray(32, 'a'), 10));
    QVERIFY(!sealer.update("12345").isEmpty());
    QVERIFY(sealer.finish().isEmpty()); // 5 of 10 bytes: no tag for a message cut short
    QVERIFY(sealer.begin(testKeys(1).publicKeyDer, QByteArray(32, 'a'), 4));
    QVERIFY(sealer.update("12345").isEmpty()); // more than announced
}

void TestSealedStream::writerStreamsFilesOverSocket()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"model.onnx"_s);
    QByteArray contents(12 * 1024 * 1024 + 17, Qt::Uninitialized);
    for (qsizetype i = 0; i < contents.size(); ++i)
        contents[i] = char((i * 131) >> 3);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    SocketPair pair;
    QVERIFY(pair.open(u"127.0.45.200"_s));
    QTcpSocket &sender = pair.sender;
    QTcpSocket *receiver = pair.receiver;
    receiver->setReadBufferSize(256 * 1024); // a slow reader, so that the sender has to wait

    const QList<MessagePiece> pieces{
            {"request", {}, 0}, {{}, path, contents.size()}, {"tail", {}, 0}};
    SealedStreamWriter writer(sender, pieces);
    QSignalSpy completed(&writer, &SealedStreamWriter::completed);
    QSignalSpy failed(&writer, &SealedStreamWriter::failed);
    qint64 mostQueued = 0;
    QObject::connect(&sender, &QTcpSocket::bytesWritten, &sender,
                     [&] { mostQueued = std::max(mostQueued, sender.bytesToWrite()); });
    QSignalSpy progress(&writer, &SealedStreamWriter::progress);
    QString error;
    QVERIFY(writer.start(testKeys(1).publicKeyDer, QByteArray(32, 'k'), 1234, &error));
    // Nothing goes out while the caller is still setting up: its progress display starts at zero.
    QVERIFY(progress.isEmpty());
    QByteArray received;
    QElapsedTimer clock;
    clock.start();
    while (received.size() < writer.frameLength() && clock.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        received += receiver->readAll();
    }
    QTRY_COMPARE(completed.size(), 1);
    QVERIFY(failed.isEmpty());
    // The sender never held much more than its queue limit, whatever the file's size.
    QVERIFY2(mostQueued <= SealedStreamWriter::queuedBytesLimit + SealedStreamWriter::chunkBytes,
             qPrintable(QString::number(mostQueued)));

    const std::optional<Wire::Frame> frame = Wire::decodeFrame(received);
    QVERIFY(frame && frame->sealed);
    const std::optional<Wire::Timestamped> opened
            = Wire::splitTimestamp(Crypto::open(frame->payload, testKeys(1).privateKeyDer));
    QVERIFY(opened);
    QCOMPARE(opened->millisecondsSinceEpoch, 1234);
    QVERIFY(opened->message == "request" + contents + "tail");
}

void TestSealedStream::writerFailsOnChangedFile()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"voice.json"_s);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{}");
    }
    QBuffer output;
    output.open(QIODevice::WriteOnly);
    // Announced longer than the file is now.
    SealedStreamWriter writer(output, {{"map", {}, 0}, {{}, path, 10}});
    QSignalSpy failed(&writer, &SealedStreamWriter::failed);
    QString error;
    QVERIFY(writer.start(testKeys(1).publicKeyDer, QByteArray(32, 'k'), 0, &error));
    QCOMPARE(failed.size(), 1);
    QVERIFY(failed.first().first().toString().contains(path));
}

void TestSealedStream::writerStopsOnAResetConnection_data()
{
    QTest::addColumn<bool>("letGoOnError");
    QTest::newRow("writer kept") << false;
    QTest::newRow("writer let go on the error") << true;
}

void TestSealedStream::writerStopsOnAResetConnection()
{
    QFETCH(bool, letGoOnError);
    SocketPair pair;
    QVERIFY(pair.open(u"127.0.45.201"_s));
    QTcpSocket &sender = pair.sender;
    QTcpSocket *receiver = pair.receiver;

    // Nothing more may be written to the closed socket (each write would warn "device not open").
    QTest::failOnWarning(QRegularExpression(u"not open"_s));
    auto writer = std::make_unique<SealedStreamWriter>(
            sender, QList<MessagePiece>{{QByteArray(8 * 1024 * 1024, 'm'), {}, 0}});
    QSignalSpy completed(writer.get(), &SealedStreamWriter::completed);
    // The device resets the connection once the queue has room again: the writer's next flush,
    // inside its own pass, fails and aborts the socket under it.
    bool reset = false;
    QObject::connect(&sender, &QTcpSocket::bytesWritten, receiver, [&] {
        if (reset || sender.bytesToWrite() >= SealedStreamWriter::queuedBytesLimit)
            return;
        reset = true;
        const linger resetOnClose{1, 0};
        QCOMPARE(::setsockopt(int(receiver->socketDescriptor()), SOL_SOCKET, SO_LINGER,
                              &resetOnClose, sizeof resetOnClose),
                 0);
        receiver->abort();
    });
    if (letGoOnError)
        QObject::connect(&sender, &QTcpSocket::errorOccurred, &sender, [&] { writer.reset(); });
    QString error;
    QVERIFY(writer->start(testKeys(1).publicKeyDer, QByteArray(32, 'k'), 0, &error));
    QTRY_COMPARE(sender.state(), QAbstractSocket::UnconnectedState);
    QVERIFY(reset);
    QTest::qWait(20);
    QVERIFY(completed.isEmpty());
    QCOMPARE(writer == nullptr, letGoOnError);
}

void TestSealedStream::writerLetsTheEventLoopRunOnAFastLink()
{
    // A device that takes bytes as fast as they come (a thread draining with blocking reads).
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    QVERIFY(listener >= 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(0x7F002DCA); // 127.0.45.202
    socklen_t addressLength = sizeof address;
    QVERIFY(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0);
    QVERIFY(::listen(listener, 1) == 0);
    QVERIFY(::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &addressLength) == 0);
    std::atomic<qint64> drained = 0;
    std::thread device([&] {
        const int socket = ::accept(listener, nullptr, nullptr);
        std::vector<char> buffer(4 * 1024 * 1024);
        for (ssize_t got = 1; socket >= 0 && got > 0;) {
            got = ::recv(socket, buffer.data(), buffer.size(), 0);
            drained += std::max<ssize_t>(got, 0);
        }
        if (socket >= 0)
            ::close(socket);
    });
    // Whatever fails below, the thread is let go: a shut listener ends its accept, and the
    // sender, gone first, ends its reads.
    const auto stopDevice = qScopeGuard([&] {
        ::shutdown(listener, SHUT_RDWR);
        if (device.joinable())
            device.join();
        ::close(listener);
    });
    QTcpSocket sender;
    sender.connectToHost(QHostAddress(u"127.0.45.202"_s), ntohs(address.sin_port));
    QVERIFY(sender.waitForConnected(5000));

    SealedStreamWriter writer(sender, {{QByteArray(32 * 1024 * 1024, 'f'), {}, 0}});
    QSignalSpy completed(&writer, &SealedStreamWriter::completed);
    // The most the writer handed over between two turns of the event loop.
    qint64 written = 0;
    qint64 atLastTurn = 0;
    qint64 mostInOneTurn = 0;
    QObject::connect(&writer, &SealedStreamWriter::progress, &writer, [&](qint64 bytes) {
        written = bytes;
        mostInOneTurn = std::max(mostInOneTurn, written - atLastTurn);
    });
    QTimer eachTurn;
    QObject::connect(&eachTurn, &QTimer::timeout, &eachTurn, [&] { atLastTurn = written; });
    eachTurn.start(0);
    QString error;
    QVERIFY(writer.start(testKeys(1).publicKeyDer, QByteArray(32, 'k'), 0, &error));
    QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, 60000);
    eachTurn.stop();
    sender.disconnectFromHost();
    device.join();
    QCOMPARE(drained.load(), writer.frameLength());
    // A pass hands over its share after what was queued before it; one turn of the loop may
    // hold two passes (a write notification's and one it posted). Without the share, the whole
    // message went in one turn.
    const qint64 twoPasses
            = 2 * (SealedStreamWriter::passBytesLimit + SealedStreamWriter::queuedBytesLimit);
    QVERIFY2(mostInOneTurn <= twoPasses, qPrintable(QString::number(mostInOneTurn)));
}

QTEST_GUILESS_MAIN(TestSealedStream)
#include "tst_sealed_stream.moc"
