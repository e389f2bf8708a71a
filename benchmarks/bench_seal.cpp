// Seals and opens one large message (the device software archive travels this way) and, in the
// same run, encrypts and decrypts the same bytes with bare EVP AES-256-GCM as the baseline.
// Prints both times, their ratio, and each phase's peak memory as a multiple of the message.
// Each phase runs in a forked child so that its peak resident size is its own.
#include "core/wire/crypto.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

bool bareRoundTrip(const QByteArray &message, const QByteArray &key)
{
    unsigned char iv[12];
    unsigned char tag[16];
    RAND_bytes(iv, sizeof iv);
    QByteArray sealed(message.size(), Qt::Uninitialized);
    QByteArray opened(message.size(), Qt::Uninitialized);
    const auto *keyBytes = reinterpret_cast<const unsigned char *>(key.constData());
    int length = 0;

    EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(context, EVP_aes_256_gcm(), nullptr, keyBytes, iv);
    EVP_EncryptUpdate(context, reinterpret_cast<unsigned char *>(sealed.data()), &length,
                      reinterpret_cast<const unsigned char *>(message.constData()),
                      static_cast<int>(message.size()));
    EVP_EncryptFinal_ex(context, reinterpret_cast<unsigned char *>(sealed.data()) + length, &length);
    EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, 16, tag);
    EVP_CIPHER_CTX_free(context);

    context = EVP_CIPHER_CTX_new();
    EVP_DecryptInit_ex(context, EVP_aes_256_gcm(), nullptr, keyBytes, iv);
    EVP_DecryptUpdate(context, reinterpret_cast<unsigned char *>(opened.data()), &length,
                      reinterpret_cast<const unsigned char *>(sealed.constData()),
                      static_cast<int>(sealed.size()));
    EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_TAG, 16, tag);
    const bool ok = EVP_DecryptFinal_ex(context, reinterpret_cast<unsigned char *>(opened.data()) + length,
                                        &length) == 1;
    EVP_CIPHER_CTX_free(context);
    return ok && opened == message;
}

struct Measurement {
    double peakOverMessage = 0;
    bool ok = false;
};

// Runs the phase once in a child; reports the peak memory it held (the message included)
// relative to the message.
Measurement measure(const std::function<bool()> &phase, qsizetype messageBytes)
{
    int channel[2];
    if (pipe(channel) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const long before = residentKiB();
        const bool ok = phase();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const double extraBytes = static_cast<double>(usage.ru_maxrss - before) * 1024.0;
        const Measurement result{
                (static_cast<double>(messageBytes) + extraBytes) / static_cast<double>(messageBytes), ok};
        if (write(channel[1], &result, sizeof result) != sizeof result)
            _exit(1);
        _exit(0);
    }
    close(channel[1]);
    Measurement result;
    if (read(channel[0], &result, sizeof result) != sizeof result)
        result.ok = false;
    close(channel[0]);
    waitpid(child, nullptr, 0);
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    const qsizetype mebibytes = argc > 1 ? std::atoi(argv[1]) : 64;
    const qsizetype size = mebibytes * 1024 * 1024;

    QByteArray message(size, Qt::Uninitialized);
    RAND_bytes(reinterpret_cast<unsigned char *>(message.data()), static_cast<int>(size));
    const Crypto::KeyPair keys = Crypto::generateKeyPair();
    const QByteArray aesKey = Crypto::generateAesKey();

    const auto bareRun = [&] { return bareRoundTrip(message, aesKey); };
    const auto sealRun = [&] {
        const QByteArray wire = Crypto::seal(message, keys.publicKeyDer, aesKey);
        return Crypto::open(wire, keys.privateKeyDer) == message;
    };

    // Time: the two phases alternate in this process and the fastest run of each is compared,
    // so that a slow moment of the machine does not fall on one side only.
    const int rounds = 9;
    double bareBest = 1e300, sealBest = 1e300;
    bool ok = true;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        ok = bareRun() && ok;
        bareBest = std::min(bareBest, static_cast<double>(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        ok = sealRun() && ok;
        sealBest = std::min(sealBest, static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    // Memory: each phase once more in a child of its own, for its own peak.
    const Measurement bareMemory = measure(bareRun, size);
    const Measurement sealMemory = measure(sealRun, size);
    ok = ok && bareMemory.ok && sealMemory.ok;

    std::printf("message %lld MiB, best of %d alternating runs\n", static_cast<long long>(mebibytes), rounds);
    std::printf("bare EVP AES-256-GCM encrypt+decrypt: %8.1f ms, peak memory %.2f x message\n",
                bareBest, bareMemory.peakOverMessage);
    std::printf("seal+open:                            %8.1f ms, peak memory %.2f x message\n",
                sealBest, sealMemory.peakOverMessage);
    std::printf("time ratio %.3f (goal <= 1.3), memory %.2f x (goal <= 4)%s\n", sealBest / bareBest,
                sealMemory.peakOverMessage, ok ? "" : "  FAILED ROUND TRIP");
    return ok ? 0 : 1;
}
