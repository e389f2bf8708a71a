/*
 * Writes a journal line for each answer or failure a voice client reports. Both signals lead to
 * write(), which asks the client what the request was and, on success, lists the voices from the
 * answer. The device's identity and hash are copies from construction, so later changes in the
 * table do not show. Each line is a run of its own.
 */
#include "core/journal/voice_journal.h"

#include "core/common/enum_keys.h"
#include "core/journal/journal.h"
#include "core/voices/voice_catalogue.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

VoiceJournal::VoiceJournal(VoiceDeviceClient &client, const JournalDevice &device,
                           const QString &hash, Journal &journal, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_device(device)
    , m_hash(hash)
    , m_journal(journal)
{
    // The signal's request argument is left aside: write() asks the client, which must still hold
    // the answered request then.
    connect(&client, &VoiceDeviceClient::voicesArrived, this,
            [this](VoiceDeviceClient::Request, const QJsonArray &voices) {
                write(JournalTerms::Result::Ok, QString(), voices);
            });
    connect(&client, &VoiceDeviceClient::failed, this,
            [this](const QString &text, bool) { write(JournalTerms::Result::Failed, text, {}); });
}

void VoiceJournal::write(JournalTerms::Result result, const QString &reason,
                         const QJsonArray &voices)
{
    JournalEntry entry;
    entry.run = m_journal.beginRun();
    entry.operation = JournalTerms::Operation::Voices;
    entry.device = m_device;
    entry.hashBefore = m_hash;
    entry.hashAfter = m_hash;
    entry.result = result;
    entry.reason = reason;
    entry.details.insert(u"request"_s, enumKey(m_client.request()));
    // Written for failures too, so these details tell what was asked for, not what the device
    // took.
    if (m_client.request() == VoiceDeviceClient::Request::Add) {
        QJsonArray files;
        for (const DownloadedVoiceFile &file : m_client.addedFiles())
            files.append(file.name);
        entry.details.insert(u"files"_s, files);
    } else if (m_client.request() == VoiceDeviceClient::Request::Remove) {
        // Empty: every voice.
        entry.details.insert(u"voice"_s, m_client.removalPath());
    }
    // A failure leaves the key out, as an empty list would read as a device holding no voices.
    if (result == JournalTerms::Result::Ok) {
        QJsonArray held;
        for (const QJsonValue value : voices) {
            const QJsonObject voice = value.toObject();
            held.append(Voices::voicePath(
                    voice.value(u"family"_s).toString(), voice.value(u"code"_s).toString(),
                    voice.value(u"name"_s).toString(), voice.value(u"quality"_s).toString()));
        }
        entry.details.insert(u"voices"_s, held);
    }
    m_journal.append(std::move(entry));
}
