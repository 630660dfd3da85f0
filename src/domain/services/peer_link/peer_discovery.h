#pragma once

#include "domain/models/peer_link/peer_discovery_datagram.h"
#include "domain/services/peer_link/peer_sockets.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace tessavane {

// The UDP half of the phone link: one socket and the thread that reads it. Datagrams over 1,024 bytes or that do not
// decode are dropped where they arrive.
class PeerDiscovery {
public:
    using Handler = std::function<void(const PeerDiscoveryDatagram& datagram, const PeerAddress& from)>;

    PeerDiscovery() = default;
    ~PeerDiscovery();
    PeerDiscovery(const PeerDiscovery&) = delete;
    PeerDiscovery& operator=(const PeerDiscovery&) = delete;

    // Binds and starts reading; the handler runs on the reading thread. The error when the socket cannot be had.
    std::optional<PeerSocketError> start(const std::string& bindAddress, std::uint16_t port, Handler handler);
    void stop();
    bool isRunning() const { return m_socket.isOpen(); }
    std::uint16_t port() const;

    std::optional<PeerSocketError> send(const PeerDiscoveryDatagram& datagram, const PeerAddress& to) const;

private:
    void run();

    PeerFileDescriptor m_socket;
    std::unique_ptr<PeerWakeSignal> m_wake;
    Handler m_handler;
    std::thread m_thread;
};

} // namespace tessavane
