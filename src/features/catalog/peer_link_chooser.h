#pragma once

#include "models/peer_link/peer_link_records.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tessavane {

// What the phone chooser reads and answers: whether a search for phones runs, the phones found, the one invited,
// whether one is connected, and the user's pick and cancel; observers hear of every change. Each phone coordinator
// on the shared link gives one.
class PeerLinkChooser {
public:
    virtual ~PeerLinkChooser() = default;

    virtual bool isSearching() const = 0;
    virtual bool isPeerConnected() const = 0;
    virtual std::vector<PeerLinkDiscoveredPeer> discoveredPeers() const = 0;
    virtual std::optional<PeerLinkDiscoveredPeer> invitedPeer() const = 0;
    virtual void invite(const PeerLinkPeerID& peer) = 0;
    virtual void cancel() = 0;
    virtual int addObserver(std::function<void()> observer) = 0;
    virtual void removeObserver(int token) = 0;
};

// The chooser of a coordinator that mirrors the link's search under the usual names.
template <typename Coordinator> class CoordinatorLinkChooser final : public PeerLinkChooser {
public:
    explicit CoordinatorLinkChooser(std::shared_ptr<Coordinator> coordinator)
        : m_coordinator(std::move(coordinator))
    {
    }

    bool isSearching() const override { return m_coordinator->isSearchingForPeer(); }
    bool isPeerConnected() const override { return m_coordinator->isPeerConnected(); }
    std::vector<PeerLinkDiscoveredPeer> discoveredPeers() const override { return m_coordinator->discoveredPeers(); }
    std::optional<PeerLinkDiscoveredPeer> invitedPeer() const override { return m_coordinator->invitedPeer(); }
    void invite(const PeerLinkPeerID& peer) override { m_coordinator->invitePeer(peer); }
    void cancel() override { m_coordinator->cancelPeerSearch(); }
    int addObserver(std::function<void()> observer) override { return m_coordinator->addObserver(std::move(observer)); }
    void removeObserver(int token) override { m_coordinator->removeObserver(token); }

private:
    std::shared_ptr<Coordinator> m_coordinator;
};

template <typename Coordinator> std::shared_ptr<PeerLinkChooser> linkChooserOf(std::shared_ptr<Coordinator> coordinator)
{
    return std::make_shared<CoordinatorLinkChooser<Coordinator>>(std::move(coordinator));
}

} // namespace tessavane
