#pragma once

#include <filesystem>
#include <string>

namespace tessavane {

// This installation's identity on the phone link: one self-signed certificate and its private key. Peers know it
// by its fingerprint, the lower-case hex SHA-256 of the certificate's DER form.
struct PeerIdentity {
    std::string certificatePEM;
    std::string privateKeyPEM;
    std::string fingerprint;

    // The identity kept in `folder` ("identity.pem" and the key in "identity.key", readable by the owner only),
    // made and stored there the first time or when what is stored does not hold together. Throws
    // std::filesystem::filesystem_error when it cannot be stored.
    static PeerIdentity loadOrCreate(const std::filesystem::path& folder);
    // A new identity kept nowhere.
    static PeerIdentity make();
};

} // namespace tessavane
