#pragma once

#include "services/peer_link/peer_identity.h"

#include <memory>
#include <optional>
#include <string>

struct ssl_ctx_st;
struct ssl_st;

namespace tessavane::PeerTLS {

using Context = std::shared_ptr<ssl_ctx_st>;

// TLS 1.3 only, this identity's certificate presented, no session tickets, no resumption, no early data. The phone
// side asks every desktop for its certificate and takes any, for the link to judge by its fingerprint; the desktop
// side takes only the certificate whose fingerprint it expects (`expectFingerprint`), so an impostor fails the
// handshake itself. Throws std::runtime_error when OpenSSL refuses the identity.
Context serverContext(const PeerIdentity& identity);
Context clientContext(const PeerIdentity& identity);

// The fingerprint a client connection must meet; the text must outlive the handshake.
void expectFingerprint(ssl_st* connection, const std::string* fingerprint);
// The handshake failed on the fingerprint test rather than on the network.
bool failedOnFingerprint(ssl_st* connection);
// The fingerprint of the certificate the other side presented; none before the handshake.
std::optional<std::string> peerFingerprint(ssl_st* connection);

} // namespace tessavane::PeerTLS
