/*
 * Seals messages into an envelope of four length-prefixed parts (ciphertext, IV, RSA-encrypted AES
 * key, GCM tag) and opens them again, and hashes passwords with PBKDF2. Sealing loads the
 * receiver's public key, encrypts the caller's AES key with RSA-OAEP and the message with
 * AES-256-GCM; opening splits the envelope, recovers the AES key with the private key, then
 * decrypts and checks the tag. Both get their RSA keys through loadKey, which shares one
 * process-wide, mutex-guarded cache of decoded keys with isValidPublicKey. The envelope can also
 * be written and read as separate parts, without any cryptography.
 */
#include "core/wire/crypto.h"

#include <QDebug>
#include <QHash>
#include <QMutex>
#include <QtEndian>

#include <openssl/bio.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <array>
#include <climits>
#include <cstdio>
#include <stdexcept>

namespace Crypto {

// Drops one reference, not necessarily the key itself: the cache of decoded keys may hold another
// reference to the same object.
void KeyDeleter::operator()(evp_pkey_st *key) const
{
    EVP_PKEY_free(key);
}

// Scopes nest (seal holds one while loadKey opens its own), and the inner one already empties the
// whole queue. A function must therefore print the errors it wants seen before it returns.
ErrorQueueScope::~ErrorQueueScope()
{
    ERR_clear_error();
}

namespace {

// Owners for the library's objects, so that every path frees them.
template<typename T, void (*Free)(T *)> struct Freer
{
    void operator()(T *object) const { Free(object); }
};
using KeyContext = std::unique_ptr<EVP_PKEY_CTX, Freer<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, Freer<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free>>;
using Kdf = std::unique_ptr<EVP_KDF, Freer<EVP_KDF, EVP_KDF_free>>;
using KdfContext = std::unique_ptr<EVP_KDF_CTX, Freer<EVP_KDF_CTX, EVP_KDF_CTX_free>>;

// BIO_free returns an int, so it does not match the void function pointer that Freer takes and
// needs a deleter of its own.
struct BioFree
{
    void operator()(BIO *bio) const { BIO_free(bio); }
};
using Bio = std::unique_ptr<BIO, BioFree>;

void log(const char *text)
{
    qDebug().noquote() << QString::fromLatin1(text);
}

// Printing also removes the errors from the queue, so each is shown once.
void printErrorQueue()
{
    ERR_print_errors_fp(stderr);
}

// The BIO reads the array's memory in place, so `bytes` must outlive the returned object.
Bio readOnlyBuffer(const QByteArray &bytes)
{
    Bio bio(BIO_new_mem_buf(bytes.constData(), static_cast<int>(bytes.size())));
    if (!bio)
        log("Failed to create BIO");
    return bio;
}

// Takes over a buffer the library allocated: copies it into a QByteArray and frees it, so the
// caller's pointer dangles afterwards.
QByteArray derBytes(int length, unsigned char *data)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), length);
    OPENSSL_free(data);
    return bytes;
}

// A view of one length-prefixed part of the envelope's wire form.
struct Span
{
    const char *data = nullptr;
    qsizetype size = 0;
};

// Reads the envelope's four parts in place, without copying the (possibly large) ciphertext.
// Like a data stream, a part that runs past the end ends the reading: it and the rest are empty.
std::array<Span, 4> envelopeParts(const QByteArray &wireForm)
{
    // All four spans start as null with size 0, so whatever the loop does not reach stays empty.
    std::array<Span, 4> parts{};
    qsizetype offset = 0;
    for (Span &part : parts) {
        if (wireForm.size() - offset < 4)
            break;
        const quint32 length = qFromBigEndian<quint32>(wireForm.constData() + offset);
        offset += 4;
        // The null marker has no bytes after it; reading goes on with the next part, unlike the
        // breaks, which give up on the rest.
        if (length == 0xFFFFFFFFu)
            continue;
        // Compares with what remains instead of adding to the offset, so a huge length cannot
        // overflow. In a form of 10 bytes whose first length says 7, only 6 bytes follow the
        // prefix, so all four parts stay empty.
        if (length > static_cast<quint64>(wireForm.size() - offset))
            break;
        part = {wireForm.constData() + offset, static_cast<qsizetype>(length)};
        offset += length;
    }
    return parts;
}

