/*
 * Wraps the Linux socket calls of the peer link, for IPv4 and with non-blocking sockets.
 * bindDatagram(), listenStream() and connectStream() share openSocket(), which parses the address
 * before it creates a socket, and they return an owning descriptor, or a closed one on failure.
 * Errors come back as PeerSocketError, through an optional pointer or as the result. A thread
 * waits in waitForInput() for its socket, and another thread ends that wait through
 * PeerWakeSignal.
 */
#include "services/peer_link/peer_sockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tessavane {
namespace {

std::optional<sockaddr_in> ipv4(const std::string& host, std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
        return std::nullopt;
    }
    return address;
}

PeerAddress peerAddressOf(const sockaddr_in& address)
{
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof(text));
    return {text, ntohs(address.sin_port)};
}

// Messages overtake file chunks in the sender's queues; what the kernels already hold they cannot. A modest send
// buffer keeps a message from waiting behind megabytes of chunks, and small frames go out at once. The receive
// buffer is left to the kernel: a fixed one filled whenever the reader fell behind, and messages then waited about
// 200 ms at a time for the window to reopen.
void limitQueuedBytes(int socket)
{
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    // Linux caps the request at its system limit and doubles it for its own bookkeeping, so 524288
    // reads back as 1048576 where the limit allows it.
    const int bufferBytes = 512 * 1024;
    ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &bufferBytes, sizeof(bufferBytes));
}

void recordSocketError(PeerSocketError* error, int code)
{
    // Callers that do not want the reason pass null.
    if (error) {
        *error = PeerSocketError::fromErrno(code);
    }
}

// A non-blocking IPv4 socket of the type, with the address it is for; none (and the error) when either fails.
std::optional<std::pair<PeerFileDescriptor, sockaddr_in>> openSocket(const std::string& host, std::uint16_t port,
                                                                     int type, PeerSocketError* error)
{
    const auto address = ipv4(host, port);
    if (!address) {
        recordSocketError(error, EINVAL);
        return std::nullopt;
    }
    PeerFileDescriptor socket(::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.isOpen()) {
        recordSocketError(error, errno);
        return std::nullopt;
    }
    return std::pair{std::move(socket), *address};
}

} // namespace

PeerSocketError PeerSocketError::fromErrno(int code)
{
    return {"POSIX", code, std::strerror(code)};
}

void PeerFileDescriptor::reset()
{
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        // Forgetting the number makes a second reset() harmless; closing it twice could hit a
        // descriptor opened since under the same number.
        m_descriptor = -1;
    }
}

PeerWakeSignal::PeerWakeSignal()
    : m_descriptor(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

// Adds one to the eventfd counter. Raises add up until clear(): after three the counter is 3, and
// one read takes it back to 0. The result of the write can be ignored, since a counter too full to
// add to is readable anyway.
void PeerWakeSignal::raise()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(m_descriptor.get(), &one, sizeof(one));
}

// Until this is called the signal stays raised, and each waitForInput() on it returns false at
// once. With nothing raised the read fails without blocking.
void PeerWakeSignal::clear()
{
    std::uint64_t count = 0;
    [[maybe_unused]] const auto read = ::read(m_descriptor.get(), &count, sizeof(count));
}

namespace PeerSockets {

PeerFileDescriptor bindDatagram(const std::string& host, std::uint16_t port, PeerSocketError* error)
{
    auto opened = openSocket(host, port, SOCK_DGRAM, error);
    if (!opened) {
        return {};
    }
    auto& [socket, address] = *opened;
    // Address reuse has to be set before bind() to count for it, and without SO_BROADCAST the
    // system refuses to send to a broadcast address.
    const int on = 1;
    ::setsockopt(socket.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    ::setsockopt(socket.get(), SOL_SOCKET, SO_BROADCAST, &on, sizeof(on));
    if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        // Recorded before the return, which closes the socket and may overwrite errno.
        recordSocketError(error, errno);
        return {};
    }
    // A structured binding is not moved implicitly, and the descriptor cannot be copied, so the
    // move is spelled out.
    return std::move(socket);
}

// A full send buffer is reported as an error too: the socket does not block, and nothing is
// retried here.
std::optional<PeerSocketError> sendDatagram(int socket, const PeerAddress& to, std::span<const std::uint8_t> bytes)
{
    const auto address = ipv4(to.host, to.port);
    if (!address) {
        return PeerSocketError::fromErrno(EINVAL);
    }
    if (::sendto(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&*address),
                 sizeof(*address)) < 0) {
        return PeerSocketError::fromErrno(errno);
    }
    return std::nullopt;
}

