#pragma once

#include <QList>
#include <QString>

struct DocumentSources;

// The alarm files a site file names. The configuration document carries no file paths of the
// messages (a device receives the files' bytes with the configuration), so a site file adds one
// element of its own after the document's, which readers of the document pass over and which is
// never sent to a device:
//
//    <SiteFiles Folder="/home/engineer/sites/mall">
//       <AlarmFile Device="02:00:00:00:00:06" Input="3" Path="/home/engineer/sites/mall/fire.mp3"/>
//       <AlarmFile Device="02:00:00:00:00:07" RemoteNotify="0" Path="..." Keep="1"/>
//       <AlarmFile Device="02:00:00:00:00:07" IssZone="2" Path="..."/>
//       <AlarmFile Device="02:00:00:00:00:07" IssPersonnel="2" Path="..."/>
//       <AlarmFile Device="02:00:00:00:00:08" Civdef="1" Keep="1"/>
//       <AlarmFile GlobalAlarm="1" Path="..."/>
//    </SiteFiles>
//
// Folder is where the site file was saved, so that a site folder copied to another computer finds
// its files again; Keep marks a message whose device keeps the file it holds (nothing is sent).
struct AlarmFileReference
{
    enum class Place {
        Input, // an input of a Desk, Helm, Evac, Outpost or Expander
        RemoteNotify, // a notification an Outpost sends another Outpost
        IssZone, // the zone message of an Outpost's ISS reaction
        IssPersonnel, // the personnel message of an Outpost's ISS reaction
        Civdef, // a civil-emergency interface's own file (its path is the document's AlarmFile)
        GlobalAlarm, // the common message
    };

    Place place = Place::Input;
    QString device; // the device's MAC; empty for the common message
    int index = 0; // the input, notification or reaction
    QString path;
    bool keep = false;

    bool operator==(const AlarmFileReference &) const = default;
};

struct SiteFiles
{
    QString folder; // where the site file was saved
    QList<AlarmFileReference> references;
    bool operator==(const SiteFiles &) const = default;
};

namespace SiteFilesForm {

// The element as the site file carries it, lines ended and indented as the document's; empty
// when there is nothing to carry.
QString element(const SiteFiles &files);
// Places the element before the document's closing tag; the document is returned unchanged when
// the element is empty.
QByteArray withElement(const QByteArray &document, const SiteFiles &files);

// The files the rows of the work list and the common message name, for a site file saved in
// `folder`: every message of kind File with a path, and each Civdef that keeps its own file. Keep
// is written for a file kept on the device although it is on this computer (a choice); one kept
// because it is not here is sent from wherever the site is opened with it.
SiteFiles collect(const DocumentSources &sources, const QString &folder);

} // namespace SiteFilesForm