// Moves the caller's cursor past the 4 bytes written. Neither this nor putPart checks for room:
// the caller must have sized the buffer for every part beforehand.
void putLength(char *&cursor, quint32 length)
{
    qToBigEndian(length, cursor);
    cursor += 4;
}

// Null and empty differ on the wire: null writes FFFFFFFF, empty writes a length of 0. Both take 4
// bytes.
void putPart(char *&cursor, const QByteArray &bytes)
{
    if (bytes.isNull()) {
        putLength(cursor, 0xFFFFFFFFu);
        return;
    }
    putLength(cursor, static_cast<quint32>(bytes.size()));
    memcpy(cursor, bytes.constData(), static_cast<size_t>(bytes.size()));
    cursor += bytes.size();
}

// Works only on a context already initialized for encryption or decryption. The test is for more
// than 0 because the library reports failures as 0 or as negative values. Both directions go
// through here, so their padding stays the same.
bool setOaepPadding(EVP_PKEY_CTX *context)
{
    return EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_OAEP_PADDING) > 0;
}

} // namespace

KeyPair generateKeyPair()
{
    const ErrorQueueScope errorScope;
    KeyContext context(EVP_PKEY_CTX_new_id(EVP_PKEY_RSA, nullptr));
    if (!context || EVP_PKEY_keygen_init(context.get()) <= 0
        || EVP_PKEY_CTX_set_rsa_keygen_bits(context.get(), rsaKeyBits) <= 0) {
        log("Failed to initialize RSA key generation context");
        return {};
    }
    EVP_PKEY *generated = nullptr;
    if (EVP_PKEY_keygen(context.get(), &generated) <= 0) {
        log("Failed to generate RSA key pair");
        return {};
    }
    // Owns the generated key from here on, so the early returns below free it.
    const Key key(generated);

    KeyPair pair;
    unsigned char *der = nullptr;
    int length = i2d_PrivateKey(key.get(), &der);
    if (length <= 0) {
        log("Failed to write private key in DER format");
        return {};
    }
    pair.privateKeyDer = derBytes(length, der);

    // With a null pointer the library allocates the output buffer itself. The old value points to
    // memory derBytes has freed, and the library would write into it.
    der = nullptr;
    length = i2d_PUBKEY(key.get(), &der);
    if (length <= 0) {
        log("Failed to write public key in DER format");
        // The pair then holds only the private key, and its isValid() is false.
        return pair;
    }
    pair.publicKeyDer = derBytes(length, der);
    return pair;
}

QByteArray generateAesKey()
{
    const ErrorQueueScope errorScope;
    QByteArray key(aesKeyBytes, Qt::Uninitialized);
    // The array starts uninitialized; it is returned only when the generator has filled all of it.
    if (RAND_bytes(reinterpret_cast<unsigned char *>(key.data()), aesKeyBytes) != 1) {
        log("Failed to generate AES key");
        return {};
    }
    return key;
}

