/*
 * Fills a buffer of the pairing nonce size from OpenSSL's generator, throwing on failure so that
 * unfilled bytes are never returned.
 */
#include "services/peer_link/peer_nonce.h"

#include "models/peer_link/peer_link_pairing.h"

#include <openssl/rand.h>
#include <stdexcept>

namespace tessavane::PeerNonce {

PeerLinkBytes make()
{
    PeerLinkBytes nonce(PeerLinkPairing::nonceSize);
    if (RAND_bytes(nonce.data(), static_cast<int>(nonce.size())) != 1) {
        throw std::runtime_error("peer link nonce");
    }
    return nonce;
}

} // namespace tessavane::PeerNonce
