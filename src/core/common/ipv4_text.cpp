/*
 * Splits the text at its dots and builds the address from exactly four decimal numbers, giving up
 * at the first part that does not fit.
 */
#include "core/common/ipv4_text.h"

#include <QStringList>

std::optional<QHostAddress> parseTypedIpv4(const QString &text)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4)
        return std::nullopt;
    quint32 address = 0;
    for (const QString &part : parts) {
        const QString number = part.trimmed();
        if (number.isEmpty() || number.size() > 3)
            return std::nullopt;
        int value = 0;
        for (const QChar digit : number) {
            if (digit < u'0' || digit > u'9')
                return std::nullopt;
            value = value * 10 + (digit.unicode() - u'0');
        }
        if (value > 255)
            return std::nullopt;
        address = (address << 8) | quint32(value);
    }
    return QHostAddress(address);
}