namespace {

// Decoding a key from DER goes through the library's decoder machinery, which costs more than
// the RSA operation itself; every request to a device is sealed with the same few keys. So the
// keys decoded last are kept (read-only once made, which the library allows from any thread).
class DecodedKeys
{
public:
    // Hands out a reference of the caller's own, so the key stays usable after the cache drops it.
    // The reference is taken under the lock; otherwise another thread could clear the cache and
    // free the key between the lookup and the count.
    Key find(const QByteArray &der, KeyKind kind)
    {
        const QMutexLocker lock(&m_mutex);
        EVP_PKEY *key = keys(kind).value(der);
        if (!key || EVP_PKEY_up_ref(key) != 1)
            return nullptr;
        return Key(key);
    }
    void keep(const QByteArray &der, KeyKind kind, EVP_PKEY *key)
    {
        // This reference belongs to the cache; the caller keeps its own. A null key, from a failed
        // decoding, is ignored, so callers need not check first.
        if (!key || EVP_PKEY_up_ref(key) != 1)
            return;
        const QMutexLocker lock(&m_mutex);
        // No order of use is tracked: once this map holds 2048 keys, both maps are emptied. That
        // costs later calls a new decoding but does not disturb keys already handed out.
        if (keys(kind).size() >= capacity)
            clearLocked();
        // The slot is null for a new entry, which EVP_PKEY_free accepts. It is filled when two
        // threads missed the same key and both decoded it; the earlier copy's reference is then
        // released.
        EVP_PKEY *&slot = keys(kind)[der];
        EVP_PKEY_free(slot);
        slot = key;
    }
    ~DecodedKeys() { clearLocked(); }

private:
    static constexpr qsizetype capacity = 2048;
    QHash<QByteArray, EVP_PKEY *> &keys(KeyKind kind)
    {
        return kind == KeyKind::Public ? m_public : m_private;
    }
    // The caller holds the mutex, except in the destructor, when no other thread may use the
    // object any more.
    void clearLocked()
    {
        for (QHash<QByteArray, EVP_PKEY *> *keys : {&m_public, &m_private}) {
            for (EVP_PKEY *key : std::as_const(*keys))
                EVP_PKEY_free(key);
            keys->clear();
        }
    }
    QMutex m_mutex;
    QHash<QByteArray, EVP_PKEY *> m_public;
    QHash<QByteArray, EVP_PKEY *> m_private;
};

DecodedKeys &decodedKeys()
{
    // Made on the first call, which the language keeps to one thread, and shared by all callers
    // until the process ends.
    static DecodedKeys keys;
    return keys;
}

} // namespace

// A key that decodes is kept, so a later loadKey with the same bytes finds it. Bytes that do not
// decode give false without a log entry, since a refusal is an ordinary answer here.
bool isValidPublicKey(const QByteArray &der)
{
    const ErrorQueueScope errorScope;
    if (decodedKeys().find(der, KeyKind::Public))
        return true;
    const Bio bio = readOnlyBuffer(der);
    if (!bio)
        return false;
    const Key key(d2i_PUBKEY_bio(bio.get(), nullptr));
    decodedKeys().keep(der, KeyKind::Public, key.get());
    return key != nullptr;
}

// Looks in the cache first and decodes only on a miss. The result is null when the bytes do not
// decode; such failures are not remembered, so the same bad bytes are decoded and logged again
// next time.
Key loadKey(const QByteArray &der, KeyKind kind)
{
    const ErrorQueueScope errorScope;
    if (Key known = decodedKeys().find(der, kind))
        return known;
    const Bio bio = readOnlyBuffer(der);
    if (!bio)
        return nullptr;
    Key key(kind == KeyKind::Public ? d2i_PUBKEY_bio(bio.get(), nullptr)
                                    : d2i_PrivateKey_bio(bio.get(), nullptr));
    if (!key) {
        log("Failed to load key. SSL error:");
        printErrorQueue();
    }
    decodedKeys().keep(der, kind, key.get());
    return key;
}

std::optional<QByteArray> rsaEncrypt(EVP_PKEY *key, const QByteArray &plain)
{
    const ErrorQueueScope errorScope;
    // A null key gives a null context and so ends in the same refusal as a failed set-up.
    KeyContext context(key ? EVP_PKEY_CTX_new(key, nullptr) : nullptr);
    if (!context || EVP_PKEY_encrypt_init(context.get()) <= 0 || !setOaepPadding(context.get())) {
        log("Failed to initialize RSA encryption");
        return std::nullopt;
    }
    // The buffer holds one 2048-bit block; a larger receiver key does not fit and fails here.
    QByteArray encrypted(rsaBlockBytes, Qt::Uninitialized);
    // Goes in as the room in the buffer and comes back as the number of bytes written.
    size_t length = static_cast<size_t>(encrypted.size());
    if (EVP_PKEY_encrypt(context.get(), reinterpret_cast<unsigned char *>(encrypted.data()),
                         &length, reinterpret_cast<const unsigned char *>(plain.constData()),
                         static_cast<size_t>(plain.size()))
        <= 0) {
        log("RSA encryption failed");
        printErrorQueue();
        return std::nullopt;
    }
    encrypted.truncate(static_cast<qsizetype>(length));
    return encrypted;
}

