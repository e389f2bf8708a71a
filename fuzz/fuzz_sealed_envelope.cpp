// Sealed envelopes. The first byte picks what is done with the rest:
//   0: the rest is an envelope as it arrives, opened with the fixed key (the parts' reader and
//      the refusals of RSA and GCM);
//   1: the rest is a message sealed with the fixed keys, then opened: it comes back unchanged,
//      and what lies behind the seal (timestamp, message) is read as the receiver reads it;
//   2: as 1, then one byte of the envelope is changed (position and value from the input's
//      first bytes): it must no longer open.
#include "support/fuzz_support.h"

#include "core/wire/crypto.h"
#include "core/wire/device_reply.h"
#include "core/wire/wire_codec.h"

namespace {

const Crypto::Key &privateKey()
{
    static const Crypto::Key key
            = Crypto::loadKey(Fuzz::testKeys().privateKeyDer, Crypto::KeyKind::Private);
    return key;
}

void readBehindSeal(const QByteArray &opened)
{
    if (const std::optional<Wire::Timestamped> stamped = Wire::splitTimestamp(opened)) {
        Fuzz::require(Wire::withTimestamp(stamped->message, stamped->millisecondsSinceEpoch)
                              == opened,
                      "a timestamp split off does not join back to the same bytes");
        const Wire::Message message = Wire::decodeMessage(stamped->message);
        if (message.isMap)
            DeviceReply::fromMessage(message);
    }
    const Wire::Message message = Wire::decodeMessage(opened);
    if (message.isMap)
        DeviceReply::fromMessage(message);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::require(privateKey() != nullptr, "the fixed private key does not load");
    if (size < 1)
        return 0;
    const QByteArray rest = Fuzz::bytesOf(data + 1, size - 1);
    switch (data[0] % 3) {
    case 0: {
        const Fuzz::MemoryWatch watch(size, 16, 256 * 1024);
        const Crypto::SealedMessage parts = Crypto::decodeSealedMessage(rest);
        const QByteArray wire = Crypto::encodeSealedMessage(parts);
        const Crypto::SealedMessage again = Crypto::decodeSealedMessage(wire);
        Fuzz::require(again.ciphertext == parts.ciphertext && again.iv == parts.iv
                              && again.encryptedKey == parts.encryptedKey && again.tag == parts.tag,
                      "envelope parts do not read again as the same parts");
        Fuzz::require(wire.size() <= rest.size() + 16,
                      "envelope parts re-encode longer than they came");
        readBehindSeal(Crypto::open(rest, privateKey().get()));
        break;
    }
    case 1:
    case 2: {
        if (rest.isEmpty())
            return 0; // an empty message is never sealed
        const QByteArray sealed
                = Crypto::seal(rest, Fuzz::testKeys().publicKeyDer, Fuzz::testAesKey());
        Fuzz::require(!sealed.isEmpty(), "a message does not seal with the fixed keys");
        if (data[0] % 3 == 1) {
            const QByteArray opened = Crypto::open(sealed, privateKey().get());
            Fuzz::require(opened == rest, "a sealed message opens as other bytes");
            const Fuzz::MemoryWatch watch(size, 64, 256 * 1024);
            readBehindSeal(opened);
        } else {
            QByteArray altered = sealed;
            const qsizetype at = size >= 3 ? (data[1] << 8 | data[2]) % altered.size() : 0;
            const char flip = size >= 4 && data[3] != 0 ? char(data[3]) : '\x01';
            altered[at] = char(altered.at(at) ^ flip);
            const QByteArray opened = Crypto::open(altered, privateKey().get());
            // A length field changed may only cut the tag or the key short: never a success.
            Fuzz::require(opened.isEmpty(), "an altered envelope still opens");
        }
        break;
    }
    }
    return 0;
}
