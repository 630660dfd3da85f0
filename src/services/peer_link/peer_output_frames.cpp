/*
 * Builds the outgoing bytes of peer link frames, a header followed by a body, either as a new
 * buffer or at the end of an existing one.
 */
#include "services/peer_link/peer_output_frames.h"

#include <cstring>
#include <string>

namespace tessavane::PeerOutputFrames {
namespace {

std::span<const std::uint8_t> bytesOf(const std::string& text)
{
    return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

} // namespace

PeerOutputBytes frame(PeerLinkChannel channel, std::span<const std::uint8_t> body)
{
    PeerOutputBytes out;
    out.reserve(PeerLinkFraming::headerSize + body.size());
    PeerLinkFraming::appendHeader(out, channel, body.size());
    append(out, body);
    return out;
}

PeerOutputBytes controlFrame(const PeerLinkControl& control, PeerLinkChannel channel)
{
    return frame(channel, bytesOf(control.encoded()));
}

void appendControl(PeerOutputBytes& out, const PeerLinkControl& control, PeerLinkChannel channel)
{
    // Encoded once and kept, because the header must state exactly the length of the bytes that
    // follow it.
    const auto text = control.encoded();
    PeerLinkFraming::appendHeader(out, channel, text.size());
    append(out, bytesOf(text));
}

void append(PeerOutputBytes& out, std::span<const std::uint8_t> bytes)
{
    // An empty span may hold a null pointer, which memcpy must not be given.
    if (bytes.empty()) {
        return;
    }
    const auto start = out.size();
    out.resize(start + bytes.size());
    std::memcpy(out.data() + start, bytes.data(), bytes.size());
}

} // namespace tessavane::PeerOutputFrames