std::optional<QByteArray> rsaDecryptAesKey(EVP_PKEY *key, const QByteArray &encrypted,
                                           int wantedLength)
{
    const ErrorQueueScope errorScope;
    KeyContext context(key ? EVP_PKEY_CTX_new(key, nullptr) : nullptr);
    if (!context || EVP_PKEY_decrypt_init(context.get()) <= 0) {
        log("Failed to initialize RSA decryption");
        return std::nullopt;
    }
    if (!setOaepPadding(context.get())) {
        log("Failed to set RSA padding");
        return std::nullopt;
    }
    // OAEP plaintext is shorter than the RSA block, so one block of 256 bytes is room enough for a
    // 2048-bit key.
    QByteArray decrypted(rsaBlockBytes, Qt::Uninitialized);
    size_t length = static_cast<size_t>(decrypted.size());
    if (EVP_PKEY_decrypt(context.get(), reinterpret_cast<unsigned char *>(decrypted.data()),
                         &length, reinterpret_cast<const unsigned char *>(encrypted.constData()),
                         static_cast<size_t>(encrypted.size()))
        <= 0) {
        log("RSA decryption failed");
        printErrorQueue();
        return std::nullopt;
    }
    // Too short is refused, too long is cut: with 32 wanted, 16 decrypted bytes fail, while of 48
    // the first 32 are returned.
    if (length < static_cast<size_t>(wantedLength)) {
        log("Decrypted data is too small for AES key");
        return std::nullopt;
    }
    decrypted.truncate(wantedLength);
    return decrypted;
}

QByteArray seal(const QByteArray &message, const QByteArray &receiverPublicKeyDer,
                const QByteArray &aesKey)
{
    if (message.isEmpty())
        return {};
    const ErrorQueueScope errorScope;
    const Key receiverKey = loadKey(receiverPublicKeyDer, KeyKind::Public);
    if (!receiverKey)
        return {};

    // Each message gets a fresh random IV, because repeating one under the same AES key breaks
    // GCM's secrecy and its authentication.
    QByteArray iv(gcmIvBytes, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(iv.data()), gcmIvBytes) != 1) {
        log("Failed to generate random IV");
        return {};
    }
    const std::optional<QByteArray> encryptedKey = rsaEncrypt(receiverKey.get(), aesKey);
    if (!encryptedKey) {
        log("Failed to encrypt AES key with RSA");
        return {};
    }

    const CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) {
        log("Failed to create encryption context");
        return {};
    }
    // The key length is checked first because the library reads 32 bytes from the pointer whatever
    // the array holds. The cipher is then set without key or IV, since the IV length must be fixed
    // before the IV is handed over.
    if (aesKey.size() != aesKeyBytes
        || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, gcmIvBytes, nullptr) != 1
        || EVP_EncryptInit_ex(context.get(), nullptr, nullptr,
                              reinterpret_cast<const unsigned char *>(aesKey.constData()),
                              reinterpret_cast<const unsigned char *>(iv.constData()))
                != 1) {
        log("Failed to initialize AES-GCM encryption");
        return {};
    }

    // The ciphertext is as long as the message; encrypt straight into its place in the wire form
    // so that a large message is held only twice (plain and sealed).
    if (message.size() > INT_MAX) {
        log("AES-GCM encryption failed at Update step");
        return {};
    }
    // A 100-byte message for a 2048-bit key makes 4 + 100 + 4 + 12 + 4 + 256 + 4 + 16 = 400 bytes.
    const qsizetype total
            = 4 + message.size() + 4 + iv.size() + 4 + encryptedKey->size() + 4 + gcmTagBytes;
    QByteArray wire(total, Qt::Uninitialized);
    char *cursor = wire.data();
    putLength(cursor, static_cast<quint32>(message.size()));
    int written = 0;
    if (EVP_EncryptUpdate(context.get(), reinterpret_cast<unsigned char *>(cursor), &written,
                          reinterpret_cast<const unsigned char *>(message.constData()),
                          static_cast<int>(message.size()))
        != 1) {
        log("AES-GCM encryption failed at Update step");
        return {};
    }
    int finalBytes = 0;
    if (EVP_EncryptFinal_ex(context.get(), reinterpret_cast<unsigned char *>(cursor) + written,
                            &finalBytes)
        != 1) {
        log("AES-GCM encryption failed at Final step");
        return {};
    }
    // GCM adds no padding, so the counts must agree; the length prefix already written and the
    // place of the next part depend on it.
    if (written + finalBytes != message.size())
        return {};
    cursor += message.size();
    // The order of the parts must match envelopeParts, which tells them apart by position alone.
    putPart(cursor, iv);
    putPart(cursor, *encryptedKey);
    // The library writes the tag straight into its place, so only the length is put here. The tag
    // exists only once the final step above has run.
    putLength(cursor, gcmTagBytes);
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, gcmTagBytes, cursor) != 1) {
        log("Failed to retrieve GCM tag");
        return {};
    }
    return wire;
}

