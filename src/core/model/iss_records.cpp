#include "core/model/iss_records.h"

#include <array>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace Iss {

namespace {

struct DetectorTexts
{
    const char *key;
    const char *display;
};

constexpr std::array<DetectorTexts, 15> detectors{{
        {"Crowd", QT_TRANSLATE_NOOP("Iss", "Crowd detector")},
        {"Dwelling", QT_TRANSLATE_NOOP("Iss", "Dwelling detector")},
        {"LeftObject", QT_TRANSLATE_NOOP("Iss", "Left object detector")},
        {"RemovedObject", QT_TRANSLATE_NOOP("Iss", "Removed object detector")},
        {"WrongDirection", QT_TRANSLATE_NOOP("Iss", "Wrong direction movement detector")},
        {"Running", QT_TRANSLATE_NOOP("Iss", "Running detector")},
        {"Intrusion", QT_TRANSLATE_NOOP("Iss", "Intrusion detector")},
        {"CrossCounter", QT_TRANSLATE_NOOP("Iss", "Cross counter detector")},
        {"LineCross", QT_TRANSLATE_NOOP("Iss", "Line cross detector")},
        {"Loitering", QT_TRANSLATE_NOOP("Iss", "Loitering detector")},
        {"Soffit", QT_TRANSLATE_NOOP("Iss", "Securos Soffit")},
        {"Crosswalk", QT_TRANSLATE_NOOP("Iss", "Pedestrian crossing voilation detector")},
        {"HelmetEngine", QT_TRANSLATE_NOOP("Iss", "Helmetless people detector")},
        {"UniformEngine",
         QT_TRANSLATE_NOOP("Iss", "Neural network detector of personal protective equipment")},
        {"Unknown", QT_TRANSLATE_NOOP("Iss", "Unknown")},
}};

const DetectorTexts &textsOf(DetectorType type)
{
    const int value = static_cast<int>(type);
    return value >= 0 && value < 14 ? detectors[static_cast<size_t>(value)] : detectors[14];
}

} // namespace

QString detectorKey(DetectorType type)
{
    return QString::fromLatin1(textsOf(type).key);
}

QString detectorDisplayText(DetectorType type)
{
    return QCoreApplication::translate("Iss", textsOf(type).display);
}

DetectorType detectorFromKey(const QString &key)
{
    for (size_t i = 0; i < 14; ++i) {
        if (key.compare(QLatin1StringView(detectors[i].key), Qt::CaseInsensitive) == 0)
            return static_cast<DetectorType>(i);
    }
    return DetectorType::Unknown;
}

DetectorType &operator++(DetectorType &type)
{
    const int next = static_cast<int>(type) + 1;
    if (next > 15)
        throw std::out_of_range("for Iss::DetectorType& operator++ (Iss::DetectorType&)");
    type = static_cast<DetectorType>(next);
    return type;
}

QString reactionKindName(ReactionType kind)
{
    switch (kind) {
    case ReactionType::None:
        return u"None"_s;
    case ReactionType::File:
        return u"File"_s;
    case ReactionType::Text:
        return u"Text"_s;
    case ReactionType::VoiceOver:
        return u"VoiceOver"_s;
    }
    return u"Unknown"_s;
}

} // namespace Iss
