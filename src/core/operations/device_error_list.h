#pragma once

#include <QCoreApplication>
#include <QMap>
#include <QString>
#include <QStringList>

// The lines of the devices that failed in the running operation, shown in its summary in the
// order of the work list, whatever the order they failed in. A reason is translated as the
// devices' own texts are; a failure without reason names the device once.
class DeviceErrorList
{
    Q_DECLARE_TR_FUNCTIONS(DeviceErrorList)

public:
    void clear();

    // "address: reason", the reason in the user's language.
    void recordError(int workListEntry, const QString &address, const QString &reason);
    // The same for a reason that is already in the user's language.
    void recordTranslated(int workListEntry, const QString &address, const QString &reason);
    // The address alone (code 2 adds the wrong password), once per work-list entry.
    void recordFailure(int workListEntry, const QString &address, int statusCode);

    bool hasLine(int workListEntry) const { return m_lines.contains(workListEntry); }
    QStringList lines() const;
    // The lines of each work-list entry that has any, joined.
    QMap<int, QString> linesByEntry() const;
    QString linesOf(int workListEntry) const { return m_lines.value(workListEntry).join(u'\n'); }
    // The reasons of each work-list entry that has a line, in the user's language and without
    // the address (an entry that failed without a reason has none).
    QMap<int, QStringList> reasonsByEntry() const;
    QString text() const { return lines().join(u'\n'); }
    bool isEmpty() const { return m_lines.isEmpty(); }

    // The reasons of a device's lines without the address each begins with, joined by "; ";
    // empty when the lines name the device only.
    static QString reasonsOf(const QString &lines);

private:
    QMap<int, QStringList> m_lines;
    QMap<int, QStringList> m_reasons;
    QMap<int, bool> m_failureNamed;
};
