/*
 * Sends one datagram with sendto(), repeating the call after an interruption and once more after
 * waiting for a full buffer. The socket is only borrowed and is not closed here.
 */
#include "core/platform/datagram_send.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace {

// How long a full send buffer is waited for before the datagram is given up.
constexpr int sendBufferWaitMs = 100;

} // namespace

QString sendDatagramOn(qintptr socket, const QByteArray &datagram, quint32 address, quint16 port)
{
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    target.sin_addr.s_addr = htonl(address);
    const int descriptor = int(socket);
    bool waited = false;
    for (;;) {
        const ssize_t sent = ::sendto(descriptor, datagram.constData(), size_t(datagram.size()), 0,
                                      reinterpret_cast<const sockaddr *>(&target), sizeof target);
        if (sent >= 0)
            return {};
        const int error = errno;
        if (error == EINTR)
            continue;
        // waited allows a single pause of at most 100 ms. Whatever poll() returns, sendto() is
        // tried again, and a buffer that is still full then ends in the error text below.
        if ((error == EAGAIN || error == EWOULDBLOCK || error == ENOBUFS) && !waited) {
            waited = true;
            pollfd writable{descriptor, POLLOUT, 0};
            ::poll(&writable, 1, sendBufferWaitMs);
            continue;
        }
        return QString::fromLocal8Bit(std::strerror(error));
    }
}
