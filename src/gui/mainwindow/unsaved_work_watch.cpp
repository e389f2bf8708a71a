#include "gui/mainwindow/unsaved_work_watch.h"

#include "core/common/message_service.h"
#include "core/devices/device_table_model.h"
#include "core/model/users_model.h"
#include "core/operations/operation_engine.h"

#include <algorithm>

using namespace DeviceTable;

UnsavedWorkWatch::UnsavedWorkWatch(const DeviceTableModel &table, const UsersModel &users,
                                   const OperationEngine &engine, std::function<bool()> busy,
                                   QObject *parent)
    : QObject(parent)
    , m_busy(std::move(busy))
{
    connect(&table, &DeviceTableModel::bulkUpdateStarted, this, [this] { m_bulkUpdate = true; });
    connect(&table, &DeviceTableModel::bulkUpdateFinished, this, [this] { m_bulkUpdate = false; });
    connect(&table, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight,
                   const QList<int> &roles) {
                onTableChanged(topLeft.column(), bottomRight.column(), roles);
            });
    const auto edited = [this] {
        m_unsaved = true;
    };
    connect(&users, &QAbstractItemModel::dataChanged, this, edited);
    connect(&users, &QAbstractItemModel::rowsInserted, this, edited);
    connect(&users, &QAbstractItemModel::rowsRemoved, this, edited);
    connect(&engine, &OperationEngine::operationFinished, this,
            [this](const OperationOutcome &outcome) {
                if (outcome.operation == Operation::ConfigUpload && outcome.succeeded())
                    m_unsaved = false;
            });
}

void UnsavedWorkWatch::onTableChanged(int firstColumn, int lastColumn, const QList<int> &roles)
{
    if (m_bulkUpdate || m_busy())
        return;
    for (int column = firstColumn; column <= lastColumn; ++column) {
        if (column == NameColumn || column == ConfigPassColumn || column == PriorityColumn
            || column == SettingsColumn) {
            m_unsaved = true;
            return;
        }
    }
    if (firstColumn == TypeColumn
        && std::any_of(roles.cbegin(), roles.cend(), [](int role) { return role >= InputsRole; }))
        m_unsaved = true;
}

bool UnsavedWorkWatch::allowsClosing(MessageService &messages) const
{
    return !m_unsaved
            || messages.show(MessageService::Icon::Question, tr("Confirmation"),
                             tr("The devices or users were edited since the configuration was "
                                "last saved or copied to the devices. Close the program and lose "
                                "the changes?"),
                             {MessageService::Button::Yes, MessageService::Button::No})
            == MessageService::Button::Yes;
}
