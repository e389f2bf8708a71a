#include "core/discovery/search_refusals.h"

using namespace Qt::StringLiterals;

namespace {

quint32 orderKey(const QHostAddress &sender)
{
    bool isV4 = false;
    const quint32 value = sender.toIPv4Address(&isV4);
    return isV4 ? value : 0;
}

} // namespace

void SearchRefusals::clear()
{
    m_unreadable.clear();
    m_refused.clear();
    m_listed.clear();
    m_untaken = 0;
}

void SearchRefusals::noteUnreadable(const QHostAddress &sender, Announcement::Refusal)
{
    m_unreadable.insert(orderKey(sender), Announcement::senderText(sender));
}

void SearchRefusals::noteRefused(const QHostAddress &sender, DeviceLink::ConnectionRefusal reason)
{
    if (reason == DeviceLink::ConnectionRefusal::NoDescriptors || sender.isNull()) {
        ++m_untaken;
        return;
    }
    m_refused.insert(orderKey(sender), Announcement::senderText(sender));
}

void SearchRefusals::noteListed(const QHostAddress &sender)
{
    m_listed.insert(orderKey(sender), Announcement::senderText(sender));
}

QStringList SearchRefusals::addressesOf(const QMap<quint32, QString> &senders) const
{
    QStringList addresses;
    for (auto it = senders.cbegin(); it != senders.cend(); ++it) {
        if (!m_listed.contains(it.key()))
            addresses.append(it.value());
    }
    return addresses;
}

QStringList SearchRefusals::unreadableFrom() const
{
    return addressesOf(m_unreadable);
}

QStringList SearchRefusals::refusedFrom() const
{
    QStringList addresses;
    // A sender whose announcement was unreadable is told there only.
    for (const QString &address : addressesOf(m_refused)) {
        if (!m_unreadable.contains(orderKey(QHostAddress(address))))
            addresses.append(address);
    }
    return addresses;
}

int SearchRefusals::count() const
{
    return int(unreadableFrom().size() + refusedFrom().size()) + m_untaken;
}

QString SearchRefusals::summary(int shownAddresses) const
{
    return text(shownAddresses);
}

QString SearchRefusals::fullText() const
{
    return text(-1);
}

QString SearchRefusals::text(int shownAddresses) const
{
    const auto listed = [shownAddresses](const QStringList &addresses) -> QString {
        if (shownAddresses < 0 || addresses.size() <= shownAddresses)
            return addresses.join(u", "_s);
        return addresses.first(shownAddresses).join(u", "_s) + u' '
                + tr("and %n more", nullptr, int(addresses.size() - shownAddresses));
    };
    QStringList parts;
    if (const QStringList unreadable = unreadableFrom(); !unreadable.isEmpty())
        parts.append(tr("announcements that could not be read came from %n address(es): %1",
                        nullptr, int(unreadable.size()))
                             .arg(listed(unreadable)));
    if (const QStringList refused = refusedFrom(); !refused.isEmpty())
        parts.append(tr("announcement connections from %n address(es) were refused or cut off "
                        "by the program's bounds: %1",
                        nullptr, int(refused.size()))
                             .arg(listed(refused)));
    if (m_untaken > 0)
        parts.append(tr("%n announcement connection(s) could not be taken: the program had no "
                        "file descriptors left",
                        nullptr, m_untaken));
    if (parts.isEmpty())
        return {};
    return tr("The search did not list every device that answered: %1.").arg(parts.join(u"; "_s));
}
