/*
 * Builds the parts of a peer link session, wires them together and routes each transport event to
 * the part that deals with it. Events come in through handle(), which the discovery part is given
 * as a callback; it visits the event, calls one part or an outside handler, and then notifies the
 * observers. The parts share the session state, the transport and the m_alive flag, which stop()
 * turns false so that late timers and tasks do nothing. Catalog and collection events go to
 * handlers set from outside and are dropped while none is set.
 */
#include "services/peer_link/peer_link_session.h"

#include "models/catalog_transfer/catalog_sync_log.h"
#include "models/catalog_transfer/catalog_sync_protocol.h"
#include "services/peer_link/catalog_peer_event_handling.h"
#include "services/peer_link/local_collection_peer_event_handling.h"
#include "services/peer_link/peer_link_event_stream.h"
#include "services/peer_link/peer_link_transport.h"
#include "services/peer_link/peer_link_trusted_peers_store.h"

namespace tessavane {
namespace {

namespace Events = PeerLinkTransportEvents;

// Joins several lambdas into one callable whose overloads std::visit picks by event type. None of
// the lambdas below is a catch-all, so an event type added to the variant does not compile until
// it gets one.
template <class... Handlers> struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
// Lets the template arguments be deduced from the lambdas in the braces.
template <class... Handlers> Overloaded(Handlers...) -> Overloaded<Handlers...>;

} // namespace

// The transport and the trusted peers store must not be null, since both are dereferenced here.
// The parts are built from the members and not from the parameters, which have been moved from by
// then. Members are initialised in the order the class declares them, so a part must be declared
// after those it uses.
PeerLinkSession::PeerLinkSession(PeerLinkRole role, std::unique_ptr<PeerLinkTransport> transport,
                                 std::string displayName, PeerLinkCaptureProvider* captureProvider,
                                 std::unique_ptr<PeerLinkTrustedPeersStore> trustedPeers, Environment environment)
    : m_role(role)
    , m_displayName(std::move(displayName))
    , m_transport(std::move(transport))
    , m_trustedPeers(std::move(trustedPeers))
    , m_state(role, *m_transport)
    , m_cameraChannel(m_state, *m_transport)
    , m_camera({m_cameraChannel, *m_transport, captureProvider, environment.executor, m_state.observed(),
                m_state.diagnostics(), m_alive, m_displayName})
    , m_cameraLink({m_state, *m_transport, m_camera, captureProvider, environment.executor, m_displayName, m_alive})
    , m_discovery({m_state, *m_transport, m_cameraLink, environment.timers, m_displayName, m_alive,
                   std::move(environment.localNetworkMonitor),
                   [this](PeerLinkTransportEvent& event) { handle(event); }})
    , m_invitations({m_state, *m_transport, *m_trustedPeers, m_discovery, environment.timers, m_alive})
    , m_connection(
          {m_state, *m_transport, *m_trustedPeers, m_invitations, m_discovery, m_cameraLink, m_camera, m_handlers})
{
    connectPartEvents();
}

// Connects calls that run against the construction order: the camera link and discovery are handed
// to the connection part, yet have to reach it too. Going through the session avoids a reference
// to a part that is not built yet, and the lambdas look the part up only when called.
void PeerLinkSession::connectPartEvents()
{
    m_cameraLink.setEvents({
        .incompatiblePeer = [this](std::int64_t peerVersion) { m_connection.noteIncompatiblePeer(peerVersion); },
        .disconnectRequested = [this] { m_connection.handleDisconnectRequest(); },
    });
    m_discovery.setEvents({
        .hasOutgoingInvitation = [this] { return m_invitations.hasOutgoingInvitation(); },
        .connectedPeerLost = [this] { m_connection.handleDisconnect(); },
    });
}

PeerLinkSession::~PeerLinkSession()
{
    stop();
}

void PeerLinkSession::stop()
{
    // Makes a second call harmless, such as the destructor's after an explicit stop().
    if (!*m_alive) {
        return;
    }
    *m_alive = false;
    // The flag is already false here, so an expiry that still fires finds it and leaves the
    // invitation alone.
    m_invitations.stopExpiry();
    m_discovery.stopMonitor();
    m_camera.stop();
    if (auto* tls = m_transport.get()) {
        tls->disconnect();
    }
    // Closed last: events still queued, including any the disconnect has just caused, are
    // discarded instead of reaching parts that have stopped.
    m_transport->events().close();
}

// Replaces the earlier handler; a null one makes the catalog events be dropped again.
void PeerLinkSession::setCatalogHandler(std::shared_ptr<CatalogPeerEventHandling> handler)
{
    m_handlers.catalog = std::move(handler);
}

void PeerLinkSession::setCollectionHandler(std::shared_ptr<LocalCollectionPeerEventHandling> handler)
{
    m_handlers.collection = std::move(handler);
}

// The event is passed as a mutable reference and belongs to the stream's delivery, so a part that
// needs its data after this call has to keep its own.
void PeerLinkSession::handle(PeerLinkTransportEvent& event)
{
    std::visit(Overloaded{
                   [this](Events::PeerFound& found) { m_discovery.handlePeerFound(found.peer); },
                   [this](Events::PeerLost& lost) { m_discovery.handlePeerLost(lost.peer); },
                   [this](Events::InvitationReceived& invitation) { m_invitations.handleInvitation(invitation); },
                   [this](Events::Connected& connected) { m_connection.handleConnected(connected.peer); },
                   [this](Events::Disconnected& disconnected) { handleDisconnected(disconnected.peer); },
                   [this](Events::Message& message) { handle(message.envelope); },
                   [this](Events::PreviewFrame& preview) { m_camera.receivePreview(preview.frame); },
                   [this](Events::PhotoReceived& photo) { m_camera.handlePhoto(photo.captureID, photo.data); },
                   [this](Events::CatalogMessage& message) {
                       if (m_handlers.catalog) {
                           m_handlers.catalog->handleCatalogMessage(message.envelope);
                       }
                   },
                   [this](Events::CatalogChunk& chunk) {
                       const auto bytes = chunk.frame.size();
                       // Covers the handler call as well as the parsing, so an exception from
                       // either is logged and does not leave the event delivery.
                       try {
                           // The frame is parsed even when no handler is set, so a malformed one
                           // is logged in any case.
                           const auto decoded = CatalogChunkFrame::view(chunk.frame);
                           if (m_handlers.catalog) {
                               m_handlers.catalog->handleCatalogChunk(decoded);
                           }
                       } catch (const std::exception& error) {
                           // The catalog transfer notices the missing chunk at the end.
                           CatalogSyncLog::logger().error(
                               "[catalog.sync.receive] frame refused: bytes=" + std::to_string(bytes), error);
                       }
                   },
                   [this](Events::CatalogFileReceived& file) {
                       if (m_handlers.catalog) {
                           m_handlers.catalog->handleCatalogFile(file.transferID, file.fileURL, file.checksum);
                       }
                   },
                   [this](Events::CatalogFileProgress& progress) {
                       if (m_handlers.catalog) {
                           m_handlers.catalog->handleCatalogFileProgress(
                               progress.transferID, progress.fraction, progress.bytesTransferred, progress.bytesTotal);
                       }
                   },
                   [this](Events::CatalogFileFailed& failed) {
                       if (m_handlers.catalog) {
                           m_handlers.catalog->handleCatalogFileFailed(failed.transferID);
                       }
                   },
                   [this](Events::CollectionMessage& message) {
                       if (m_handlers.collection) {
                           m_handlers.collection->handleCollectionMessage(message.envelope);
                       }
                   },
                   [this](Events::CollectionFileReceived& file) {
                       if (m_handlers.collection) {
                           m_handlers.collection->handleCollectionFile(file.transferID, file.fileURL);
                       }
                   },
                   [](Events::CollectionFileProgress&) {},
                   [this](Events::CollectionFileFailed& failed) {
                       if (m_handlers.collection) {
                           m_handlers.collection->handleCollectionFileFailed(failed.transferID);
                       }
                   },
                   [this](Events::TransportFailed& failed) { m_connection.handleTransportFailure(failed.error); },
               },
               event);
    // Runs after every handled event, also one that changed nothing, such as collection file
    // progress. Handlers like handleInvitation() rely on it and do not notify by themselves.
    m_state.notifyObservers();
}

// Sorts a disconnect by the open invitation. With phone A invited, a disconnect of A ends the
// invitation as refused and one of B is only logged; with none open, any disconnect goes to the
// connection part.
void PeerLinkSession::handleDisconnected(const PeerLinkPeerID& peer)
{
    const auto& invited = m_invitations.outgoingInvitationPeerID();
    // An empty optional never equals a peer, so without an invitation this is false and the last
    // branch is taken.
    if (invited == peer) {
        // A refused connect, a failed handshake or pairing, a decline: a definite answer.
        m_invitations.endRefusedInvitation();
    } else if (invited) {
        // Most likely the end of an earlier link; treating it as the present one would disturb the
        // invitation still waiting for its answer.
        m_log.info("remote_camera_disconnect_ignored_while_invite_pending");
    } else {
        m_connection.handleDisconnect();
    }
}

} // namespace tessavane
