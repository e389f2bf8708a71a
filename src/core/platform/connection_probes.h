#pragma once

#include <QHash>
#include <QList>
#include <QtGlobal>

// Many TCP connection attempts at once, without an event loop: started one by one, then waited
// for together. An attempt ends answered (the connection was established, or refused, or reset
// by the host) or silent (anything else: unreachable, or no answer before it is cancelled).
// Used on one thread; the platform part holds the sockets.
class ConnectionProbes
{
public:
    struct Ended
    {
        quint32 address = 0;
        bool answered = false;
    };

    ConnectionProbes();
    ~ConnectionProbes();
    ConnectionProbes(const ConnectionProbes &) = delete;
    ConnectionProbes &operator=(const ConnectionProbes &) = delete;

    // Starts an attempt to the IPv4 address (host order) and port. An attempt that ends at once
    // (a local refusal, an unreachable network) is reported by the next wait().
    void start(quint32 address, quint16 port);
    // Waits up to timeoutMs (0: only looks) for attempts to end and returns those that did;
    // they are closed. Returns at once when some have ended already.
    QList<Ended> wait(int timeoutMs);
    // Closes an attempt that has not ended; it gets no outcome.
    void cancel(quint32 address);
    void cancelAll();
    int inFlight() const { return int(m_sockets.size()); }

private:
    QHash<quint32, int> m_sockets; // address -> descriptor
    QList<Ended> m_endedAtOnce;
};
