/*
 * Holds the single phone link session and hands it to the features that ask for it. The first
 * acquire builds the session, binds the asking client's handler and only then starts the
 * transport; later calls reuse the session and at most add a missing handler.
 */
#include "services/peer_link/local_peer_runtime.h"

#include "services/peer_link/catalog_peer_event_handling.h"
#include "services/peer_link/local_collection_peer_event_handling.h"
#include "services/peer_link/peer_link_transport.h"
#include "services/peer_link/peer_link_trusted_peers_store.h"

namespace tessavane {

LocalPeerRuntime::LocalPeerRuntime(Defaults defaults)
    : m_defaults(std::move(defaults))
{
}

// Ends the link before the members go. The handlers are declared after the session, so the runtime
// lets go of them first.
LocalPeerRuntime::~LocalPeerRuntime()
{
    stop();
}

PeerLinkSession& LocalPeerRuntime::acquire(Acquisition acquisition)
{
    m_clients.insert(acquisition.client);
    bool created = false;
    if (!m_session) {
        std::unique_ptr<PeerLinkLocalNetworkMonitor> monitor;
        // A transport brought by the caller gets no network monitor; one is made only along with
        // the installation's own transport.
        auto transport = std::move(acquisition.transport);
        if (!transport) {
            transport = m_defaults.makeTransport(acquisition.displayName);
            if (m_defaults.makeMonitor) {
                monitor = m_defaults.makeMonitor();
            }
        }
        m_session = std::make_unique<PeerLinkSession>(
            acquisition.role, std::move(transport), acquisition.displayName, acquisition.captureProvider,
            std::move(acquisition.trustedPeers),
            PeerLinkSession::Environment{m_defaults.executor, m_defaults.timers, std::move(monitor)});
        created = true;
    }
    if (acquisition.directory) {
        if (acquisition.client == Client::catalog && !m_catalogSession && acquisition.makeCatalogSession) {
            m_catalogSession = acquisition.makeCatalogSession(*m_session, *acquisition.directory);
            m_session->setCatalogHandler(m_catalogSession);
        }
        if (acquisition.client == Client::collection && !m_collectionSession && acquisition.makeCollectionSession) {
            m_collectionSession = acquisition.makeCollectionSession(*m_session, *acquisition.directory);
            m_session->setCollectionHandler(m_collectionSession);
        }
    }
    // The peer sessions are in place before the first transport event can arrive.
    if (created && acquisition.startsTransport) {
        m_session->start(acquisition.client == Client::camera);
    }
    return *m_session;
}

// The handler is unbound before the reference is dropped, so the session has no handler that is
// being let go. A later catalog acquire with a directory and a factory makes a new one.
void LocalPeerRuntime::releaseCatalogSession()
{
    if (m_session) {
        m_session->setCatalogHandler(nullptr);
    }
    m_catalogSession.reset();
}

void LocalPeerRuntime::stop()
{
    if (m_session) {
        m_session->stop();
    }
}

} // namespace tessavane
