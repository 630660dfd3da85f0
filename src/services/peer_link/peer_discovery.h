#pragma once

#include "models/peer_link/peer_discovery_datagram.h"
#include "services/peer_link/peer_datagram_gate.h"
#include "services/peer_link/peer_sockets.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace tessavane {

// The UDP half of the phone link: one socket and the thread that reads it. Datagrams beyond the sending address's
// share (PeerDatagramGate), over 1,024 bytes or that do not decode are dropped where they arrive.
class PeerDiscovery {
public:
    enum class Refusal { overShare, malformed };
    using Handler = std::function<void(const PeerDiscoveryDatagram& datagram, const PeerAddress& from)>;
    // Told of each datagram dropped, on the reading thread.
    using RefusalHandler = std::function<void(const PeerAddress& from, Refusal refusal)>;

    PeerDiscovery() = default;
    ~PeerDiscovery();
    PeerDiscovery(const PeerDiscovery&) = delete;
    PeerDiscovery& operator=(const PeerDiscovery&) = delete;

    // Binds and starts reading; the handler runs on the reading thread. The error when the socket cannot be had.
    std::optional<PeerSocketError> start(const std::string& bindAddress, std::uint16_t port, Handler handler,
                                         RefusalHandler onRefused = {});
    void stop();
    bool isRunning() const { return m_socket.isOpen(); }
    std::uint16_t port() const;

    std::optional<PeerSocketError> send(const PeerDiscoveryDatagram& datagram, const PeerAddress& to) const;

private:
    void run();
    void refused(const PeerAddress& from, Refusal refusal) const;

    PeerFileDescriptor m_socket;
    std::unique_ptr<PeerWakeSignal> m_wake;
    Handler m_handler;
    RefusalHandler m_onRefused;
    // Kept across restarts, so stopping and starting discovery refills nobody's share.
    PeerDatagramGate m_gate;
    std::thread m_thread;
};

} // namespace tessavane
