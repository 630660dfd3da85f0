/*
 * Listens on a loopback port and leaves its clients without an answer. connectionWaiting only
 * looks at the backlog, while firstConnectionClosed takes a connection out of it, so check for a
 * waiting one first.
 */
#include "support/silent_loopback_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace tessavane::testing {

SilentLoopbackPort::SilentLoopbackPort()
    : m_socket(::socket(AF_INET, SOCK_STREAM, 0))
{
    // The port stays zero, so bind picks a free one and getsockname writes it back into `address`.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(m_socket, 8) != 0 ||
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(m_socket);
        throw std::runtime_error("no loopback port");
    }
    m_port = ntohs(address.sin_port);
}

SilentLoopbackPort::~SilentLoopbackPort()
{
    ::close(m_socket);
}

bool SilentLoopbackPort::connectionWaiting() const
{
    pollfd listening{m_socket, POLLIN, 0};
    return ::poll(&listening, 1, 0) == 1;
}

bool SilentLoopbackPort::firstConnectionClosed() const
{
    const int connection = ::accept4(m_socket, nullptr, nullptr, SOCK_NONBLOCK);
    if (connection < 0) {
        return false;
    }
    char buffer[4096];
    ssize_t read = 0;
    while ((read = ::recv(connection, buffer, sizeof buffer, 0)) > 0) {
    }
    ::close(connection);
    // Zero means the client closed its end. With the client still connected, the non-blocking read
    // fails once the greeting is used up, which gives false.
    return read == 0;
}

} // namespace tessavane::testing
