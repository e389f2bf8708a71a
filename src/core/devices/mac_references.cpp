/*
 * Replaces one MAC address by another in whichever settings type a row holds and counts the
 * changes. std::visit picks the Replacer overload for the type held, and that overload passes its
 * single MAC fields to one() and its lists to inList(). Texts are compared exactly, including
 * case.
 */
#include "core/devices/mac_references.h"

namespace {

class Replacer
{
public:
    Replacer(const QString &from, const QString &to)
        : m_from(from)
        , m_to(to)
    { }

    void inList(QStringList &macs)
    {
        for (QString &mac : macs)
            one(mac);
        // A list that named both devices names the new one once.
        if (macs.count(m_to) > 1) {
            // Replacing A by C turns A, B, C into C, B, C and then into C, B. Going from the back
            // keeps the indexes still to be visited valid after a removal.
            const qsizetype first = macs.indexOf(m_to);
            for (qsizetype i = macs.size() - 1; i > first; --i) {
                if (macs.at(i) == m_to)
                    macs.removeAt(i);
            }
        }
    }
    void one(QString &mac)
    {
        if (mac == m_from) {
            mac = m_to;
            ++m_changed;
        }
    }

    // std::visit needs an overload for every type of the variant, even one without references;
    // otherwise the call does not compile.
    void operator()(std::monostate) { }
    void operator()(AmplifierSettings &) { }
    void operator()(ModuleSettings &module)
    {
        for (ConfAlarmInput &input : module.inputs) {
            inList(input.settings.boosters);
            one(input.settings.relayCallpointMac);
        }
        inList(module.microphoneDevices);
        inList(module.alertDevices);
        for (OutpostRemoteData &notification : module.remoteNotifications)
            one(notification.targetMac);
        one(module.expanderTarget);
        for (ConfIssIntegrationData &reaction : module.iss.reactions)
            inList(reaction.zones);
    }
    void operator()(CallpointDevice &callpoint)
    {
        inList(callpoint.consoleQueue);
        one(callpoint.controlDevice);
    }
    void operator()(AssistDevice &assist) { inList(assist.consoleQueue); }
    void operator()(SentinelDevice &sentinel) { one(sentinel.controlDevice); }
    void operator()(CivdefSettings &civdef)
    {
        inList(civdef.launchDevices);
        inList(civdef.microphoneDevices);
        inList(civdef.alertDevices);
    }

    int changed() const { return m_changed; }

private:
    // Held by reference: neither string may be a field of the settings being changed, or an
    // assignment would alter the search itself.
    const QString &m_from;
    const QString &m_to;
    int m_changed = 0;
};

} // namespace

int replaceMacReferences(RowSettings &settings, const QString &from, const QString &to)
{
    // An empty MAC would match every unset field and fill it with the new one.
    if (from.isEmpty() || from == to)
        return 0;
    Replacer replacer(from, to);
    std::visit(replacer, settings);
    return replacer.changed();
}
