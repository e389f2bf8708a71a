#pragma once

#include "core/model/alarm_input.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// The records of the ISS SecurOS integration: which detector of which camera makes an Outpost
// play which messages.
namespace Iss {
Q_NAMESPACE

enum class DetectorType {
    Crowd = 0,
    Dwelling,
    LeftObject,
    RemovedObject,
    WrongDirection,
    Running,
    Intrusion,
    CrossCounter,
    LineCross,
    Loitering,
    Soffit,
    Crosswalk,
    HelmetEngine,
    UniformEngine,
    Unknown, // 14
};
Q_ENUM_NS(DetectorType)

// The key used in documents; values outside 0..13 give "Unknown".
QString detectorKey(DetectorType type);
// The translated text shown to the user.
QString detectorDisplayText(DetectorType type);
// Case-insensitive; anything else is Unknown.
DetectorType detectorFromKey(const QString &key);
// Steps to the next type. Past the end marker it throws std::out_of_range.
DetectorType &operator++(DetectorType &type);

// "None", "File", "Text", "VoiceOver"; "Unknown" for anything else.
QString reactionKindName(ReactionType kind);

} // namespace Iss

// One reaction to one detector of one camera; (camId, detectorType) is its key.
struct ConfIssIntegrationData
{
    qint32 camId = 0;
    Iss::DetectorType detectorType = Iss::DetectorType::Unknown;
    QStringList zones; // amplifier MACs
    ReactionType zoneType = ReactionType::None;
    QString zoneString;
    bool zonePreserve = false;
    ReactionType personnelType = ReactionType::None;
    QString personnelString;
    bool personnelPreserve = false;

    bool operator==(const ConfIssIntegrationData &) const = default;
};
Q_DECLARE_METATYPE(ConfIssIntegrationData)

// Kept in the row while the program runs; no document carries it.
struct IssServerData
{
    int port = 8888;
    QString login;
    QString password;
    bool operator==(const IssServerData &) const = default;
};
Q_DECLARE_METATYPE(IssServerData)

// A reaction file that moved with its reaction to a new key: the device renames its file.
struct IssRename
{
    qint32 oldCamId = 0;
    qint32 oldDetectorType = 0;
    qint32 newCamId = 0;
    qint32 newDetectorType = 0;
    bool operator==(const IssRename &) const = default;
};
Q_DECLARE_METATYPE(IssRename)

// What an Outpost holds of the integration: its reactions, the server they came from, and the file
// renames the next upload carries.
struct IssIntegration
{
    QList<ConfIssIntegrationData> reactions;
    QHostAddress serverAddress; // null: no camera list was downloaded
    IssServerData serverData;
    QList<IssRename> zoneRenames;
    QList<IssRename> personnelRenames;

    bool operator==(const IssIntegration &) const = default;
};
