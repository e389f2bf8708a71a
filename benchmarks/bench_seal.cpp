// Sends one large software update (an archive of the given size) on the program's own path:
// the request pieces, the sealed frame written in chunks by CommandConnection as the socket
// drains, to a stand-in device in another process on loopback. The time runs from the connection
// to the device's word that the whole frame is in; the device then opens the frame (untimed: the
// envelope puts the key after the ciphertext, so a device can only decrypt once all of it is in)
// and the run counts only when the message inside is whole. The goal's baseline is what the path
// cannot do without: bare encryption of the same bytes, plus the same frame, sealed beforehand,
// written with plain blocking sends to the same stand-in. Beside it, bare EVP AES-256-GCM
// encrypting and decrypting the same bytes. All of them run in the same interleaved rounds.
// Goal: time <= 1.3x that floor and peak memory <= 2x the archive; the exit status follows it.
// Neither side pays for first touching its memory: the baseline's buffers and the device's
// receive buffer are touched before the clock starts (on a virtual machine a page fault costs
// some microseconds, and 64 MiB are 16,384 pages). The device's buffer is also received into once
// beforehand: on the virtual machines this was measured on, the kernel's first copy into a
// process's memory costs about 1.5 ms per MiB even when the process has written it (64 MiB over
// loopback: 100-150 ms the first time, about 20 ms after), and that cost belongs to the stand-in,
// not to the program that sends.
// Each run is a forked child, so that its peak resident memory is its own; the sender's peak is
// given as a multiple of the archive (the caller's archive counts as 1).
#include "core/link/command_connection.h"
#include "core/wire/command_requests.h"
#include "core/wire/crypto.h"
#include "core/wire/run_keys.h"
#include "core/wire/wire_codec.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTimer>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

long residentKiB()
{
    long pages = 0, resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), static_cast<int>(size));
    return bytes;
}

struct Result
{
    double milliseconds = 0;
    double peakOverMessage = 0;
    bool ok = false;
};

// Runs `phase` in a child; it returns its time in ms (negative on failure) and the child's peak
// memory above what it held before is reported relative to the message.
Result inChild(const std::function<double()> &phase, qsizetype messageBytes)
{
    int channel[2];
    if (pipe(channel) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const long before = residentKiB();
        const double milliseconds = phase();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const double heldBytes = static_cast<double>(usage.ru_maxrss - before) * 1024.0;
        const Result result{milliseconds, heldBytes / static_cast<double>(messageBytes),
                            milliseconds >= 0};
        if (write(channel[1], &result, sizeof result) != sizeof result)
            _exit(1);
        _exit(0);
    }
    close(channel[1]);
    Result result;
    if (read(channel[0], &result, sizeof result) != sizeof result)
        result.ok = false;
    close(channel[0]);
    waitpid(child, nullptr, 0);
    return result;
}

// Bare EVP AES-256-GCM in one call each way, on buffers touched beforehand; with `decryptToo`
// false, the encryption alone.
double bareCipher(qsizetype size, const QByteArray &key, bool decryptToo)
{
    const QByteArray message = randomBytes(size);
    // Every buffer is touched first: the baseline pays for no page faults.
    QByteArray sealed(size, '\0');
    QByteArray opened(size, '\0');
    unsigned char iv[12];
    unsigned char tag[16];
    RAND_bytes(iv, sizeof iv);
    const auto *keyBytes = reinterpret_cast<const unsigned char *>(key.constData());
    int length = 0;

    QElapsedTimer timer;
    timer.start();
    EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(context, EVP_aes_256_gcm(), nullptr, keyBytes, iv);
    EVP_EncryptUpdate(context, reinterpret_cast<unsigned char *>(sealed.data()), &length,
                      reinterpret_cast<const unsigned char *>(message.constData()),
                      static_cast<int>(size));
    EVP_EncryptFinal_ex(context, reinterpret_cast<unsigned char *>(sealed.data()) + length,
                        &length);
    EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, 16, tag);
    EVP_CIPHER_CTX_free(context);
    if (!decryptToo) {
        const double milliseconds = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        return sealed != message ? milliseconds : -1;
    }

    context = EVP_CIPHER_CTX_new();
    EVP_DecryptInit_ex(context, EVP_aes_256_gcm(), nullptr, keyBytes, iv);
    EVP_DecryptUpdate(context, reinterpret_cast<unsigned char *>(opened.data()), &length,
                      reinterpret_cast<const unsigned char *>(sealed.constData()),
                      static_cast<int>(size));
    EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_TAG, 16, tag);
    const bool ok = EVP_DecryptFinal_ex(context,
                                        reinterpret_cast<unsigned char *>(opened.data()) + length,
                                        &length)
            == 1;
    EVP_CIPHER_CTX_free(context);
    const double milliseconds = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    return ok && opened == message ? milliseconds : -1;
}

bool readExactly(int socket, char *into, size_t length)
{
    while (length > 0) {
        const ssize_t got = recv(socket, into, length, 0);
        if (got <= 0)
            return false;
        into += got;
        length -= static_cast<size_t>(got);
    }
    return true;
}

