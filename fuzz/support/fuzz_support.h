#pragma once

#include "core/wire/crypto.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// What every harness shares: the process set-up, the checks that turn a broken promise into a
// finding, and the memory watch.
namespace Fuzz {

// Called from LLVMFuzzerInitialize: a core application (some readers use the event loop's
// thread data) and a silent message handler (the readers log every refusal).
void initialise(int *argc, char ***argv);

// Aborts with the text when the condition does not hold; libFuzzer saves the input.
void require(bool condition, const char *what);

// The bytes of one input, without a copy.
inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                   static_cast<qsizetype>(size));
}

// Watches the heap while one input is read: the live bytes the reading adds must stay below
// `factor` times the input plus `slack`. A reader that allocates for a length an input
// declares, instead of the bytes it holds, fails here long before -rss_limit_mb would notice.
class MemoryWatch
{
public:
    MemoryWatch(size_t inputSize, size_t factor, size_t slack);
    ~MemoryWatch();
    MemoryWatch(const MemoryWatch &) = delete;
    MemoryWatch &operator=(const MemoryWatch &) = delete;

private:
    size_t m_limit;
};

// The fixed key pair and AES key of the sealed harnesses.
const Crypto::KeyPair &testKeys();
const QByteArray &testAesKey();

} // namespace Fuzz
