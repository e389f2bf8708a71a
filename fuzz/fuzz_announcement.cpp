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
    Fuzz::require(Announcement::isMacText(identity->mac), "a report read with a MAC that is not of the MAC form");
    Fuzz::require(Announcement::isIpv4Text(identity->address), "a report read with an address that is not IPv4");

    QByteArray again;
    switch (form) {
    case Announcement::Form::ShortFixed:
        again = Announcement::encodeShortFixed(*identity, Announcement::macBytes(identity->mac));
        break;
    case Announcement::Form::LongFixed:
        again = Announcement::encodeLongFixed(*identity, Announcement::macBytes(identity->mac));
        break;
    case Announcement::Form::Map:
        again = Announcement::encodeMapForm(Announcement::reportMap(*identity, identity->address),
                                            identity->publicKey);
        break;
    }
    const std::optional<DeviceIdentity> reread = Announcement::parse(again, sender, 1);
    Fuzz::require(reread.has_value(), "a report read does not read again once written");
    Fuzz::require(withoutTime(*reread) == withoutTime(*identity), "a report read reads again as another identity");
    return 0;
}
