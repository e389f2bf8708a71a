#include "core/operations/device_error_list.h"

#include "core/wire/command_requests.h"
#include "core/wire/device_reason_texts.h"

#include <QHostAddress>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

void DeviceErrorList::clear()
{
    m_lines.clear();
    m_reasons.clear();
    m_failureNamed.clear();
}

void DeviceErrorList::recordError(int workListEntry, const QString &address, const QString &reason)
{
    const QString translated = translateDeviceReason(reason);
    m_lines[workListEntry].append(u"%1: %2"_s.arg(address, translated));
    m_reasons[workListEntry].append(translated);
}

void DeviceErrorList::recordTranslated(int workListEntry, const QString &address,
                                       const QString &reason)
{
    m_lines[workListEntry].append(u"%1: %2"_s.arg(address, reason));
    m_reasons[workListEntry].append(reason);
}

void DeviceErrorList::recordFailure(int workListEntry, const QString &address, int statusCode)
{
    if (m_failureNamed.value(workListEntry))
        return;
    QString line = address;
    QStringList &reasons = m_reasons[workListEntry];
    if (statusCode == Command::legacyStatusWrongPassword) {
        line += u", "_s + tr("invalid configuration password");
        reasons.append(tr("invalid configuration password"));
    }
    m_lines[workListEntry].append(line);
    m_failureNamed.insert(workListEntry, true);
}

QStringList DeviceErrorList::lines() const
{
    QStringList all;
    for (const QStringList &entry : m_lines)
        all.append(entry);
    return all;
}

QMap<int, QString> DeviceErrorList::linesByEntry() const
{
    QMap<int, QString> byEntry;
    for (auto entry = m_lines.cbegin(); entry != m_lines.cend(); ++entry)
        byEntry.insert(entry.key(), entry.value().join(u'\n'));
    return byEntry;
}

QMap<int, QStringList> DeviceErrorList::reasonsByEntry() const
{
    return m_reasons;
}

QString DeviceErrorList::reasonsOf(const QString &lines)
{
    QStringList reasons;
    for (const QString &line : lines.split(u'\n', Qt::SkipEmptyParts)) {
        // "address: reason", "address, reason" or the address alone.
        const qsizetype end = line.indexOf(QRegularExpression(u"[:, ]"_s));
        const QString first = end < 0 ? line : line.left(end);
        if (QHostAddress(first).isNull()) {
            reasons.append(line.trimmed());
            continue;
        }
        const QString reason = line.mid(first.size() + 1).trimmed();
        if (!reason.isEmpty())
            reasons.append(reason);
    }
    return reasons.join(u"; "_s);
}