QByteArray open(const QByteArray &wireForm, const QByteArray &ownPrivateKeyDer)
{
    const ErrorQueueScope errorScope;
    const Key ownKey = loadKey(ownPrivateKeyDer, KeyKind::Private);
    if (!ownKey)
        return {};
    return open(wireForm, ownKey.get());
}

QByteArray open(const QByteArray &wireForm, evp_pkey_st *ownPrivateKey)
{
    const ErrorQueueScope errorScope;
    // The spans point into `wireForm`, which must stay unchanged until decryption ends. Missing
    // parts are empty and are refused by the steps below.
    const auto [ciphertext, iv, encryptedKey, tag] = envelopeParts(wireForm);
    if (!ownPrivateKey)
        return {};
    const std::optional<QByteArray> aesKey = rsaDecryptAesKey(
            ownPrivateKey, QByteArray::fromRawData(encryptedKey.data, encryptedKey.size),
            aesKeyBytes);
    if (!aesKey) {
        log("Failed to decrypt AES key with RSA");
        return {};
    }

    const CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) {
        log("Failed to create decryption context");
        return {};
    }
    // The IV length comes from the envelope and is passed on as it is, not compared with
    // gcmIvBytes. The upper limits are there because the library takes lengths as int.
    if (iv.size == 0 || iv.size > INT_MAX || ciphertext.size > INT_MAX
        || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(iv.size),
                               nullptr)
                != 1
        || EVP_DecryptInit_ex(context.get(), nullptr, nullptr,
                              reinterpret_cast<const unsigned char *>(aesKey->constData()),
                              reinterpret_cast<const unsigned char *>(iv.data))
                != 1) {
        log("Failed to initialize AES-GCM decryption");
        return {};
    }

    // Holds bytes that are not yet authenticated until the final step accepts the tag; every
    // earlier return discards them.
    QByteArray plain(ciphertext.size, Qt::Uninitialized);
    int written = 0;
    if (EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char *>(plain.data()), &written,
                          reinterpret_cast<const unsigned char *>(ciphertext.data),
                          static_cast<int>(ciphertext.size))
        != 1) {
        log("AES-GCM decryption failed at Update step");
        return {};
    }
    // Only the full tag is accepted: the library would check a shorter one against as many
    // bytes, and a 1-byte tag is forged in 256 tries.
    QByteArray expectedTag(tag.data, tag.size);
    if (tag.size != gcmTagBytes
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tag.size),
                               expectedTag.data())
                != 1) {
        log("Failed to set GCM tag for verification");
        return {};
    }
    // The final step compares the tag, so altered ciphertext, a different IV or a different AES
    // key shows up here and not in the update step.
    int finalBytes = 0;
    if (EVP_DecryptFinal_ex(context.get(),
                            reinterpret_cast<unsigned char *>(plain.data()) + written, &finalBytes)
        != 1) {
        log("Tag verification failed or decryption unsuccessful");
        return {};
    }
    plain.truncate(written + finalBytes);
    return plain;
}

QByteArray encodeSealedMessage(const SealedMessage &parts)
{
    // Four bytes of prefix plus the content; a null part has size 0 and so counts just its marker.
    const auto partSize = [](const QByteArray &part) {
        return 4 + part.size();
    };
    QByteArray wire(partSize(parts.ciphertext) + partSize(parts.iv) + partSize(parts.encryptedKey)
                            + partSize(parts.tag),
                    Qt::Uninitialized);
    char *cursor = wire.data();
    for (const QByteArray *part : {&parts.ciphertext, &parts.iv, &parts.encryptedKey, &parts.tag})
        putPart(cursor, *part);
    wire.truncate(cursor - wire.constData());
    return wire;
}

