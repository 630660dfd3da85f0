#pragma once

#include "foundation/ids/uuid.h"
#include "foundation/time/iso8601.h"
#include "models/peer_link/peer_link_enums.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

using PeerLinkBytes = std::vector<std::uint8_t>;

// A peer of the link, known by the fingerprint of its certificate: the lower-case hex SHA-256 of its DER form. Two
// devices are one peer only when they hold one key; the name a device shows never identifies it.
struct PeerLinkPeerID {
    std::string rawValue;

    const std::string& id() const { return rawValue; }

    friend bool operator==(const PeerLinkPeerID&, const PeerLinkPeerID&) = default;
};

struct PeerLinkDiscoveredPeer {
    PeerLinkPeerID id;
    // Only shown; a hello may replace it.
    std::string displayName;

    friend bool operator==(const PeerLinkDiscoveredPeer&, const PeerLinkDiscoveredPeer&) = default;
};

struct RemotePreviewFrame {
    std::uint64_t id = 0;
    PeerLinkBytes jpeg;

    friend bool operator==(const RemotePreviewFrame&, const RemotePreviewFrame&) = default;
};

// Travels with an invitation; a missing or unreadable context reads as not requiring approval.
struct PeerLinkInvitationContext {
    bool requiresApproval = false;

    friend bool operator==(const PeerLinkInvitationContext&, const PeerLinkInvitationContext&) = default;
};

// The link state a session shows; only `awaitingApproval` carries a value, the inviting peer's name.
struct PeerLinkConnectionState {
    enum class Case {
        awaitingApproval,
        idle,
        browsing,
        advertising,
        connecting,
        connected,
        ready,
        capturing,
        transferring,
        cameraPermissionRequired,
        localNetworkPermissionRequired,
        cameraUnavailable,
        disconnected,
        incompatible,
        error,
    };

    Case value = Case::idle;
    std::string peerName;

    static PeerLinkConnectionState awaitingApproval(std::string peerName)
    {
        return {Case::awaitingApproval, std::move(peerName)};
    }
    // Any case but `awaitingApproval`.
    static PeerLinkConnectionState of(Case value) { return {value, {}}; }

    bool is(Case other) const { return value == other; }

    friend bool operator==(const PeerLinkConnectionState& lhs, const PeerLinkConnectionState& rhs)
    {
        return lhs.value == rhs.value && (lhs.value != Case::awaitingApproval || lhs.peerName == rhs.peerName);
    }
};

// The case name ("awaitingApproval", "idle", ...).
std::string_view toString(PeerLinkConnectionState::Case state);

// The link's own error, thrown by the transport's sends and kept as the session's last error. Its text is its case
// name; it has no user-facing wording.
class PeerLinkError : public std::exception {
public:
    enum class Kind {
        incompatibleProtocol,
        notConnected,
        captureInFlight,
        captureCancelled,
        transferFailed,
        decodeFailed,
        oversizedImage,
        malformedMessage,
        queueFull,
        permissionDenied,
        localNetworkDenied,
        cameraUnavailable,
        disconnected,
        timedOut,
        captureFailed,
    };

    PeerLinkError(Kind kind)
        : m_kind(kind)
    {
    }

    Kind kind() const { return m_kind; }
    const char* what() const noexcept override;

    // The code that goes on the wire for it: several link errors travel as `captureFailed`, and
    // `localNetworkDenied` as `permissionDenied`.
    PeerLinkErrorCode wireCode() const;
    // A received code as the error of the same name.
    static PeerLinkError fromWireCode(PeerLinkErrorCode code);

    friend bool operator==(const PeerLinkError& lhs, const PeerLinkError& rhs) { return lhs.m_kind == rhs.m_kind; }

private:
    Kind m_kind;
};

// A received still handed on for scanning, with a file name.
struct PeerLinkScanHandoff {
    PeerLinkBytes imageData;
    std::string fileName;
    UUID captureID;
    std::string deviceName;
    Timestamp capturedAt;
    std::int64_t width = 0;
    std::int64_t height = 0;
    double transferDurationMS = 0;
    bool marqueeCropped = false;
    std::optional<std::uint64_t> geometryRevision;

    friend bool operator==(const PeerLinkScanHandoff&, const PeerLinkScanHandoff&) = default;
};

} // namespace tessavane

template <> struct std::hash<tessavane::PeerLinkPeerID> {
    std::size_t operator()(const tessavane::PeerLinkPeerID& peer) const noexcept
    {
        return std::hash<std::string>{}(peer.rawValue);
    }
};

#include <nlohmann/json.hpp>

namespace tessavane {

// {"requiresApproval":true}; none when approval is not required, so such an invitation carries no context.
std::optional<nlohmann::json> encodeInvitationContext(const PeerLinkInvitationContext& context);
// A missing context, or one that is no object holding the boolean "requiresApproval", reads as false.
PeerLinkInvitationContext decodeInvitationContext(const nlohmann::json* context);

} // namespace tessavane
