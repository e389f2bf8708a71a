#include "core/dhcp/reply_sender.h"

#include "core/platform/datagram_send.h"

ReplySender::ReplySender(qintptr socket, Failed failed)
    : m_socket(socket)
    , m_failed(std::move(failed))
    , m_thread([this] { run(); })
{ }

ReplySender::~ReplySender()
{
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

std::size_t ReplySender::send(std::vector<Reply> &replies)
{
    std::size_t refused = 0;
    {
        const std::lock_guard lock(m_mutex);
        for (Reply &reply : replies) {
            if (m_waiting.size() >= maxWaiting) {
                ++refused;
                continue;
            }
            m_waiting.push_back(std::move(reply));
        }
    }
    replies.clear();
    m_wake.notify_one();
    return refused;
}

void ReplySender::run()
{
    std::vector<Reply> sending;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_ending || !m_waiting.empty(); });
            if (m_waiting.empty())
                return; // ending, and everything sent
            sending.swap(m_waiting);
        }
        for (const Reply &reply : sending) {
            const QString error
                    = sendDatagramOn(m_socket, reply.datagram, reply.address, reply.port);
            if (!error.isEmpty() && m_failed)
                m_failed(reply, error);
        }
        sending.clear();
    }
}
