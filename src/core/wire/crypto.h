#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

struct evp_pkey_st;

// The hybrid encryption of the command protocol and a password hash, on OpenSSL 3's EVP interface.
// Every operation returns an empty result on failure and logs why to the diagnostic log; only the
// PBKDF2 operations throw (std::runtime_error), because a failure there is a broken library, not
// bad input.
namespace Crypto {

inline constexpr int rsaKeyBits = 2048;
inline constexpr int rsaBlockBytes = 256;
inline constexpr int aesKeyBytes = 32;
inline constexpr int gcmIvBytes = 12;
inline constexpr int gcmTagBytes = 16;

struct KeyPair
{
    QByteArray privateKeyDer; // PKCS#1 RSAPrivateKey
    QByteArray publicKeyDer; // SubjectPublicKeyInfo
    bool isValid() const { return !privateKeyDer.isEmpty() && !publicKeyDer.isEmpty(); }
};

struct KeyDeleter
{
    void operator()(evp_pkey_st *key) const;
};
using Key = std::unique_ptr<evp_pkey_st, KeyDeleter>;

enum class KeyKind { Public, Private };

// Empties OpenSSL's per-thread error queue when it goes out of scope. Every public entry of the
// wire crypto holds one, however it ends (a refusal, a throw): errors a refusal did not print
// would otherwise stay on the queue, and the next failure on this thread would print them as its
// own.
class ErrorQueueScope
{
public:
    ErrorQueueScope() = default;
    ErrorQueueScope(const ErrorQueueScope &) = delete;
    ErrorQueueScope &operator=(const ErrorQueueScope &) = delete;
    ~ErrorQueueScope();
};

KeyPair generateKeyPair();
// 32 random bytes; empty when the random generator failed (never use a key that is empty).
QByteArray generateAesKey();
bool isValidPublicKey(const QByteArray &der);
Key loadKey(const QByteArray &der, KeyKind kind);
std::optional<QByteArray> rsaEncrypt(evp_pkey_st *key, const QByteArray &plain);
std::optional<QByteArray> rsaDecryptAesKey(evp_pkey_st *key, const QByteArray &encrypted,
                                           int wantedLength);

// The four parts of a sealed envelope, in their wire order.
struct SealedMessage
{
    QByteArray ciphertext;
    QByteArray iv;
    QByteArray encryptedKey;
    QByteArray tag;
};

// The wire form of the envelope; empty on any failure and for an empty message.
QByteArray seal(const QByteArray &message, const QByteArray &receiverPublicKeyDer,
                const QByteArray &aesKey);
// The message; empty on any failure (wrong key, altered bytes, broken form).
QByteArray open(const QByteArray &wireForm, const QByteArray &ownPrivateKeyDer);
// The same with the key already loaded: a run opens many replies with one key, and loading it
// (with its blinding set-up) costs more than the decryption.
QByteArray open(const QByteArray &wireForm, evp_pkey_st *ownPrivateKey);

// The envelope's parts and their wire form (big-endian 32-bit length before each, FFFFFFFF for
// a null part). Missing parts of a short wire form read as empty.
QByteArray encodeSealedMessage(const SealedMessage &parts);
SealedMessage decodeSealedMessage(const QByteArray &wireForm);

inline const QString passwordAlgorithm = QStringLiteral("PBKDF2-HMAC-SHA256");
inline constexpr int passwordIterations = 200000;

struct PasswordRecord
{
    QString algorithm;
    QByteArray salt;
    QByteArray hash;
    int iterations = 0;
};

// PBKDF2 with HMAC-SHA-256 (RFC 8018). Throws std::runtime_error when the library fails.
QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations,
                        int outputLength);
bool verifyPassword(const QByteArray &password, const PasswordRecord &record);
PasswordRecord makePasswordRecord(const QByteArray &password);

} // namespace Crypto
