/*
 * Gathers the alarm files that the settings name and writes them as one XML element into a
 * finished configuration document. The work list's rows and the common message are collected into
 * a SiteFiles value, which is then turned into text and inserted before the document's closing
 * tag. References keep the order in which they were found, with the common message last.
 */
#include "core/document/site_files.h"

#include "core/devices/device_table_model.h"
#include "core/document/document_writer.h"
#include "core/model/xml_text.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;
using Place = AlarmFileReference::Place;

namespace SiteFilesForm {

namespace {

// The attribute's name tells the place and its value the index, so input 3 gives Input="3". Civdef
// and GlobalAlarm have no index to tell and carry a fixed 1.
QString placeAttribute(const AlarmFileReference &reference)
{
    using namespace XmlText;
    switch (reference.place) {
    case Place::Input:
        return number(u"Input"_s, reference.index);
    case Place::RemoteNotify:
        return number(u"RemoteNotify"_s, reference.index);
    case Place::IssZone:
        return number(u"IssZone"_s, reference.index);
    case Place::IssPersonnel:
        return number(u"IssPersonnel"_s, reference.index);
    case Place::Civdef:
        return literal(u"Civdef"_s, u"1"_s);
    case Place::GlobalAlarm:
        return literal(u"GlobalAlarm"_s, u"1"_s);
    }
    return {};
}

} // namespace

QString element(const SiteFiles &files)
{
    using namespace XmlText;
    // A folder alone gives no element: without references the text is empty, which withElement
    // takes as nothing to insert.
    if (files.references.isEmpty())
        return {};
    QString out = u"   <SiteFiles "_s + quoted(u"Folder"_s, files.folder) + u">\n"_s;
    for (const AlarmFileReference &reference : files.references) {
        out += u"      <AlarmFile "_s;
        if (reference.place != Place::GlobalAlarm)
            out += literal(u"Device"_s, reference.device) + u' ';
        out += placeAttribute(reference);
        // collect leaves the path empty for a Civdef, so such an entry has only its device, its
        // place and Keep.
        if (!reference.path.isEmpty())
            out += u' ' + quoted(u"Path"_s, reference.path);
        if (reference.keep)
            out += u' ' + literal(u"Keep"_s, u"1"_s);
        out += u"/>\n"_s;
    }
    out += u"   </SiteFiles>\n"_s;
    return out;
}

QByteArray withElement(const QByteArray &document, const SiteFiles &files)
{
    const QString part = element(files);
    // The position counts bytes of the UTF-8 document, so the element is inserted as UTF-8 too.
    // Without a closing tag there is no place for it, and the document goes back as it came.
    const qsizetype end = document.lastIndexOf("</HalvionData>");
    if (part.isEmpty() || end < 0)
        return document;
    QByteArray out = document;
    out.insert(end, part.toUtf8());
    return out;
}

SiteFiles collect(const DocumentSources &sources, const QString &folder)
{
    SiteFiles files;
    files.folder = folder;
    // A file kept on the device although it is here was kept by choice; one that is not here
    // was kept for want of it, and is sent from wherever the site finds it again.
    const auto keptByChoice = [](bool kept, const QString &path) {
        // isFile is false for a folder as well as for a missing file.
        return kept && QFileInfo(path).isFile();
    };
    const auto add
            = [&](Place place, const QString &device, int index, const AlarmMessage &message) {
                  if (message.kind == ReactionType::File && !message.string.isEmpty())
                      files.references.append({place, device, index, message.string,
                                               keptByChoice(message.preserve, message.string)});
              };
    if (sources.table) {
        for (int row : sources.workList.rowNumbers()) {
            const DeviceRecord &record = sources.table->record(row);
            if (const auto *module = record.settingsAs<ModuleSettings>()) {
                // The index is the position in the whole list, counting the inputs that add skips:
                // files on inputs 0 and 2 give indexes 0 and 2, not 0 and 1.
                for (int i = 0; i < module->inputs.size(); ++i)
                    add(Place::Input, record.mac, i, module->inputs.at(i).message);
                for (int i = 0; i < module->remoteNotifications.size(); ++i)
                    add(Place::RemoteNotify, record.mac, i,
                        module->remoteNotifications.at(i).message);
                // One reaction can give two references with the same index, told apart by their
                // place.
                for (int i = 0; i < module->iss.reactions.size(); ++i) {
                    const ConfIssIntegrationData &reaction = module->iss.reactions.at(i);
                    add(Place::IssZone, record.mac, i,
                        {reaction.zoneType, reaction.zoneString, reaction.zonePreserve});
                    add(Place::IssPersonnel, record.mac, i,
                        {reaction.personnelType, reaction.personnelString,
                         reaction.personnelPreserve});
                }
            } else if (const auto *civdef = record.settingsAs<CivdefSettings>()) {
                // Its path is the document's; only that the device keeps its own file is added.
                if (civdef->sendFile == false && keptByChoice(true, civdef->alarmFile))
                    files.references.append({Place::Civdef, record.mac, 0, {}, true});
            }
        }
    }
    add(Place::GlobalAlarm, {}, 0, sources.commonMessage);
    return files;
}

} // namespace SiteFilesForm
