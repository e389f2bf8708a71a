#pragma once

#include "core/journal/journal_entry.h"
#include "core/voices/voice_device_client.h"

#include <QObject>

class Journal;

// The journal of the voice commands to one device: a line per request when its answer (the
// voices the device holds then) or its failure comes.
class VoiceJournal final : public QObject
{
    Q_OBJECT

public:
    // `device`: the device the client talks to, as the table has it.
    VoiceJournal(VoiceDeviceClient &client, const JournalDevice &device, const QString &hash,
                 Journal &journal, QObject *parent = nullptr);

private:
    void write(JournalTerms::Result result, const QString &reason, const QJsonArray &voices);

    VoiceDeviceClient &m_client;
    JournalDevice m_device;
    QString m_hash;
    Journal &m_journal;
};