// Has the kernel copy into all of `buffer` once, through a local socket pair. One process writes
// and reads in turn, so a write never waits: it queues what the pair's buffer takes, and exactly
// that is read back.
bool receiveIntoOnce(QByteArray &buffer)
{
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0)
        return false;
    const QByteArray step(32 * 1024, '\x5A');
    bool ok = true;
    for (qsizetype offset = 0; ok && offset < buffer.size();) {
        const size_t wanted = size_t(std::min<qsizetype>(step.size(), buffer.size() - offset));
        const ssize_t queued = send(pair[0], step.constData(), wanted, MSG_DONTWAIT);
        ok = queued > 0 && readExactly(pair[1], buffer.data() + offset, size_t(queued));
        offset += queued;
    }
    close(pair[0]);
    close(pair[1]);
    return ok;
}

// The stand-in device: takes one connection, reads one frame into memory it touched beforehand,
// answers 'k' once the frame is in, then opens it: it exits with 0 only when the message inside
// has the expected length.
void serveOneRequest(int listener, int ready, const QByteArray &privateKeyDer,
                     qsizetype messageBytes)
{
    // The envelope adds its lengths, the IV, the encrypted key and the tag: far below 64 KiB.
    QByteArray payload(messageBytes + 64 * 1024, '\0');
    // Touched and received into once: the sender may start.
    if (!receiveIntoOnce(payload) || write(ready, "r", 1) != 1)
        _exit(1);
    close(ready);
    const int socket = accept(listener, nullptr, nullptr);
    if (socket < 0)
        _exit(1);
    char head[5];
    if (!readExactly(socket, head, 5))
        _exit(1);
    quint32 length = 0;
    std::memcpy(&length, head + 1, 4);
    length = ntohl(length);
    if (length > quint32(payload.size()) || !readExactly(socket, payload.data(), length))
        _exit(1);
    const char answer = 'k';
    if (send(socket, &answer, 1, 0) != 1)
        _exit(1);
    close(socket);
    payload.truncate(length);
    const QByteArray opened = Crypto::open(payload, privateKeyDer);
    _exit(opened.size() > messageBytes ? 0 : 1);
}

// Starts the stand-in device in a process of its own and waits until it is ready; its process id
// and port, or -1.
struct StandIn
{
    pid_t pid = -1;
    quint16 port = 0;
};

StandIn startStandIn(qsizetype size, const Crypto::KeyPair &deviceKeys)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t addressLength = sizeof address;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || listen(listener, 1) != 0
        || getsockname(listener, reinterpret_cast<sockaddr *>(&address), &addressLength) != 0)
        return {};
    int ready[2];
    if (pipe(ready) != 0)
        return {};
    const pid_t device = fork();
    if (device == 0) {
        close(ready[0]);
        serveOneRequest(listener, ready[1], deviceKeys.privateKeyDer, size);
    }
    close(listener);
    close(ready[1]);
    char readyByte = 0;
    const bool deviceReady = read(ready[0], &readyByte, 1) == 1;
    close(ready[0]);
    if (!deviceReady)
        return {};
    return {device, ntohs(address.sin_port)};
}

// Waits for the stand-in (stopped first when the run failed, as it may still wait for bytes);
// true when the run went well and the device found the message whole.
bool finishStandIn(const StandIn &standIn, bool runWentWell)
{
    if (!runWentWell)
        kill(standIn.pid, SIGKILL);
    int status = 0;
    return waitpid(standIn.pid, &status, 0) == standIn.pid && runWentWell && WIFEXITED(status)
            && WEXITSTATUS(status) == 0;
}

double programSend(qsizetype size, const Crypto::KeyPair &deviceKeys)
{
    const QByteArray archive = randomBytes(size);
    const StandIn device = startStandIn(size, deviceKeys);
    if (device.pid < 0)
        return -1;
    int argc = 1;
    char name[] = "bench_seal";
    char *argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    const RunKeys ownKeys(Crypto::generateKeyPair(), Crypto::generateAesKey());
    CommandConnection connection(ownKeys);
    QElapsedTimer timer;
    bool answered = false;
    QObject::connect(&connection, &CommandConnection::connected, &connection, [&] {
        timer.start();
        connection.writeSealed(Command::updateRequestPieces({}, archive), deviceKeys.publicKeyDer,
                               ownKeys.aesKey(), QDateTime::currentMSecsSinceEpoch());
    });
    QObject::connect(&connection, &CommandConnection::bytesArrived, &application, [&] {
        answered = true;
        application.quit();
    });
    QObject::connect(&connection, &CommandConnection::closed, &application,
                     &QCoreApplication::quit);
    QObject::connect(&connection, &CommandConnection::connectFailed, &application,
                     &QCoreApplication::quit);
    QTimer::singleShot(120000, &application, &QCoreApplication::quit);
    connection.open(QHostAddress(), QStringLiteral("127.0.0.1"), device.port);
    application.exec();
    const double milliseconds = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    return finishStandIn(device, answered) ? milliseconds : -1;
}

