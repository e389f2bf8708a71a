#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The announcements a misbehaving device sends instead of its sound one: each unreadable in one
// way the configurator must count and tell, and never list.
namespace AnnouncementFaults {

enum class Form {
    Sound,
    InvalidUtf8, // the name's text string holds bytes that are no UTF-8
    LongName, // a name so long that the announcement passes the configurator's size bound
    CborLength, // the report's CBOR declares a length far past its bytes
    Trickle, // the sound announcement, a few bytes at a time
};

std::optional<Form> formFromText(const QString &text);
QString formNames();

// The bytes of the announcement in the form (for Trickle, the bytes that trickle out).
QByteArray encode(Form form, const QJsonObject &report, const QByteArray &publicKeyDer);

// How a trickled announcement goes out: in pieces of up to 64 bytes, a pause of this long after
// each. No run of pieces adds up to 36 or 100 bytes, so that a configurator slow enough to read
// several pieces at once still never takes them for a fixed-form announcement.
QList<QByteArray> tricklePieces(const QByteArray &announcement);
inline constexpr int tricklePauseMs = 40;

} // namespace AnnouncementFaults
