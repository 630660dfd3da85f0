/*
 * Owns a UDP socket and a thread that waits on it, passes each datagram through the gate and then
 * the decoder, and hands the result to one of two callbacks. `start` ends an earlier run, binds,
 * and launches the thread last; `stop` wakes and joins the thread before it closes what the loop
 * uses. `send` writes to the same socket from the caller's thread.
 */
#include "services/peer_link/peer_discovery.h"

#include <array>

namespace tessavane {

PeerDiscovery::~PeerDiscovery()
{
    stop();
}

std::optional<PeerSocketError> PeerDiscovery::start(const std::string& bindAddress, std::uint16_t port, Handler handler,
                                                    RefusalHandler onRefused)
{
    stop();
    PeerSocketError error;
    m_socket = PeerSockets::bindDatagram(bindAddress, port, &error);
    if (!m_socket.isOpen()) {
        return error;
    }
    m_wake = std::make_unique<PeerWakeSignal>();
    // Both callbacks are in place before the thread exists, so the loop can read them without a
    // lock.
    m_handler = std::move(handler);
    m_onRefused = std::move(onRefused);
    m_thread = std::thread([this] { run(); });
    return std::nullopt;
}

void PeerDiscovery::stop()
{
    if (m_thread.joinable()) {
        m_wake->raise();
        // The loop uses the socket and the wake signal until it returns, so both are released only
        // after the join. A thread cannot join itself: a handler must not call `stop` or `start`.
        m_thread.join();
    }
    m_socket.reset();
    m_wake.reset();
}

std::uint16_t PeerDiscovery::port() const
{
    return m_socket.isOpen() ? PeerSockets::localPort(m_socket.get()) : 0;
}

std::optional<PeerSocketError> PeerDiscovery::send(const PeerDiscoveryDatagram& datagram, const PeerAddress& to) const
{
    if (!m_socket.isOpen()) {
        return PeerSocketError::fromErrno(EBADF);
    }
    const auto text = datagram.encoded();
    return PeerSockets::sendDatagram(m_socket.get(), to,
                                     {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

void PeerDiscovery::run()
{
    // The extra byte tells a datagram of exactly `sizeLimit` bytes, which is decoded, from a
    // longer one, which would otherwise look the same once cut to the buffer.
    std::array<std::uint8_t, PeerDiscoveryDatagram::sizeLimit + 1> buffer{};
    while (PeerSockets::waitForInput(m_socket.get(), *m_wake)) {
        while (const auto received = PeerSockets::receiveDatagram(m_socket.get(), buffer)) {
            const auto& [size, from] = *received;
            // The sender's share is checked before a byte of the datagram is read.
            if (!m_gate.admit(from.host, PeerDatagramGate::Clock::now())) {
                refused(from, Refusal::overShare);
                continue;
            }
            const auto datagram = size > PeerDiscoveryDatagram::sizeLimit
                                      ? std::nullopt
                                      : PeerDiscoveryDatagram::decode(std::span(buffer.data(), size));
            if (datagram) {
                m_handler(*datagram, from);
            } else {
                refused(from, Refusal::malformed);
            }
        }
    }
}

void PeerDiscovery::refused(const PeerAddress& from, Refusal refusal) const
{
    if (m_onRefused) {
        m_onRefused(from, refusal);
    }
}

} // namespace tessavane
