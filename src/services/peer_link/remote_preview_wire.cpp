/*
 * Holds the newest preview datagram until the connection's writer asks for it. submit() fills the
 * one waiting slot, takeForSending() empties it and sets m_busy, and finishSending() clears
 * m_busy, so each datagram taken must be followed by finishSending() or no later one is handed
 * out. One mutex guards the slot, both flags and the drop count.
 */
#include "services/peer_link/remote_preview_wire.h"

#include "services/peer_link/peer_link_traces.h"

#include <string>

namespace tessavane {

const char* RemotePreviewWire::modeName(std::size_t payloadBytes)
{
    // The limit itself still counts as unreliable: 10240 bytes give "unreliable", 10241 give
    // "reliable".
    return payloadBytes <= unreliableLimit ? "unreliable" : "reliable";
}

void RemotePreviewWire::arm()
{
    std::lock_guard lock(m_mutex);
    m_accept = true;
}

void RemotePreviewWire::disarm()
{
    std::lock_guard lock(m_mutex);
    m_accept = false;
    // m_busy stays as it is: a datagram already taken still ends through finishSending().
    m_latest.reset();
}

void RemotePreviewWire::dropPending()
{
    std::lock_guard lock(m_mutex);
    if (m_latest) {
        ++m_dropped;
        m_latest.reset();
    }
}

void RemotePreviewWire::submit(Datagram datagram)
{
    std::lock_guard lock(m_mutex);
    if (!m_accept) {
        return;
    }
    if (m_latest) {
        ++m_dropped;
    }
    m_latest = std::move(datagram);
}

std::optional<RemotePreviewWire::Datagram> RemotePreviewWire::takeForSending()
{
    std::lock_guard lock(m_mutex);
    if (m_busy || !m_accept || !m_latest) {
        return std::nullopt;
    }
    m_busy = true;
    auto taken = std::move(m_latest);
    // A moved-from optional still holds a value, so without the reset an emptied datagram would
    // look like a waiting one.
    m_latest.reset();
    return taken;
}

void RemotePreviewWire::finishSending(const Datagram& datagram, bool sent, std::int64_t connectedPeers)
{
    {
        // The lock ends before the traces are written, so submit() need not wait for them.
        std::lock_guard lock(m_mutex);
        m_busy = false;
    }
    const auto mode = modeName(datagram.payload.size());
    const auto detail = [&](const char* result) {
        return "connectedPeers=" + std::to_string(connectedPeers) +
               " bytes=" + std::to_string(datagram.payload.size()) + " mode=" + mode + " sendResult=" + result;
    };
    if (sent) {
        PeerLinkTrace::once("firstFrameSent");
        PeerLinkPreviewTrace::stage("previewSent", datagram.frameID, detail("success"));
    } else if (connectedPeers == 0) {
        PeerLinkPreviewTrace::stage("previewSendResult", datagram.frameID, detail("noPeers"));
    } else {
        PeerLinkTrace::event("previewSendFailed");
        PeerLinkPreviewTrace::stage("previewSendResult", datagram.frameID, detail("error"));
    }
}

std::int64_t RemotePreviewWire::dropped() const
{
    std::lock_guard lock(m_mutex);
    return m_dropped;
}

} // namespace tessavane
