#pragma once

#include "models/peer_link/peer_link_records.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

class LocalPeerRuntime;
class ObservedFields;

// What a peer coordinator shows of the shared phone link, watched through its owner's observed fields.
struct PeerLinkFields {
    // The phone linked, whether it speaks this link's version or not.
    std::optional<std::string> peerName;
    bool isPeerConnected = false;
    // Linked to a phone whose hello named another version: it is connected all the same, but nothing is sent to it
    // or synced with it.
    bool isPeerIncompatible = false;
    // A press of the connect button shows the phones found until one is connected or the user cancels.
    bool isSearchingForPeer = false;
    std::vector<PeerLinkDiscoveredPeer> discoveredPeers;
    std::optional<std::string> inboundInvitationName;
    // The phone this computer has invited and not yet heard back from.
    std::optional<PeerLinkDiscoveredPeer> invitedPeer;
};

// The watch a peer coordinator keeps on the shared phone link: every pass mirrors the link into its owner, keeps
// discovery running while nothing is connected and invites a phone: the one the user picked from those found, or
// else one whose key this computer trusts (a name proves nothing). One invitation at a time; a pick the link could
// not invite yet stays pending for the next pass. A member of its owner, used on the link's executor.
class PeerDiscoveryMonitor {
public:
    static constexpr std::chrono::milliseconds pause{300};

    struct Owner {
        // Copies the link's and the owner's own session's state into the owner's fields; calls `mirrorLink`.
        std::function<void()> refreshPeerState;
        // `work` on the executor after `delay`, while the owner lives; its observers then hear what changed.
        std::function<void(std::chrono::milliseconds, std::function<void()>)> after;
        // Whether a trusted phone may be invited unasked at this moment.
        std::function<bool()> mayInviteTrusted;
    };

    PeerDiscoveryMonitor(LocalPeerRuntime& runtime, ObservedFields& observed, Owner owner);

    // Once: a pass now and one every pause for as long as the owner lives.
    void start();
    // The connect button, once the owner has started the link: discovery starts again when the link stopped or found
    // nothing, and the phones found are shown for the user to pick from.
    void connectPressed();
    // The user picked a phone found: it is invited, now or at a later pass, trusted or not. Once.
    void invite(const PeerLinkPeerID& peer);
    // The user gave up: the search ends, and an invitation of the user's pick is withdrawn.
    void cancelSearch();
    void attemptPendingConnect();
    // Drops a link that vanished without its event and copies the link into `link()`; a connected phone ends the
    // search.
    void mirrorLink();
    // The phone was let go of: shown as gone before the link says so.
    void forgetConnectedPeer();

    const PeerLinkFields& link() const { return m_link; }
    // The passes made so far; each has looked for a phone to invite.
    std::uint64_t passCount() const { return m_passCount; }

private:
    void pass();
    void restartDiscoveryIfIdle();

    LocalPeerRuntime& m_runtime;
    ObservedFields& m_observed;
    Owner m_owner;
    PeerLinkFields m_link;
    std::optional<PeerLinkPeerID> m_pendingPick;
    // The pick whose invitation went out, which a cancel withdraws.
    std::optional<PeerLinkPeerID> m_invitedPick;
    bool m_started = false;
    std::uint64_t m_passCount = 0;
};

} // namespace tessavane
