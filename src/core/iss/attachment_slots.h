#pragma once

#include "core/devices/work_list.h"
#include "core/model/alarm_input.h"
#include "core/model/iss_records.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class DeviceTableModel;

// The places of the alarm files a device receives with its configuration, named as a device tells
// the digests of the files it holds (Command::fileDigestsKey): the files of its inputs
// ("input/3"), of the common message ("common"), of the notifications other Outposts send it
// ("remote/<notifying Outpost's MAC>"), of the Expanders that target it ("expander/<Expander's
// MAC>/<input>"), of its ISS reactions ("issZone/<camera>/<detector key>", "issPersonnel/...")
// and a Civdef's own alarm file ("civdef"). A device of the three kinds that take an attachment
// (Desk, Evac, Outpost) keeps its files at these places; a Civdef its one file.
namespace AttachmentSlots {

QString input(int index);
QString common();
QString remote(const QString &notifyingMac);
QString expander(const QString &expanderMac, int index);
QString issZone(qint32 camId, Iss::DetectorType detector);
QString issPersonnel(qint32 camId, Iss::DetectorType detector);
QString civdef();

// What a configuration sent to a device does with the file at one place.
struct Sent
{
    enum class Action {
        Drop, // the device gives up the file it has there (false, or the place is not named)
        Keep, // it keeps the file it has (true)
        Store, // it stores the bytes sent
        Rename, // it moves the file it holds at `renamedFrom` here
    };
    QString slot;
    Action action = Action::Drop;
    QByteArray bytes;
    QString renamedFrom;
    bool operator==(const Sent &) const = default;
};

// The places an attachment names, as a device reads it; nullopt when the bytes are no attachment
// (no CBOR map). A value that is no file (not Base64 text, true or false) drops the file.
std::optional<QList<Sent>> decode(const QByteArray &attachment);

// What the upload of the work list would send for each file place of the device in `row`, by the
// same rules as the attachment it builds (Attachment::build) and, for a Civdef, its alarm file.
struct Planned
{
    enum class Kind {
        None, // no file: the device gives up what it has there
        Keep, // the device keeps the file it has (`renamedFrom`: the one it holds there now)
        File, // the file at `path`
    };
    QString slot;
    Kind kind = Kind::None;
    QString path;
    QString renamedFrom;
    bool operator==(const Planned &) const = default;
};
QList<Planned> planned(const DeviceTableModel &table, int row, const WorkList &workList,
                       const AlarmMessage &commonMessage);

} // namespace AttachmentSlots
