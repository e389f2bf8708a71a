/*
 * Builds the announcement bytes for a named fault and cuts a trickled announcement into pieces.
 * formFromText turns a fault's word into a Form, and encode turns that Form, a report and a public
 * key into bytes. For Trickle those bytes are the sound ones, and tricklePieces then decides how
 * they are split. The functions keep no state between calls.
 */
#include "announcement_faults.h"

#include "core/wire/announcement.h"
#include "core/wire/wire_codec.h"

using namespace Qt::StringLiterals;

namespace AnnouncementFaults {

namespace {

// Past the configurator's 64 KiB per announcement connection.
constexpr qsizetype longNameCharacters = 70 * 1024;

} // namespace

// Sound has no word here, so it cannot be asked for by name. formNames lists the same words by
// hand and must change together with these comparisons.
std::optional<Form> formFromText(const QString &text)
{
    if (text == u"invalidUtf8"_s)
        return Form::InvalidUtf8;
    if (text == u"longName"_s)
        return Form::LongName;
    if (text == u"cborLength"_s)
        return Form::CborLength;
    if (text == u"trickle"_s)
        return Form::Trickle;
    return std::nullopt;
}

QString formNames()
{
    return u"invalidUtf8|longName|cborLength|trickle"_s;
}

QList<QByteArray> tricklePieces(const QByteArray &announcement)
{
    constexpr qsizetype pieceBytes = 64;
    const auto cut = [&announcement](qsizetype first) {
        QList<QByteArray> pieces{announcement.left(first)};
        for (qsizetype at = first; at < announcement.size(); at += pieceBytes)
            pieces.append(announcement.mid(at, pieceBytes));
        return pieces;
    };
    const auto readsAsFixedForm = [](const QList<QByteArray> &pieces) {
        for (qsizetype from = 0; from < pieces.size(); ++from) {
            qsizetype sum = 0;
            for (qsizetype to = from; to < pieces.size(); ++to) {
                sum += pieces.at(to).size();
                if (sum == Announcement::shortFixedLength || sum == Announcement::longFixedLength)
                    return true;
            }
        }
        return false;
    };
    // Tries first pieces of 1 to 63 bytes until no run adds up to a fixed-form length. At 293
    // bytes, a first piece of 1 leaves a last piece of 36 and is rejected, while 2 leaves 35 and
    // passes.
    for (qsizetype first = 1; first < pieceBytes; ++first) {
        if (QList<QByteArray> pieces = cut(first); !readsAsFixedForm(pieces))
            return pieces;
    }
    // Reached when the whole announcement has a fixed-form length, because the run of all pieces
    // then adds up to it whatever the cut.
    return cut(pieceBytes);
}

QByteArray encode(Form form, const QJsonObject &report, const QByteArray &publicKeyDer)
{
    switch (form) {
    case Form::Sound:
    case Form::Trickle:
        return Announcement::encodeMapForm(report, publicKeyDer);
    case Form::LongName: {
        QJsonObject longer = report;
        longer.insert(u"name"_s, QString(longNameCharacters, u'n'));
        return Announcement::encodeMapForm(longer, publicKeyDer);
    }
    case Form::InvalidUtf8: {
        // A name of four marker bytes, then the marker replaced by bytes of the same length that
        // no UTF-8 decoder takes (a lead byte followed by no continuation, two lone continuations).
        QJsonObject marked = report;
        marked.insert(u"name"_s, u"\x01\x02\x03\x04"_s);
        QByteArray cbor = Wire::encodeMap(marked);
        // 0x64 is the CBOR head of a four-byte text string. Replacing from at + 1 keeps that head,
        // so the declared length stays right and just the text is broken.
        const qsizetype at = cbor.indexOf(QByteArray("\x64\x01\x02\x03\x04", 5));
        if (at >= 0)
            cbor.replace(at + 1, 4, QByteArray("\xC3\x28\xA0\xA1", 4));
        return Wire::encodeByteArrays({cbor, publicKeyDer});
    }
    case Form::CborLength: {
        // A map of one entry whose text string declares 2^31 bytes and brings five.
        const QByteArray cbor = QByteArray::fromHex("A1")
                + QByteArray::fromHex("646E616D65") // "name"
                + QByteArray::fromHex("7A80000000") + QByteArray("Evac ");
        return Wire::encodeByteArrays({cbor, publicKeyDer});
    }
    }
    return {};
}

} // namespace AnnouncementFaults
