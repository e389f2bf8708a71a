#pragma once

#include "core/link/device_link.h"
#include "core/wire/announcement.h"

#include <QCoreApplication>
#include <QMap>
#include <QString>
#include <QStringList>

// What one search heard but did not list: announcements that could not be read and announcement
// connections one of the link's bounds refused or cut off, by sender. A sender that was listed
// after all (it answered again, readably) is left out: only devices missing from the result count.
class SearchRefusals
{
    Q_DECLARE_TR_FUNCTIONS(SearchRefusals)

public:
    void clear();
    void noteUnreadable(const QHostAddress &sender, Announcement::Refusal reason);
    void noteRefused(const QHostAddress &sender, DeviceLink::ConnectionRefusal reason);
    void noteListed(const QHostAddress &sender);

    bool isEmpty() const { return count() == 0; }
    // How many senders were not listed because of a refusal, plus the connections that could not
    // be taken at all (no sender known).
    int count() const;
    // The senders not listed, in address order.
    QStringList unreadableFrom() const;
    QStringList refusedFrom() const;
    int untakenConnections() const { return m_untaken; }

    // For the status line: at most `shownAddresses` addresses per kind, then how many more.
    QString summary(int shownAddresses = 10) const;
    // For the log and the command line: every address.
    QString fullText() const;

private:
    QString text(int shownAddresses) const;
    QStringList addressesOf(const QMap<quint32, QString> &senders) const;

    // IPv4 address (for the order) -> sender text. Senders without IPv4 sort first.
    QMap<quint32, QString> m_unreadable;
    QMap<quint32, QString> m_refused;
    QMap<quint32, QString> m_listed;
    int m_untaken = 0;
};
