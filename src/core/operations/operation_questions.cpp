#include "core/operations/operation_questions.h"

#include "core/common/message_service.h"
#include "core/devices/device_table_model.h"

using namespace Qt::StringLiterals;
using namespace DeviceTable;

QString OperationQuestions::deviceLines(const DeviceTableModel &table, const QList<int> &rows)
{
    constexpr int shown = 10;
    QStringList lines;
    for (int row : rows.mid(0, shown))
        lines.append(table.deviceText(row));
    if (rows.size() > shown)
        lines.append(tr("and %n more", nullptr, int(rows.size() - shown)));
    return lines.join(u'\n');
}

bool OperationQuestions::confirmConfigRemoval(const DeviceTableModel &table, const QList<int> &rows,
                                              MessageService &messages)
{
    if (rows.isEmpty())
        return false;
    const QString question = rows.size() == 1
            ? tr("Remove the configuration of this device?")
            : tr("Remove the configuration of these %n devices?", nullptr, int(rows.size()));
    const QString text = question + u'\n' + deviceLines(table, rows);
    return messages.show(MessageService::Icon::Question, tr("Confirmation"), text,
                         {MessageService::Button::Yes, MessageService::Button::No})
            == MessageService::Button::Yes;
}
