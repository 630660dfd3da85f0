#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tessavane {

// The stable code of a collection sync failure: sent to the peer, written into failure lines, shown to the user.
enum class LocalCollectionSyncFailureCode {
    peerUnavailable,
    peerNotTrusted,
    incompatibleProtocol,
    transferInterrupted,
    checksumMismatch,
    malformedMessage,
    reconciliationFailed,
    insufficientStorage,
    cancelled,
    personalDataPurgeIsolated,
    unknown,
};

// The case name.
std::string_view toString(LocalCollectionSyncFailureCode code);
// The "collection_sync." localization key of the message shown for the failure.
std::string_view userMessageKey(LocalCollectionSyncFailureCode code);

// The error thrown and reported by the collection sync.
class LocalCollectionSyncError : public std::runtime_error {
public:
    enum class Kind {
        // Carries the protocol version the peer spoke; 0 when rebuilt from a wire code.
        incompatibleProtocol,
        notConnected,
        untrustedPeer,
        checksumMismatch,
        transferInterrupted,
        malformedMessage,
        reconciliationFailed,
        insufficientStorage,
        cancelled,
        personalDataPurgeIsolated,
        unknown,
    };

    explicit LocalCollectionSyncError(Kind kind, std::int64_t peerProtocolVersion = 0);

    Kind kind() const { return m_kind; }
    std::int64_t peerProtocolVersion() const { return m_peerProtocolVersion; }
    LocalCollectionSyncFailureCode failureCode() const;

    // The error a peer's failure code names: exact, case-sensitive; anything else is unknown.
    static LocalCollectionSyncError fromWire(std::string_view code);

    // The case and, for an incompatible protocol, the version.
    friend bool operator==(const LocalCollectionSyncError& a, const LocalCollectionSyncError& b)
    {
        return a.m_kind == b.m_kind &&
               (a.m_kind != Kind::incompatibleProtocol || a.m_peerProtocolVersion == b.m_peerProtocolVersion);
    }

private:
    Kind m_kind;
    std::int64_t m_peerProtocolVersion;
};

} // namespace tessavane
