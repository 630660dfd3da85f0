#pragma once

#include "models/peer_link/peer_link_records.h"

#include <cstdint>
#include <mutex>
#include <optional>

namespace tessavane {

// The phone's live preview sent latest-frame-wins: at most one datagram waits and one is in flight; a newer frame
// replaces the waiting one, which is counted as dropped. Safe from any thread.
class RemotePreviewWire {
public:
    struct Datagram {
        std::uint64_t frameID = 0;
        // "QVDP", the frame id, the JPEG.
        PeerLinkBytes payload;
    };

    void arm();
    // Submitted datagrams are ignored and the waiting one is discarded uncounted.
    void disarm();
    // Discards and counts the waiting datagram.
    void dropPending();
    void submit(Datagram datagram);

    // For the connection's writer: the waiting datagram, now in flight; none while one is in flight.
    std::optional<Datagram> takeForSending();
    // The datagram in flight went out, or failed.
    void finishSending(const Datagram& datagram, bool sent, std::int64_t connectedPeers);

    std::int64_t dropped() const;

    // Datagrams of at most this size count as unreliable sends, larger ones as reliable.
    static constexpr std::size_t unreliableLimit = 10'240;
    static const char* modeName(std::size_t payloadBytes);

private:
    mutable std::mutex m_mutex;
    std::optional<Datagram> m_latest;
    bool m_busy = false;
    bool m_accept = true;
    std::int64_t m_dropped = 0;
};

} // namespace tessavane