std::optional<std::pair<std::size_t, PeerAddress>> receiveDatagram(int socket, std::span<std::uint8_t> buffer)
{
    sockaddr_in from{};
    socklen_t length = sizeof(from);
    // MSG_TRUNC makes the call return the datagram's real length. For 2000 bytes arriving in a
    // 1500-byte buffer the result is 2000, with 1500 bytes filled.
    const auto received =
        ::recvfrom(socket, buffer.data(), buffer.size(), MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &length);
    // Any receive error gives none, not just an empty queue.
    if (received < 0) {
        return std::nullopt;
    }
    return std::pair{static_cast<std::size_t>(received), peerAddressOf(from)};
}

PeerFileDescriptor listenStream(const std::string& host, std::uint16_t port, PeerSocketError* error)
{
    auto opened = openSocket(host, port, SOCK_STREAM, error);
    if (!opened) {
        return {};
    }
    auto& [socket, address] = *opened;
    const int on = 1;
    ::setsockopt(socket.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    // Accepted connections inherit the buffers, sized before the handshake that settles their window.
    limitQueuedBytes(socket.get());
    if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(socket.get(), 8) != 0) {
        recordSocketError(error, errno);
        return {};
    }
    return std::move(socket);
}

std::optional<std::pair<PeerFileDescriptor, PeerAddress>> acceptStream(int listener)
{
    sockaddr_in from{};
    socklen_t length = sizeof(from);
    // On Linux an accepted socket does not inherit the listener's non-blocking flag, so accept4()
    // sets it again.
    PeerFileDescriptor accepted(
        ::accept4(listener, reinterpret_cast<sockaddr*>(&from), &length, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!accepted.isOpen()) {
        return std::nullopt;
    }
    limitQueuedBytes(accepted.get());
    return std::pair{std::move(accepted), peerAddressOf(from)};
}

PeerFileDescriptor connectStream(const PeerAddress& to, PeerSocketError* error)
{
    auto opened = openSocket(to.host, to.port, SOCK_STREAM, error);
    if (!opened) {
        return {};
    }
    auto& [socket, address] = *opened;
    limitQueuedBytes(socket.get());
    // EINPROGRESS is the usual answer of a non-blocking connect. The caller waits until the socket
    // is writable and then asks connectionResult().
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 &&
        errno != EINPROGRESS) {
        recordSocketError(error, errno);
        return {};
    }
    return std::move(socket);
}

// Reading SO_ERROR also clears it, so the result of a failed connection should be kept rather than
// asked for twice.
std::optional<PeerSocketError> connectionResult(int socket)
{
    int code = 0;
    socklen_t length = sizeof(code);
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &code, &length) != 0) {
        // A failed query counts as a failed connection, otherwise a bad descriptor would look like
        // a link that is up.
        code = errno;
    }
    return code == 0 ? std::nullopt : std::optional(PeerSocketError::fromErrno(code));
}

bool waitForInput(int socket, const PeerWakeSignal& wake)
{
    while (true) {
        pollfd descriptors[2] = {{socket, POLLIN, 0}, {wake.descriptor(), POLLIN, 0}};
        if (::poll(descriptors, 2, -1) < 0) {
            // A signal handler interrupted the wait, which says nothing about either descriptor,
            // so it starts again.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // The wake signal wins when both are ready. A socket error or hang-up also returns true,
        // and the caller's next read finds it.
        return descriptors[1].revents == 0;
    }
}

// Tells which port the system picked after binding to 0; a result of 0 means the query failed or
// the socket has no port.
std::uint16_t localPort(int socket)
{
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return 0;
    }
    return ntohs(address.sin_port);
}

} // namespace PeerSockets

} // namespace tessavane
