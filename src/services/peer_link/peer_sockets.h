#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace tessavane {

// A failed socket call: its errno with the system's words for it.
struct PeerSocketError {
    std::string domain = "POSIX";
    int code = 0;
    std::string description;

    static PeerSocketError fromErrno(int code);
};

// One open descriptor, closed when dropped.
class PeerFileDescriptor {
public:
    PeerFileDescriptor() = default;
    explicit PeerFileDescriptor(int descriptor)
        : m_descriptor(descriptor)
    {
    }
    ~PeerFileDescriptor() { reset(); }
    PeerFileDescriptor(PeerFileDescriptor&& other) noexcept
        : m_descriptor(std::exchange(other.m_descriptor, -1))
    {
    }
    PeerFileDescriptor& operator=(PeerFileDescriptor&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_descriptor = std::exchange(other.m_descriptor, -1);
        }
        return *this;
    }

    int get() const { return m_descriptor; }
    bool isOpen() const { return m_descriptor >= 0; }
    void reset();

private:
    int m_descriptor = -1;
};

// Wakes a thread waiting in poll() from another thread.
class PeerWakeSignal {
public:
    PeerWakeSignal();
    int descriptor() const { return m_descriptor.get(); }
    void raise();
    void clear();

private:
    PeerFileDescriptor m_descriptor;
};

struct PeerAddress {
    std::string host;
    std::uint16_t port = 0;

    friend bool operator==(const PeerAddress&, const PeerAddress&) = default;
};

namespace PeerSockets {

// A UDP socket bound to the IPv4 address and port (0 picks one), able to broadcast. Non-blocking.
PeerFileDescriptor bindDatagram(const std::string& address, std::uint16_t port, PeerSocketError* error);
// Sends one datagram; the error when the system refuses it.
std::optional<PeerSocketError> sendDatagram(int socket, const PeerAddress& to, std::span<const std::uint8_t> bytes);
// One waiting datagram into `buffer`; none when nothing waits. The size may exceed the buffer when it was cut.
std::optional<std::pair<std::size_t, PeerAddress>> receiveDatagram(int socket, std::span<std::uint8_t> buffer);

// A listening TCP socket on the IPv4 address and port (0 picks one). Non-blocking.
PeerFileDescriptor listenStream(const std::string& address, std::uint16_t port, PeerSocketError* error);
// An accepted connection, non-blocking; none when nobody waits.
std::optional<std::pair<PeerFileDescriptor, PeerAddress>> acceptStream(int listener);
// Starts a non-blocking connection; completion shows as the socket becoming writable.
PeerFileDescriptor connectStream(const PeerAddress& to, PeerSocketError* error);
// The result of a non-blocking connection that became writable; none when it is up.
std::optional<PeerSocketError> connectionResult(int socket);

std::uint16_t localPort(int socket);

// Waits until the socket has input (true) or the wake signal is raised or polling fails (false).
bool waitForInput(int socket, const PeerWakeSignal& wake);

} // namespace PeerSockets

} // namespace tessavane
