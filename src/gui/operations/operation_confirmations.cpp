#include "gui/operations/operation_confirmations.h"

#include "core/common/device_version.h"
#include "core/common/message_service.h"
#include "core/devices/device_table_model.h"
#include "core/operations/operation_engine.h"
#include "core/operations/operation_questions.h"

using namespace Qt::StringLiterals;
using namespace DeviceTable;

OperationConfirmations::OperationConfirmations(const DeviceTableModel &table,
                                               MessageService &messages)
    : m_table(table)
    , m_messages(messages)
{ }

int OperationConfirmations::hiddenCount(const QList<int> &rows) const
{
    if (!m_isHidden)
        return 0;
    return int(std::count_if(rows.cbegin(), rows.cend(), m_isHidden));
}

QString OperationConfirmations::hiddenNote(const QList<int> &rows) const
{
    const int hidden = hiddenCount(rows);
    if (hidden == 0)
        return {};
    return tr("%n of these devices are hidden by the filter.", nullptr, hidden);
}

bool OperationConfirmations::ask(const QString &text) const
{
    return m_messages.show(MessageService::Icon::Question, tr("Confirmation"), text,
                           {MessageService::Button::Yes, MessageService::Button::No})
            == MessageService::Button::Yes;
}

bool OperationConfirmations::hiddenRows(const WorkList &workList) const
{
    // The filter only hides rows; the operation still acts on every row of the work list, as it
    // always has, so the user is told rather than some devices being left out unseen.
    const int hidden = hiddenCount(workList.rowNumbers());
    if (hidden == 0)
        return true;
    return ask(tr("This acts on %n device(s) hidden by the filter as well.", nullptr, hidden)
               + u'\n' + tr("Continue?"));
}

bool OperationConfirmations::softwareUpdate(const WorkList &workList) const
{
    QList<int> rows;
    for (int row : workList.rowNumbers()) {
        if (OperationEngine::needsUpdate(m_table, row))
            rows.append(row);
    }
    if (rows.isEmpty())
        return true; // nothing is updated; the flow says what it has to
    QString text = tr("Install the device software %1 on %n device(s)? They restart when it is "
                      "installed.",
                      nullptr, int(rows.size()))
                           .arg(carriedSoftwareMajor)
            + u'\n' + OperationQuestions::deviceLines(m_table, rows);
    if (const QString note = hiddenNote(workList.rowNumbers()); !note.isEmpty())
        text += u"\n\n"_s + note;
    return ask(text);
}

bool OperationConfirmations::reboot(const WorkList &workList) const
{
    const QList<int> rows = workList.rowNumbers().mid(0, 1); // a reboot acts on the first row only
    if (rows.isEmpty())
        return false;
    QString text
            = tr("Reboot this device?") + u'\n' + OperationQuestions::deviceLines(m_table, rows);
    if (const QString note = hiddenNote(rows); !note.isEmpty())
        text += u"\n\n"_s + note;
    return ask(text);
}

bool OperationConfirmations::configRemoval(const WorkList &workList) const
{
    // The command line asks the same; the clicked row is in view, so no filter note.
    return OperationQuestions::confirmConfigRemoval(m_table, workList.rowNumbers().mid(0, 1),
                                                    m_messages);
}
