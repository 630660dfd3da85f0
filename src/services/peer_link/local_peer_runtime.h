#pragma once

#include "models/peer_link/peer_link_enums.h"
#include "services/peer_link/peer_link_session.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace tessavane {

class CatalogPeerEventHandling;
class LocalCollectionPeerEventHandling;
class PeerLinkCaptureProvider;
class PeerLinkTransport;
class PeerLinkTrustedPeersStore;

// The one owner of the phone link in a process: the first feature to acquire it makes and starts the session,
// later ones join it, and the features' peer sessions are bound to it as its handlers. Nothing releases it until
// the runtime stops. Used on the session's executor.
class LocalPeerRuntime {
public:
    enum class Client { camera, catalog, collection };

    // How a session made here gets its link: the transport and local-network probe of this installation.
    struct Defaults {
        SerialExecutor& executor;
        TimerSource& timers;
        std::function<std::unique_ptr<PeerLinkTransport>(const std::string& displayName)> makeTransport;
        std::function<std::unique_ptr<PeerLinkLocalNetworkMonitor>()> makeMonitor;
    };

    struct Acquisition {
        Client client = Client::catalog;
        // What a session made by this acquisition is made of; later acquisitions leave the session as it is.
        PeerLinkRole role = PeerLinkRole::desktop;
        std::string displayName;
        // None: this installation's own transport.
        std::unique_ptr<PeerLinkTransport> transport;
        PeerLinkCaptureProvider* captureProvider = nullptr;
        std::unique_ptr<PeerLinkTrustedPeersStore> trustedPeers;
        // The working folder of the client's peer session; without one no peer session is made.
        std::optional<std::filesystem::path> directory;
        // Makes the client's peer session once, bound to the session (the catalog transfer or collection sync).
        std::function<std::shared_ptr<CatalogPeerEventHandling>(PeerLinkSession&, const std::filesystem::path&)>
            makeCatalogSession;
        std::function<std::shared_ptr<LocalCollectionPeerEventHandling>(PeerLinkSession&, const std::filesystem::path&)>
            makeCollectionSession;
        bool startsTransport = true;
    };

    explicit LocalPeerRuntime(Defaults defaults);
    ~LocalPeerRuntime();
    LocalPeerRuntime(const LocalPeerRuntime&) = delete;
    LocalPeerRuntime& operator=(const LocalPeerRuntime&) = delete;

    PeerLinkSession& acquire(Acquisition acquisition);

    PeerLinkSession* session() const { return m_session.get(); }
    const std::shared_ptr<CatalogPeerEventHandling>& catalogSession() const { return m_catalogSession; }
    const std::shared_ptr<LocalCollectionPeerEventHandling>& collectionSession() const { return m_collectionSession; }
    const std::set<Client>& clients() const { return m_clients; }

    // Unbinds and drops the catalog peer session, before what it reaches goes.
    void releaseCatalogSession();
    // Ends the session and its link, for shutting down.
    void stop();

private:
    Defaults m_defaults;
    std::set<Client> m_clients;
    std::unique_ptr<PeerLinkSession> m_session;
    std::shared_ptr<CatalogPeerEventHandling> m_catalogSession;
    std::shared_ptr<LocalCollectionPeerEventHandling> m_collectionSession;
};

} // namespace tessavane
