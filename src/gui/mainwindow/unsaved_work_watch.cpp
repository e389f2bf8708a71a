/*
 * Keeps one flag for edits not yet saved and signals when it changes. Row edits made while nothing
 * runs, and users added, removed or changed, set it; a successful configuration upload or
 * markSaved() clears it. allowsClosing() asks the user only while it is set.
 */
#include "gui/mainwindow/unsaved_work_watch.h"

#include "core/common/message_service.h"
#include "core/devices/device_table_model.h"
#include "core/model/users_model.h"
#include "core/operations/operation_engine.h"

UnsavedWorkWatch::UnsavedWorkWatch(const DeviceTableModel &table, const UsersModel &users,
                                   const OperationEngine &engine, std::function<bool()> busy,
                                   QObject *parent)
    : QObject(parent)
    , m_busy(std::move(busy))
{
    // A row's record changes other than by a report: an edit, stored settings, or (while busy)
    // an operation's result.
    connect(&table, &DeviceTableModel::rowEdited, this, [this] {
        // Asked at every signal, because work can start or end between two edits. The function
        // must not be empty: calling an empty std::function throws.
        if (!m_busy())
            setUnsaved(true);
    });
    const auto edited = [this] {
        setUnsaved(true);
    };
    connect(&users, &QAbstractItemModel::dataChanged, this, edited);
    connect(&users, &QAbstractItemModel::rowsInserted, this, edited);
    connect(&users, &QAbstractItemModel::rowsRemoved, this, edited);
    connect(&engine, &OperationEngine::operationFinished, this,
            [this](const OperationOutcome &outcome) {
                // A failed upload, or any other operation, leaves the flag as it was.
                if (outcome.operation == Operation::ConfigUpload && outcome.succeeded())
                    setUnsaved(false);
            });
}

void UnsavedWorkWatch::setUnsaved(bool unsaved)
{
    // A run of edits sends one signal, at the first of them.
    if (unsaved == m_unsaved)
        return;
    m_unsaved = unsaved;
    Q_EMIT unsavedWorkChanged(unsaved);
}

bool UnsavedWorkWatch::allowsClosing(MessageService &messages) const
{
    // Any answer other than Yes keeps the program open.
    return !m_unsaved
            || messages.show(MessageService::Icon::Question, tr("Confirmation"),
                             tr("The devices or users were edited since the configuration was "
                                "last saved or copied to the devices. Close the program and lose "
                                "the changes?"),
                             {MessageService::Button::Yes, MessageService::Button::No})
            == MessageService::Button::Yes;
}
