#pragma once

#include "core/document/document_writer.h"

#include <QCoreApplication>
#include <QString>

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
    static std::optional<QByteArray> prepareConfigUpload(const UsersModel &users, const DocumentSources &sources,
                                                         bool selectionEnabled, MessageService &messages);

    // The array sent after the document to the device in `row`: the attachment of a Desk, Evac or
    // Outpost, the held alarm file of a Civdef that sends it, nothing (null) for the rest.
    static QByteArray configExtraFor(const DeviceTableModel &table, int row, const WorkList &workList,
                                     const AlarmMessage &commonMessage, const QByteArray &civdefFile);

    // The warnings before a software update; false when the user did not go on.
    static bool confirmSoftwareUpdate(const DeviceTableModel &table, const WorkList &workList,
                                      MessageService &messages);
};
