#pragma once

#include "core/journal/journal_entry.h"
#include "core/operations/operation.h"

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QPersistentModelIndex>

class DeviceTableModel;
class Journal;
class OperationEngine;

// The journal of an operation engine: when an operation starts, each device of its work list is
// taken down as it is (its identity, the configuration hash it holds); as each one settles, its
// line is written with the hash it holds then, its result and its reason; when the operation
// ends, the devices a stop left unreached get theirs. A key exchange writes only the devices it
// contacted (after every search most already hold their keys).
class OperationJournal final : public QObject
{
    Q_OBJECT

public:
    OperationJournal(OperationEngine &engine, const DeviceTableModel &table, Journal &journal,
                     QObject *parent = nullptr);

    static JournalTerms::Operation journalOperation(Operation operation);

private:
    struct Device
    {
        QPersistentModelIndex row;
        JournalDevice device;
        QString hashBefore;
        bool fake = false;
        bool needed = true; // the operation acts on it (an update only where it is needed)
        bool written = false;
    };

    void onStarted(Operation operation);
    void onSettled(int index, bool succeeded, const QString &failure);
    void onFinished(const OperationOutcome &outcome);
    void write(int index, JournalTerms::Result result, const QString &reason);
    QString skipReason(const Device &device) const;

    OperationEngine &m_engine;
    const DeviceTableModel &m_table;
    Journal &m_journal;
    Operation m_operation = Operation::KeyExchange;
    QString m_run;
    QList<Device> m_devices;
};

// Why a device was not sent anything, in the journal's words.
class OperationJournalTexts
{
    Q_DECLARE_TR_FUNCTIONS(OperationJournal)

public:
    static QString fake() { return tr("A fake device: nothing is sent to it."); }
    static QString noKey() { return tr("It announced no key: nothing was sent to it."); }
    static QString upToDate() { return tr("Its software needs no update."); }
    static QString notReached() { return tr("Not contacted: the run was stopped."); }
    static QString noReason() { return tr("The device failed without giving a reason."); }
};
