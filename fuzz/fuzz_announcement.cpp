// The report a device sends about itself, in its three forms (36 and 100 bytes fixed, the map
// form). A report that reads writes back in its own form and reads again as the same identity.
#include "support/fuzz_support.h"

#include "core/wire/announcement.h"

#include <QHostAddress>

namespace {

DeviceIdentity withoutTime(DeviceIdentity identity)
{
    identity.lastSeen = 0;
    return identity;
}

QByteArray encodeAs(Announcement::Form form, const DeviceIdentity &identity)
{
    switch (form) {
    case Announcement::Form::ShortFixed:
        return Announcement::encodeShortFixed(identity, Announcement::macBytes(identity.mac));
    case Announcement::Form::LongFixed:
        return Announcement::encodeLongFixed(identity, Announcement::macBytes(identity.mac));
    case Announcement::Form::Map:
        break;
    }
    return Announcement::encodeMapForm(Announcement::reportMap(identity, identity.address),
                                       identity.publicKey);
}

// A text that survives a fixed field: valid (no replacement character) and short enough.
bool fitsFixed(const QString &text, qsizetype bytes)
{
    return !text.contains(QChar::ReplacementCharacter) && text.toUtf8().size() <= bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray arrival = Fuzz::bytesOf(data, size);
    const QHostAddress sender(QStringLiteral("127.0.59.7"));
    std::optional<DeviceIdentity> identity;
    Announcement::Form form;
    {
        const Fuzz::MemoryWatch watch(size, 64, 256 * 1024);
        form = Announcement::formOf(arrival);
        identity = Announcement::parse(arrival, sender, 1);
    }
    if (!identity)
        return 0;
    Fuzz::require(Announcement::isMacText(identity->mac),
                  "a report read with a MAC that is not of the MAC form");
    Fuzz::require(Announcement::isIpv4Text(identity->address),
                  "a report read with an address that is not IPv4");

    // Written in its own form and read again, a report keeps its kind, version, MAC and
    // address; its texts too when they are valid and fit their fields. A second round changes
    // nothing more.
    const std::optional<DeviceIdentity> reread
            = Announcement::parse(encodeAs(form, *identity), sender, 1);
    Fuzz::require(reread.has_value(), "a report read does not read again once written");
    Fuzz::require(reread->kind == identity->kind && reread->versionMajor == identity->versionMajor
                          && reread->mac == identity->mac && reread->address == identity->address,
                  "a report read reads again with another kind, version, MAC or address");
    if (form == Announcement::Form::Map)
        Fuzz::require(withoutTime(*reread) == withoutTime(*identity),
                      "a map report reads again as another identity");
    else if (fitsFixed(identity->serial, form == Announcement::Form::LongFixed ? 19 : 6)
             && fitsFixed(identity->name, 63))
        Fuzz::require(withoutTime(*reread) == withoutTime(*identity),
                      "a fixed report reads again as another identity");
    const std::optional<DeviceIdentity> third
            = Announcement::parse(encodeAs(form, *reread), sender, 1);
    Fuzz::require(third.has_value() && withoutTime(*third) == withoutTime(*reread),
                  "a report written twice reads differently each time");
    return 0;
}
