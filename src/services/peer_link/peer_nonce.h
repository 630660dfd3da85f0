#pragma once

#include "models/peer_link/peer_link_records.h"

namespace tessavane::PeerNonce {

// 32 bytes from the system's secure random source.
PeerLinkBytes make();

} // namespace tessavane::PeerNonce
