#include "core/devices/address_rule.h"

#include "core/common/ipv4_prefix.h"

#include <QRegularExpression>

namespace AddressRule {

std::optional<quint32> parse(const QString &text, Kind kind)
{
    static const QRegularExpression form(
            QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    int groups[4];
    for (int i = 0; i < 4; ++i)
        groups[i] = match.captured(i + 1).toInt();
    if (groups[0] < 1 || groups[0] > 255 || groups[1] > 255 || groups[2] > 255 || groups[3] > 254)
        return std::nullopt;
    if (kind == Kind::Host && groups[3] == 0)
        return std::nullopt;
    return (quint32(groups[0]) << 24) | (quint32(groups[1]) << 16) | (quint32(groups[2]) << 8)
            | quint32(groups[3]);
}

bool sameNetwork(quint32 first, quint32 second, int prefixLength)
{
    // A prefix of 0 compares the whole address.
    const quint32 mask = prefixLength <= 0 ? ~0u : ipv4PrefixMask(prefixLength);
    return (first & mask) == (second & mask);
}

} // namespace AddressRule
