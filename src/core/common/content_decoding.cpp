#include "core/common/content_decoding.h"

#include <QList>

#include <zlib.h>

#include <limits>

namespace {

enum class Outcome { Done, Damaged, CutShort, Trailing, TooLarge, NoMemory };

struct Inflated
{
    QByteArray out;
    Outcome outcome = Outcome::Done;
    QString detail; // zlib's word on damaged data
};

// Inflates `in` whole. `windowBits` chooses the wrapper as zlib takes it (gzip, zlib or raw
// deflate); gzip allows several members one after another.
Inflated inflateAll(const QByteArray &in, int windowBits, qsizetype limit, bool gzip)
{
    Inflated result;
    if (in.size() > qsizetype(std::numeric_limits<uInt>::max())) {
        result.outcome = Outcome::TooLarge;
        return result;
    }
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK) {
        result.outcome = Outcome::NoMemory;
        return result;
    }
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
    stream.avail_in = uInt(in.size());
    char buffer[16384];
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        const int code = inflate(&stream, Z_NO_FLUSH);
        const qsizetype produced = qsizetype(sizeof buffer - stream.avail_out);
        if (result.out.size() + produced > limit) {
            result.outcome = Outcome::TooLarge;
            break;
        }
        result.out.append(buffer, produced);
        if (code == Z_STREAM_END) {
            if (stream.avail_in == 0)
                break;
            if (gzip && stream.avail_in >= 2 && stream.next_in[0] == 0x1f
                && stream.next_in[1] == 0x8b) {
                inflateReset(&stream);
                continue;
            }
            result.outcome = Outcome::Trailing;
            break;
        }
        if (code == Z_OK || code == Z_BUF_ERROR) {
            // All input taken and room left for output, yet the stream has not ended.
            if (stream.avail_in == 0 && stream.avail_out != 0) {
                result.outcome = Outcome::CutShort;
                break;
            }
            continue;
        }
        if (code == Z_MEM_ERROR) {
            result.outcome = Outcome::NoMemory;
            break;
        }
        result.outcome = Outcome::Damaged; // Z_DATA_ERROR, Z_NEED_DICT, Z_STREAM_ERROR
        if (stream.msg)
            result.detail = QString::fromLatin1(stream.msg);
        break;
    }
    inflateEnd(&stream);
    return result;
}

} // namespace

QByteArray ContentDecoding::acceptedEncodings()
{
    return QByteArrayLiteral("gzip, deflate");
}

ContentDecoding::Result ContentDecoding::decode(const QByteArray &encoding, const QByteArray &body,
                                                qsizetype limit)
{
    Result result;
    result.body = body;
    // Codings are listed in the order they were applied, and undone the other way round.
    QList<QByteArray> codings;
    for (const QByteArray &part : encoding.split(',')) {
        const QByteArray coding = part.trimmed().toLower();
        if (!coding.isEmpty() && coding != "identity")
            codings.prepend(coding);
    }
    if (codings.size() > 4) {
        result.error = tr("it is encoded %1 times over").arg(codings.size());
        return result;
    }
    for (const QByteArray &coding : std::as_const(codings)) {
        if (result.body.isEmpty())
            break;
        const QString name = QString::fromLatin1(coding.left(40));
        Inflated inflated;
        if (coding == "gzip" || coding == "x-gzip") {
            inflated = inflateAll(result.body, 16 + MAX_WBITS, limit, true);
        } else if (coding == "deflate") {
            // "deflate" is zlib data; some servers send the bare deflate stream instead.
            inflated = inflateAll(result.body, MAX_WBITS, limit, false);
            if (inflated.outcome == Outcome::Damaged && inflated.out.isEmpty())
                inflated = inflateAll(result.body, -MAX_WBITS, limit, false);
        } else {
            result.error = tr("it is encoded as \"%1\", which the request did not offer").arg(name);
            return result;
        }
        switch (inflated.outcome) {
        case Outcome::Done:
            result.body = inflated.out;
            continue;
        case Outcome::TooLarge:
            result.tooLarge = true;
            return result;
        case Outcome::Damaged:
            result.error = inflated.detail.isEmpty()
                    ? tr("the %1 data is damaged").arg(name)
                    : tr("the %1 data is damaged (%2)").arg(name, inflated.detail);
            return result;
        case Outcome::CutShort:
            result.error = tr("the %1 data is cut short").arg(name);
            return result;
        case Outcome::Trailing:
            result.error = tr("other bytes follow the end of the %1 data").arg(name);
            return result;
        case Outcome::NoMemory:
            result.error = tr("there is not enough memory to decompress it");
            return result;
        }
    }
    return result;
}