// The socket's own share: the same request, sealed beforehand into memory already touched, written
// with plain blocking sends to the same stand-in device.
double plainSocketSend(qsizetype size, const Crypto::KeyPair &deviceKeys, const QByteArray &aesKey)
{
    const QList<MessagePiece> pieces = Command::updateRequestPieces({}, randomBytes(size));
    QByteArray message;
    for (const MessagePiece &piece : pieces)
        message += piece.bytes;
    const QByteArray frame = Wire::sealedFrame(message, deviceKeys.publicKeyDer, aesKey,
                                               QDateTime::currentMSecsSinceEpoch());
    message = QByteArray();
    if (frame.isEmpty())
        return -1;
    const StandIn device = startStandIn(size, deviceKeys);
    if (device.pid < 0)
        return -1;
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(device.port);
    bool answered = false;
    QElapsedTimer timer;
    if (socket >= 0
        && ::connect(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
        timer.start();
        qsizetype sent = 0;
        while (sent < frame.size()) {
            const ssize_t wrote
                    = send(socket, frame.constData() + sent, size_t(frame.size() - sent), 0);
            if (wrote <= 0)
                break;
            sent += wrote;
        }
        char answer = 0;
        answered = sent == frame.size() && recv(socket, &answer, 1, 0) == 1 && answer == 'k';
    }
    const double milliseconds
            = timer.isValid() ? static_cast<double>(timer.nsecsElapsed()) / 1e6 : -1;
    if (socket >= 0)
        close(socket);
    return finishStandIn(device, answered) ? milliseconds : -1;
}

constexpr double goalTimeRatio = 1.3;
constexpr double goalMemoryRatio = 2.0;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    const qsizetype mebibytes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 64;
    const qsizetype size = mebibytes * 1024 * 1024;
    const Crypto::KeyPair deviceKeys = Crypto::generateKeyPair();
    const QByteArray aesKey = Crypto::generateAesKey();

    // The two alternate, so that a slow moment of the machine does not fall on one side only.
    const int rounds = 5;
    std::vector<double> bareTimes, programTimes, bareMemory, programMemory, socketTimes,
            encryptTimes;
    bool ok = true;
    for (int round = 0; round < rounds; ++round) {
        const Result bare = inChild([&] { return bareCipher(size, aesKey, true); }, size);
        const Result encrypt = inChild([&] { return bareCipher(size, aesKey, false); }, size);
        const Result program = inChild([&] { return programSend(size, deviceKeys); }, size);
        const Result socketAlone
                = inChild([&] { return plainSocketSend(size, deviceKeys, aesKey); }, size);
        ok = ok && bare.ok && encrypt.ok && program.ok && socketAlone.ok;
        encryptTimes.push_back(encrypt.milliseconds);
        socketTimes.push_back(socketAlone.milliseconds);
        bareTimes.push_back(bare.milliseconds);
        programTimes.push_back(program.milliseconds);
        bareMemory.push_back(bare.peakOverMessage);
        programMemory.push_back(program.peakOverMessage);
        std::printf("round %d: bare %.1f ms (%.2f x message), program %.1f ms (%.2f x message), "
                    "sealed beforehand and sent plainly %.1f ms\n",
                    round + 1, bare.milliseconds, bare.peakOverMessage, program.milliseconds,
                    program.peakOverMessage, socketAlone.milliseconds);
    }
    // The goal: the whole sending path against what it cannot do without, the same bytes
    // encrypted and the same frame moved through the socket with plain blocking sends. Beside it
    // the time against bare encryption and decryption, which leaves the socket out.
    const double floorMs = median(encryptTimes) + median(socketTimes);
    const double floorRatio = median(programTimes) / floorMs;
    const double cipherRatio = median(programTimes) / median(bareTimes);
    const double memory = median(programMemory);
    std::printf("archive %lld MiB, medians of %d interleaved rounds\n",
                static_cast<long long>(mebibytes), rounds);
    std::printf("bare EVP AES-256-GCM encrypt+decrypt:                 %8.1f ms, peak memory %.2f "
                "x message\n",
                median(bareTimes), median(bareMemory));
    std::printf("bare EVP AES-256-GCM encrypt alone:                   %8.1f ms\n",
                median(encryptTimes));
    std::printf("sealed beforehand, plain blocking sends to the device: %8.1f ms\n",
                median(socketTimes));
    std::printf("program: pieces, sealed stream, loopback to the device: %8.1f ms, peak memory "
                "%.2f x message\n",
                median(programTimes), memory);
    const bool pass = ok && floorRatio <= goalTimeRatio && memory <= goalMemoryRatio;
    std::printf("sending path: time %.2f x bare encryption plus plain sending (goal <= %.1f; "
                "%.2f x bare encrypt+decrypt), peak memory %.2f x the message (goal <= %.0f): "
                "%s\n",
                floorRatio, goalTimeRatio, cipherRatio, memory, goalMemoryRatio,
                !ok            ? "FAILED RUN"
                        : pass ? "PASS"
                               : "FAIL");
    return pass ? 0 : 1;
}