SealedMessage decodeSealedMessage(const QByteArray &wireForm)
{
    const auto parts = envelopeParts(wireForm);
    // Copies, so the result does not depend on `wireForm`. A null or missing part becomes a null
    // array and a part of length 0 an empty one, so encoding the result again keeps the
    // difference.
    const auto copy = [](const Span &span) {
        return QByteArray(span.data, span.size);
    };
    return {copy(parts[0]), copy(parts[1]), copy(parts[2]), copy(parts[3])};
}

QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations,
                        int outputLength)
{
    const ErrorQueueScope errorScope;
    const Kdf kdf(EVP_KDF_fetch(nullptr, "PBKDF2", nullptr));
    if (!kdf)
        throw std::runtime_error("EVP_KDF_fetch(PBKDF2) failed");
    const KdfContext context(EVP_KDF_CTX_new(kdf.get()));
    if (!context)
        throw std::runtime_error("EVP_KDF_CTX_new failed");

    // The library wants writable pointers; it only reads through them.
    QByteArray passwordCopy = password;
    QByteArray saltCopy = salt;
    // A negative count becomes 0; a plain cast would turn -1 into 4294967295 iterations.
    unsigned int iterationCount = iterations > 0 ? static_cast<unsigned int>(iterations) : 0;
    // A writable array and not a literal, because the parameter takes a char pointer. The length 0
    // given below makes the library measure the text itself.
    char digest[] = "SHA256";
    // The entries only point to the local values above, which must therefore live until the
    // parameters are set. The end entry stops the library's walk through the array.
    const OSSL_PARAM parameters[] = {
            OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_PASSWORD, passwordCopy.data(),
                                              static_cast<size_t>(passwordCopy.size())),
            OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, saltCopy.data(),
                                              static_cast<size_t>(saltCopy.size())),
            OSSL_PARAM_construct_uint(OSSL_KDF_PARAM_ITER, &iterationCount),
            OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
            OSSL_PARAM_construct_end(),
    };
    if (EVP_KDF_CTX_set_params(context.get(), parameters) != 1)
        throw std::runtime_error("EVP_KDF_CTX_set_params(PBKDF2) failed");

    QByteArray derived(outputLength > 0 ? outputLength : 0, Qt::Uninitialized);
    if (EVP_KDF_derive(context.get(), reinterpret_cast<unsigned char *>(derived.data()),
                       static_cast<size_t>(derived.size()), nullptr)
        != 1)
        throw std::runtime_error("EVP_KDF_derive(PBKDF2) failed");
    return derived;
}

// Repeats the derivation with the record's own salt, iterations and hash length, so records made
// with other values than today's constants still verify. A failing library throws instead of
// returning false.
bool verifyPassword(const QByteArray &password, const PasswordRecord &record)
{
    if (record.algorithm != passwordAlgorithm)
        return false;
    // A record without hash or iterations cannot match anything; do not ask the library.
    if (record.hash.isEmpty() || record.iterations < 1)
        return false;
    const QByteArray derived = pbkdf2Sha256(password, record.salt, record.iterations,
                                            static_cast<int>(record.hash.size()));
    // Takes the same time wherever the first difference lies, so timing does not tell how much of
    // the hash matched. `derived` has the length of the stored hash, so both reads stay in bounds.
    return CRYPTO_memcmp(derived.constData(), record.hash.constData(),
                         static_cast<size_t>(record.hash.size()))
            == 0;
}

// A fresh 16-byte salt gives equal passwords different hashes. The iterations are stored with the
// 32-byte hash because verifyPassword reads them from the record, so raising the constant leaves
// existing records usable.
PasswordRecord makePasswordRecord(const QByteArray &password)
{
    const ErrorQueueScope errorScope;
    PasswordRecord record;
    record.algorithm = passwordAlgorithm;
    record.iterations = passwordIterations;
    record.salt = QByteArray(16, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(record.salt.data()), 16) != 1)
        throw std::runtime_error("RAND_bytes failed");
    record.hash = pbkdf2Sha256(password, record.salt, passwordIterations, 32);
    return record;
}

} // namespace Crypto
