#pragma once

#include <QString>

#include <limits>
#include <optional>

// A priority as typed: only decimal digits, without a sign, blanks or leading zeros, from 1 up to
// what devices read back as a number (a larger value would read back as 0). Anything else is
// refused rather than guessed at.
inline std::optional<int> positiveDecimal(const QString &text)
{
    if (text.isEmpty() || text.size() > 10 || text.front() == u'0')
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}
