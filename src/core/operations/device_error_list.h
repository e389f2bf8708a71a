#pragma once

#include <QCoreApplication>
#include <QString>

// The lines of the devices that failed in the running operation, shown in its summary. A reason
// is translated as the devices' own texts are; a failure without reason names the device once.
class DeviceErrorList
{
    Q_DECLARE_TR_FUNCTIONS(DeviceErrorList)

public:
    void clear();
    // A new device is contacted: its failure may be named again.
    void startDevice() { m_lastAddingEntry = -1; }

    // "address: reason", the reason in the user's language.
    void recordError(const QString &address, const QString &reason);
    // The address alone (code 2 adds the wrong password), once per work-list entry.
    void recordFailure(const QString &address, int workListEntry, int statusCode);

    const QString &text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }

private:
    void startLine();

    QString m_text;
    int m_lastAddingEntry = -1;
};
