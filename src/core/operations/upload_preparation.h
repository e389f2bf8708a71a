#pragma once

#include "core/document/document_writer.h"
#include "core/iss/attachment.h"

#include <QCoreApplication>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class DeviceTableModel;
class MessageService;
class UsersModel;

// The questions before devices are sent something: the checks and confirmations of a
// configuration upload and of a software update. Every question goes through the message service.
class UploadPreparation
{
    Q_DECLARE_TR_FUNCTIONS(UploadPreparation)

public:
    // Users check, version judgement, confirmations, then the document every device receives;
    // nullopt when the user or a check stopped it.
    static std::optional<QByteArray> prepareConfigUpload(const UsersModel &users,
                                                         const DocumentSources &sources,
                                                         bool selectionEnabled,
                                                         MessageService &messages);

    // An empty new configuration password removes the password of the devices that hold one
    // (those whose configuration's password was typed into their Config pass cell).
    // A held hash (the configuration's, sent again) keeps it.
    static bool removesConfigPassword(const DeviceTableModel &table, const WorkList &workList,
                                      const QString &newConfigPassword,
                                      const QByteArray &heldConfigPassword = {});
    static QString passwordRemovalQuestion();

    // The files the upload of the work list would send that cannot be sent, with their reasons:
    // the attachments' files and the alarm files of the Civdefs that send theirs.
    static QStringList unreadableFiles(const DeviceTableModel &table, const WorkList &workList,
                                       const AlarmMessage &commonMessage);

    // The array sent after the document to the device in `row`: the attachment of a Desk, Evac or
    // Outpost, the alarm file the row checks held for a Civdef that sends it (by its address),
    // nothing (null) for the rest. One cache per upload keeps each attachment file read once.
    static QByteArray configExtraFor(const DeviceTableModel &table, int row,
                                     const WorkList &workList, const AlarmMessage &commonMessage,
                                     const QHash<QString, QByteArray> &civdefFiles,
                                     Attachment::FileCache *attachmentFiles = nullptr);
    // What an upload hands the operation engine: configExtraFor over the values as they are now,
    // with a cache of its own. The table must outlive the upload (the engine lets the source go
    // when the operation ends).
    static std::function<QByteArray(int row)> configExtraSource(
            const DeviceTableModel &table, WorkList workList, AlarmMessage commonMessage,
            QHash<QString, QByteArray> civdefFiles);

    // The warnings before a software update; false when the user did not go on.
    static bool confirmSoftwareUpdate(const DeviceTableModel &table, const WorkList &workList,
                                      MessageService &messages);
};
