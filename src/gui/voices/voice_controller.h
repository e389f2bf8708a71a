#pragma once

#include "core/link/link_timing.h"

#include <QList>
#include <QSslCertificate>
#include <QString>

class DeviceTableModel;
class Journal;
class MessageService;
class QWidget;
class RunKeys;

// The voice model manager from the evacuation module editor: one manager per opening, over the
// editor that asked for it, on the device of the edited row.
class VoiceController
{
public:
    // `repository`: the voice repository's address instead of the settings file's (empty: the
    // settings file's); `extraCaCertificates` are trusted beside the system's for it.
    VoiceController(const DeviceTableModel &table, const RunKeys &keys, MessageService &messages,
                    LinkTiming timing, QString repository,
                    QList<QSslCertificate> extraCaCertificates);

    void open(int row, QWidget *editor) const;
    // The voice commands leave their lines in the journal.
    void setJournal(Journal *journal) { m_journal = journal; }

private:
    const DeviceTableModel &m_table;
    const RunKeys &m_keys;
    MessageService &m_messages;
    LinkTiming m_timing;
    QString m_repository;
    QList<QSslCertificate> m_extraCaCertificates;
    Journal *m_journal = nullptr;
};
