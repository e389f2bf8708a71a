#pragma once

#include "core/document/document_reader.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QString>

#include <memory>
#include <optional>

// What one device holds, as read back from it: its own element of the document it keeps, and
// from that document its view of the installation (the users, the common message, the
// configuration password), with the digests of the alarm files it says it holds.
struct HeldConfiguration
{
    bool readable = false;
    QString problem; // why the document could not be read
    std::optional<ParsedDevice> device; // its own element; none when the document omits it
    QList<ParsedUser> users;
    QString commonMessageText;
    QByteArray configPassword; // raw stored form; empty when none
    // SHA-256 of each file by its place (AttachmentSlots); none when the device tells none.
    std::optional<QHash<QString, QByteArray>> fileDigests;
};

// Reads the documents devices send back, on any thread. Devices that took one upload hold the
// same bytes, so a document already read is not read again: the last few are kept, parsed.
class HeldConfigurationReader
{
    Q_DECLARE_TR_FUNCTIONS(HeldConfigurationReader)

public:
    // How many distinct documents are kept parsed at once (a whole site's, each).
    static constexpr int keptDocuments = 4;
    // More file digests than any device holds are not taken.
    static constexpr int maxFileDigests = 10000;

    // The document of the device with `mac`, and the reply it came in.
    HeldConfiguration read(const QByteArray &document, const QString &mac,
                           const QJsonObject &replyMap);

    // The digests the reply tells, by place; none when it tells none.
    static std::optional<QHash<QString, QByteArray>> fileDigests(const QJsonObject &replyMap);

private:
    struct Parsed
    {
        QMutex mutex; // held while it is read
        bool done = false;
        ReadResult result = ReadResult::Unreadable;
        QString problem;
        ParsedConfiguration configuration;
        QHash<QString, int> byMac; // the first device of each MAC
    };
    std::shared_ptr<Parsed> parsedFor(const QByteArray &document);

    QMutex m_mutex;
    // The documents kept parsed (their bytes shared with the reply they came in), most recent
    // last.
    QList<std::pair<QByteArray, std::shared_ptr<Parsed>>> m_kept;
};
