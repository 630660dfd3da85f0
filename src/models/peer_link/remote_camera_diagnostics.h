/*
 * Holds a snapshot of how a remote camera link is doing, with the enums it uses and the tables
 * that give their names. The record is passive: it computes no rate, checks no value and has no
 * lock, so whoever updates it must keep related fields in step and guard it when threads share it.
 */
#pragma once

#include "foundation/json/enum_names.h"
#include "foundation/time/iso8601.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessavane {

enum class RemoteCameraLifecycleEvent {
    advertisingRequested,
    advertiserInitialized,
    advertisingActive,
    advertisingStopped,
    localNetworkUnavailable,
    peerDiscovered,
    invitationReceived,
    connectionEstablished,
    connectionLost,
};

enum class RemoteCameraBrowserEngineState { idle, starting, browsing, advertising, waiting, ready, failed, cancelled };

// `unknown`, the record's starting value, is kept apart from `notDetermined`, so the two should
// not be merged when shown or compared.
enum class RemoteCameraLocalNetworkAccess { unknown, notDetermined, allowed, denied };

// Pairs each enumerator with its text. The enum does not feed the table, so a new event needs a
// row here as well.
inline constexpr auto remoteCameraLifecycleEventNames = enumNames<RemoteCameraLifecycleEvent>(
    {"lifecycle event"}, {{RemoteCameraLifecycleEvent::advertisingRequested, "advertisingRequested"},
                          {RemoteCameraLifecycleEvent::advertiserInitialized, "advertiserInitialized"},
                          {RemoteCameraLifecycleEvent::advertisingActive, "advertisingActive"},
                          {RemoteCameraLifecycleEvent::advertisingStopped, "advertisingStopped"},
                          {RemoteCameraLifecycleEvent::localNetworkUnavailable, "localNetworkUnavailable"},
                          {RemoteCameraLifecycleEvent::peerDiscovered, "peerDiscovered"},
                          {RemoteCameraLifecycleEvent::invitationReceived, "invitationReceived"},
                          {RemoteCameraLifecycleEvent::connectionEstablished, "connectionEstablished"},
                          {RemoteCameraLifecycleEvent::connectionLost, "connectionLost"}});

inline constexpr auto remoteCameraBrowserEngineStateNames = enumNames<RemoteCameraBrowserEngineState>(
    {"engine state"}, {{RemoteCameraBrowserEngineState::idle, "idle"},
                       {RemoteCameraBrowserEngineState::starting, "starting"},
                       {RemoteCameraBrowserEngineState::browsing, "browsing"},
                       {RemoteCameraBrowserEngineState::advertising, "advertising"},
                       {RemoteCameraBrowserEngineState::waiting, "waiting"},
                       {RemoteCameraBrowserEngineState::ready, "ready"},
                       {RemoteCameraBrowserEngineState::failed, "failed"},
                       {RemoteCameraBrowserEngineState::cancelled, "cancelled"}});

inline constexpr auto remoteCameraLocalNetworkAccessNames = enumNames<RemoteCameraLocalNetworkAccess>(
    {"local network access"}, {{RemoteCameraLocalNetworkAccess::unknown, "unknown"},
                               {RemoteCameraLocalNetworkAccess::notDetermined, "notDetermined"},
                               {RemoteCameraLocalNetworkAccess::allowed, "allowed"},
                               {RemoteCameraLocalNetworkAccess::denied, "denied"}});

// The health of the link as a session keeps it: preview counts, sizes and rates, the last still, discovery and
// local-network state, the last milestone and peer.
struct RemoteCameraDiagnostics {
    double previewFPS = 0;
    double previewBytesPerSecond = 0;
    // Independent running counts, one per stage. They are signed, so a difference such as received
    // minus decoded cannot wrap to a huge number when it dips below zero.
    std::int64_t previewFramesGenerated = 0;
    std::int64_t previewFramesReceived = 0;
    std::int64_t previewFramesSent = 0;
    std::int64_t previewFramesDecoded = 0;
    std::int64_t previewUnreliableSends = 0;
    std::int64_t previewReliableSends = 0;
    std::int64_t previewSendFailures = 0;
    std::int64_t previewDecodeErrors = 0;
    // Tells "no preview yet" from a real one; the sizes below start at 0 and cannot say so by
    // themselves.
    std::optional<Timestamp> lastPreviewAt;
    std::int64_t lastPreviewBytes = 0;
    std::int64_t lastPreviewWidth = 0;
    std::int64_t lastPreviewHeight = 0;
    std::string lastPreviewSendMode;
    // A starting value of 0 cannot be mistaken for a received frame, since
    // `RemotePreviewFrameCodec::decode` refuses id 0.
    std::uint64_t lastPreviewFrameID = 0;
    // Starts at 0, so the first sample has to be assigned: taking the smaller of 0 and 40,000
    // would leave it at 0 for good.
    std::int64_t previewMinBytes = 0;
    std::int64_t previewMaxBytes = 0;
    // A whole number, so an average of 1,000.5 bytes loses its fraction when stored.
    std::int64_t previewAverageBytes = 0;
    double generatedFPS = 0;
    double sentFPS = 0;
    double receivedFPS = 0;
    double decodedFPS = 0;
    std::int64_t lastStillBytes = 0;
    std::int64_t lastStillWidth = 0;
    std::int64_t lastStillHeight = 0;
    double lastTransferMS = 0;
    // The same service name in two spellings, the second in the DNS-SD form with underscores and
    // protocol. Neither is derived from the other, so change them together.
    std::string serviceType = "qvd-rcam";
    std::string bonjourService = "_qvd-rcam._tcp";
    RemoteCameraBrowserEngineState engineState = RemoteCameraBrowserEngineState::idle;
    RemoteCameraLocalNetworkAccess localNetwork = RemoteCameraLocalNetworkAccess::unknown;
    std::int64_t peersFound = 0;
    // Stored apart from `engineState`, not derived from it: setting the state to `advertising`
    // leaves this flag as it was.
    bool isAdvertising = false;
    bool isBrowsing = false;
    bool advertisingRequested = false;
    bool advertiserInitialized = false;
    bool invitationPending = false;
    // Holds one event, so a newer one replaces it; empty until the first is recorded.
    std::optional<RemoteCameraLifecycleEvent> lastLifecycleEvent;
    std::optional<std::string> lastDiscoveryError;
    // Two optionals that belong together but are not tied: set both at once, or the time may
    // describe an earlier peer.
    std::optional<std::string> lastPeerSeen;
    std::optional<Timestamp> lastPeerSeenAt;

    // Compares every field, counters and times included, so a single further frame makes two
    // snapshots differ. A rate that is NaN, as from 0.0 / 0.0, makes a record unequal even to its
    // own copy.
    friend bool operator==(const RemoteCameraDiagnostics&, const RemoteCameraDiagnostics&) = default;
};

} // namespace tessavane
