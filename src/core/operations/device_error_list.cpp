#include "core/operations/device_error_list.h"

#include "core/wire/command_requests.h"
#include "core/wire/device_reason_texts.h"

using namespace Qt::StringLiterals;

void DeviceErrorList::clear()
{
    m_text.clear();
    m_lastAddingEntry = -1;
}

void DeviceErrorList::startLine()
{
    if (!m_text.isEmpty())
        m_text += u'\n';
}

void DeviceErrorList::recordError(const QString &address, const QString &reason)
{
    startLine();
    m_text += u"%1: %2"_s.arg(address, translateDeviceReason(reason));
}

void DeviceErrorList::recordFailure(const QString &address, int workListEntry, int statusCode)
{
    if (m_lastAddingEntry == workListEntry)
        return;
    startLine();
    m_text += address;
    if (statusCode == Command::legacyStatusWrongPassword)
        m_text += u", "_s + tr("invalid configuration password");
    m_lastAddingEntry = workListEntry;
}
