/*
 * Defines the vocabulary and the record with which a link describes its own condition:
 * enumerations, tables giving their texts, and a plain struct of counters, rates and flags. There
 * is no logic beyond comparison, so whoever holds the struct updates it and keeps related fields
 * in step.
 */
#pragma once

#include "foundation/json/enum_names.h"
#include "foundation/time/iso8601.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessavane {

// A new enumerator also needs a row in peerLinkLifecycleEventNames, as the table is filled by
// hand.
enum class PeerLinkLifecycleEvent {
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

// Browsing and advertising share this enumeration, so one value cannot express both at once; the
// struct has a separate flag for each.
enum class PeerLinkBrowserEngineState { idle, starting, browsing, advertising, waiting, ready, failed, cancelled };

// The values unknown and notDetermined are distinct and have distinct texts. The struct starts at
// unknown.
enum class PeerLinkLocalNetworkAccess { unknown, notDetermined, allowed, denied };

// The texts are literals, so renaming an enumerator leaves its text as it was. Being inline, the
// table is one object shared by the sources that include it.
inline constexpr auto peerLinkLifecycleEventNames = enumNames<PeerLinkLifecycleEvent>(
    {"lifecycle event"}, {{PeerLinkLifecycleEvent::advertisingRequested, "advertisingRequested"},
                          {PeerLinkLifecycleEvent::advertiserInitialized, "advertiserInitialized"},
                          {PeerLinkLifecycleEvent::advertisingActive, "advertisingActive"},
                          {PeerLinkLifecycleEvent::advertisingStopped, "advertisingStopped"},
                          {PeerLinkLifecycleEvent::localNetworkUnavailable, "localNetworkUnavailable"},
                          {PeerLinkLifecycleEvent::peerDiscovered, "peerDiscovered"},
                          {PeerLinkLifecycleEvent::invitationReceived, "invitationReceived"},
                          {PeerLinkLifecycleEvent::connectionEstablished, "connectionEstablished"},
                          {PeerLinkLifecycleEvent::connectionLost, "connectionLost"}});

inline constexpr auto peerLinkBrowserEngineStateNames =
    enumNames<PeerLinkBrowserEngineState>({"engine state"}, {{PeerLinkBrowserEngineState::idle, "idle"},
                                                             {PeerLinkBrowserEngineState::starting, "starting"},
                                                             {PeerLinkBrowserEngineState::browsing, "browsing"},
                                                             {PeerLinkBrowserEngineState::advertising, "advertising"},
                                                             {PeerLinkBrowserEngineState::waiting, "waiting"},
                                                             {PeerLinkBrowserEngineState::ready, "ready"},
                                                             {PeerLinkBrowserEngineState::failed, "failed"},
                                                             {PeerLinkBrowserEngineState::cancelled, "cancelled"}});

inline constexpr auto peerLinkLocalNetworkAccessNames = enumNames<PeerLinkLocalNetworkAccess>(
    {"local network access"}, {{PeerLinkLocalNetworkAccess::unknown, "unknown"},
                               {PeerLinkLocalNetworkAccess::notDetermined, "notDetermined"},
                               {PeerLinkLocalNetworkAccess::allowed, "allowed"},
                               {PeerLinkLocalNetworkAccess::denied, "denied"}});

// The health of the link as a session keeps it: preview counts, sizes and rates, the last still, discovery and
// local-network state, the last milestone and peer.
struct PeerLinkDiagnostics {
    double previewFPS = 0;
    double previewBytesPerSecond = 0;
    std::int64_t previewFramesGenerated = 0;
    std::int64_t previewFramesReceived = 0;
    std::int64_t previewFramesSent = 0;
    std::int64_t previewFramesDecoded = 0;
    std::int64_t previewUnreliableSends = 0;
    std::int64_t previewReliableSends = 0;
    std::int64_t previewSendFailures = 0;
    std::int64_t previewDecodeErrors = 0;
    // Empty until a time is stored, which tells "no preview yet" apart from a real moment.
    std::optional<Timestamp> lastPreviewAt;
    std::int64_t lastPreviewBytes = 0;
    std::int64_t lastPreviewWidth = 0;
    std::int64_t lastPreviewHeight = 0;
    std::string lastPreviewSendMode;
    // Zero is also the starting value, so this number alone cannot show whether a frame has been
    // seen.
    std::uint64_t lastPreviewFrameID = 0;
    // Zero here means not set yet. The first frame has to be stored directly: with a first frame
    // of 9,000 bytes, taking the smaller of 0 and 9,000 would leave the minimum at 0 for good.
    std::int64_t previewMinBytes = 0;
    std::int64_t previewMaxBytes = 0;
    // Whole bytes only: an average of 12.5 cannot be held and has to be rounded or cut.
    std::int64_t previewAverageBytes = 0;
    // One rate for each stage a frame passes through. Nothing here ties them to the counters above
    // or to previewFPS, so they have to be updated separately.
    double generatedFPS = 0;
    double sentFPS = 0;
    double receivedFPS = 0;
    double decodedFPS = 0;
    std::int64_t lastStillBytes = 0;
    std::int64_t lastStillWidth = 0;
    std::int64_t lastStillHeight = 0;
    double lastTransferMS = 0;
    // Repeats the text of PeerDiscoveryDatagram::service, and the next field wraps the same name
    // in the DNS-SD form with "_tcp". They are independent literals, so a change to one has to be
    // made in the others.
    std::string serviceType = "qvd-rcam";
    std::string discoveryService = "_qvd-rcam._tcp";
    PeerLinkBrowserEngineState engineState = PeerLinkBrowserEngineState::idle;
    PeerLinkLocalNetworkAccess localNetwork = PeerLinkLocalNetworkAccess::unknown;
    std::int64_t peersFound = 0;
    // These flags are independent of engineState, and the struct does not enforce that they agree
    // with it.
    bool isAdvertising = false;
    bool isBrowsing = false;
    bool advertisingRequested = false;
    bool advertiserInitialized = false;
    bool invitationPending = false;
    // Holds just the latest event; storing a new one replaces the one before.
    std::optional<PeerLinkLifecycleEvent> lastLifecycleEvent;
    std::optional<std::string> lastDiscoveryError;
    // The peer and its time are separate optionals, so code that sets one should set the other or
    // the pair will describe different sightings.
    std::optional<std::string> lastPeerSeen;
    std::optional<Timestamp> lastPeerSeenAt;

    // Compares every field, so one more counted frame makes two snapshots unequal. A rate that is
    // NaN makes a snapshot unequal even to its own copy.
    friend bool operator==(const PeerLinkDiagnostics&, const PeerLinkDiagnostics&) = default;
};

} // namespace tessavane
