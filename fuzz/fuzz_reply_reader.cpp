// The reply reader of a command connection (the address change, the line measurement and every
// operation read device replies through it): bytes gathered in two arrivals, the second one
// followed by the close. The first byte holds the rules (bit 0: old 8-byte replies accepted,
// bit 1: a small payload bound), the second where the bytes are split.
#include "support/fuzz_support.h"

#include "core/link/command_connection.h"
#include "core/wire/run_keys.h"

namespace {

const RunKeys &keys()
{
    static const RunKeys runKeys(Fuzz::testKeys(), Fuzz::testAesKey());
    return runKeys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    keys(); // loaded before the memory watch
    if (size < 2)
        return 0;
    CommandConnection::ReadRules rules;
    rules.legacyReplies = (data[0] & 1) != 0;
    rules.largestPayload = (data[0] & 2) != 0 ? 64 : 1u << 20;
    const QByteArray bytes = Fuzz::bytesOf(data + 2, size - 2);
    const qsizetype split = bytes.isEmpty() ? 0 : data[1] % (bytes.size() + 1);

    const Fuzz::MemoryWatch watch(size, 64, 256 * 1024);
    QByteArray buffer = bytes.left(split);
    const CommandConnection::Judged first
            = CommandConnection::judgeBytes(buffer, false, rules, keys());
    Fuzz::require(!first.refused || buffer.isEmpty(), "refused bytes are kept");
    qsizetype replies = first.replies.size();
    if (!first.refused) {
        buffer += bytes.mid(split);
        const CommandConnection::Judged last
                = CommandConnection::judgeBytes(buffer, true, rules, keys());
        Fuzz::require(buffer.isEmpty(), "bytes are left over after the close");
        replies += last.replies.size();
    }
    Fuzz::require(replies <= bytes.size() / 5 + 1, "more replies than frames fit into the bytes");
    return 0;
}
