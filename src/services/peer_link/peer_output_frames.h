#pragma once

#include "foundation/memory/default_init_allocator.h"
#include "models/peer_link/peer_link_control.h"
#include "models/peer_link/peer_link_frame.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tessavane {

// Bytes to be written. A chunk is read from its file straight into them, so growing them zeroes nothing.
using PeerOutputBytes = std::vector<std::uint8_t, DefaultInitAllocator<std::uint8_t>>;

// The outer frames a connection writes.
namespace PeerOutputFrames {
PeerOutputBytes frame(PeerLinkChannel channel, std::span<const std::uint8_t> body);
PeerOutputBytes controlFrame(const PeerLinkControl& control, PeerLinkChannel channel);
void appendControl(PeerOutputBytes& out, const PeerLinkControl& control, PeerLinkChannel channel);
// Copied in one block: the vector's own range insert copies byte by byte under an allocator of its own.
void append(PeerOutputBytes& out, std::span<const std::uint8_t> bytes);
} // namespace PeerOutputFrames

} // namespace tessavane
