#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Sends the DHCP server's replies from a thread of its own, on the server's socket. Sending a
// datagram is most of what a reply costs (the kernel's path to the receiver); here it runs
// beside the server's thread, which goes on reading and deciding meanwhile.
class ReplySender
{
public:
    struct Reply
    {
        QByteArray datagram;
        quint32 address = 0; // IPv4, host order
        quint16 port = 0;
    };
    // Called on the sender's thread for a reply that could not be sent.
    using Failed = std::function<void(const Reply &reply, const QString &error)>;

    // More replies than this waiting are refused: a server that cannot keep up loses them as
    // the network would, instead of growing without bound.
    static constexpr std::size_t maxWaiting = 16384;

    ReplySender(qintptr socket, Failed failed);
    // Sends what is waiting, then ends the thread.
    ~ReplySender();
    ReplySender(const ReplySender &) = delete;
    ReplySender &operator=(const ReplySender &) = delete;

    // Queues the replies, in order; returns how many were refused for lack of room.
    std::size_t send(std::vector<Reply> &replies);

private:
    void run();

    qintptr m_socket;
    Failed m_failed;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Reply> m_waiting;
    bool m_ending = false;
    std::thread m_thread;
};
