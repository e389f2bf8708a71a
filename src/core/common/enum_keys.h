#pragma once

#include <QLatin1StringView>
#include <QMetaEnum>
#include <QString>
#include <QStringView>

// Enumerations whose texts in files and messages are their enumerators' own names (declared with
// Q_ENUM or Q_ENUM_NS) read and write those texts through Qt's meta-object data, not through a
// switch of their own.

// The enumerator's name; empty for a value that has none.
template<typename Enum> QString enumKey(Enum value)
{
    return QString::fromLatin1(QMetaEnum::fromType<Enum>().valueToKey(static_cast<int>(value)));
}

// The enumerator with that name; `fallback` for any other text.
template<typename Enum>
Enum enumFromKey(QStringView text, Enum fallback,
                 Qt::CaseSensitivity sensitivity = Qt::CaseSensitive)
{
    const QMetaEnum meta = QMetaEnum::fromType<Enum>();
    for (int i = 0; i < meta.keyCount(); ++i) {
        if (text.compare(QLatin1StringView(meta.key(i)), sensitivity) == 0)
            return static_cast<Enum>(meta.value(i));
    }
    return fallback;
}
