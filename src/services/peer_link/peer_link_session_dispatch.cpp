/*
 * Turns transport events into session state, messages and calls to the handlers. One `handle`
 * picks the action by event type; control messages go on to a second `handle`, which refuses a
 * foreign protocol version before it looks at the message kind. A new connection first resets what
 * belonged to the last one, then greets the peer, sends the phone's status and tells the catalog
 * and collection handlers. Camera permission and scanner geometry arrive from several places, so
 * `applyPermissionToState` and `applyRemoteGeometry` hold the rules for which value wins. Both
 * dispatchers end by notifying observers.
 */
#include "foundation/concurrency/serial_executor.h"
#include "models/catalog_transfer/catalog_sync_log.h"
#include "models/catalog_transfer/catalog_sync_protocol.h"
#include "models/peer_link/peer_link_names.h"
#include "services/peer_link/catalog_peer_event_handling.h"
#include "services/peer_link/local_collection_peer_event_handling.h"
#include "services/peer_link/peer_link_capture_provider.h"
#include "services/peer_link/peer_link_session.h"
#include "services/peer_link/peer_link_traces.h"
#include "services/peer_link/peer_link_transport.h"
#include "services/peer_link/peer_link_trusted_peers_store.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tessavane {
namespace {

namespace Events = PeerLinkTransportEvents;

// Joins several lambdas into one callable for `std::visit`. The using line brings their call
// operators into one overload set; without it the call would be ambiguous between the bases. An
// event type with no matching lambda then fails to compile.
template <class... Handlers> struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
// Lets the lambda types, which cannot be written out, be deduced from the braces.
template <class... Handlers> Overloaded(Handlers...) -> Overloaded<Handlers...>;

// Halves go away from zero: 1170.5 becomes 1171 and 1170.4 becomes 1170.
std::int64_t roundedSide(double value)
{
    return static_cast<std::int64_t>(std::round(value));
}

} // namespace

// Each event type has one branch, and whatever that branch does is finished before observers are
// notified.
void PeerLinkSession::handle(PeerLinkTransportEvent& event)
{
    std::visit(Overloaded{
                   [this](Events::PeerFound& found) { handlePeerFound(found.peer); },
                   [this](Events::PeerLost& lost) { handlePeerLost(lost.peer); },
                   [this](Events::InvitationReceived& invitation) { handleInvitation(invitation); },
                   [this](Events::Connected& connected) { handleConnected(connected.peer); },
                   [this](Events::Disconnected& disconnected) {
                       // An empty optional equals no peer, so with no invitation out this is
                       // false. With an invitation to A waiting, a disconnect of A ends the
                       // invitation, one of B is only logged, and with no invitation the link
                       // itself is taken as lost.
                       if (m_outgoingInvitationPeerID == disconnected.peer) {
                           // A refused connect, a failed handshake or pairing, a decline: a definite answer.
                           endRefusedInvitation();
                       } else if (m_outgoingInvitationPeerID) {
                           m_log.info("remote_camera_disconnect_ignored_while_invite_pending");
                       } else {
                           handleDisconnect();
                       }
                   },
                   [this](Events::Message& message) { handle(message.envelope); },
                   [this](Events::PreviewFrame& preview) { m_camera.receivePreview(preview.frame); },
                   [this](Events::PhotoReceived& photo) { m_camera.handlePhoto(photo.captureID, photo.data); },
                   [this](Events::CatalogMessage& message) {
                       // Handlers are optional; an event that comes while none is set is dropped.
                       // The same holds for the catalog and collection branches below.
                       if (m_catalogHandler) {
                           m_catalogHandler->handleCatalogMessage(message.envelope);
                       }
                   },
                   [this](Events::CatalogChunk& chunk) {
                       // Taken up front so that the catch below can log it.
                       const auto bytes = chunk.frame.size();
                       try {
                           // Decoded even with no handler set, so a malformed frame is logged
                           // either way. The try also covers the handler, whose exceptions would
                           // otherwise leave the dispatcher.
                           const auto decoded = CatalogChunkFrame::view(chunk.frame);
                           if (m_catalogHandler) {
                               m_catalogHandler->handleCatalogChunk(decoded);
                           }
                       } catch (const std::exception& error) {
                           // The catalog transfer notices the missing chunk at the end.
                           CatalogSyncLog::logger().error(
                               "[catalog.sync.receive] frame refused: bytes=" + std::to_string(bytes), error);
                       }
                   },
                   [this](Events::CatalogFileReceived& file) {
                       if (m_catalogHandler) {
                           m_catalogHandler->handleCatalogFile(file.transferID, file.fileURL, file.checksum);
                       }
                   },
                   [this](Events::CatalogFileProgress& progress) {
                       if (m_catalogHandler) {
                           m_catalogHandler->handleCatalogFileProgress(progress.transferID, progress.fraction,
                                                                       progress.bytesTransferred, progress.bytesTotal);
                       }
                   },
                   [this](Events::CatalogFileFailed& failed) {
                       if (m_catalogHandler) {
                           m_catalogHandler->handleCatalogFileFailed(failed.transferID);
                       }
                   },
                   [this](Events::CollectionMessage& message) {
                       if (m_collectionHandler) {
                           m_collectionHandler->handleCollectionMessage(message.envelope);
                       }
                   },
                   [this](Events::CollectionFileReceived& file) {
                       if (m_collectionHandler) {
                           m_collectionHandler->handleCollectionFile(file.transferID, file.fileURL);
                       }
                   },
                   [](Events::CollectionFileProgress&) {},
                   [this](Events::CollectionFileFailed& failed) {
                       if (m_collectionHandler) {
                           m_collectionHandler->handleCollectionFileFailed(failed.transferID);
                       }
                   },
                   [this](Events::TransportFailed& failed) { handleTransportFailure(failed.error); },
               },
               event);
    notifyObservers();
}

// A phone announced again under a known ID adds no second entry, and the stored one stays as it
// was, but the last-seen diagnostics are refreshed.
void PeerLinkSession::handlePeerFound(const PeerLinkDiscoveredPeer& peer)
{
    if (std::none_of(m_discoveredPeers.begin(), m_discoveredPeers.end(),
                     [&](const auto& known) { return known.id == peer.id; })) {
        // A changed copy is assigned whole, so the published list goes through `assign` like the
        // other published values.
        auto peers = m_discoveredPeers;
        peers.push_back(peer);
        assign(m_discoveredPeers, std::move(peers));
    }
    m_diagnostics.lastPeerSeen = peer.displayName;
    m_diagnostics.lastPeerSeenAt = std::chrono::system_clock::now();
    m_diagnostics.peersFound = static_cast<std::int64_t>(m_discoveredPeers.size());
    m_diagnostics.lastLifecycleEvent = PeerLinkLifecycleEvent::peerDiscovered;
    if (m_role == PeerLinkRole::desktop) {
        RemoteDiscoveryTrace::event("peerFoundPhone", "peer=" + peer.displayName);
    }
    logDiscoveredCount();
    publishDiagnostics();
}

// Anyone on the network can announce phones: the count is logged when it changes, at most once a quiet period, and
// a change within the period is logged when it ends.
void PeerLinkSession::logDiscoveredCount()
{
    // With 1 phone logged, then 2 and 3 found within the period, the 2 is skipped and 3 is logged
    // when the timer fires, which opens another period. If the count is still 1 at that point,
    // nothing is logged and no timer runs until a phone is found.
    const auto count = static_cast<std::int64_t>(m_discoveredPeers.size());
    if (m_discoveryLogQuiet || m_lastLoggedPeerCount == count) {
        return;
    }
    m_lastLoggedPeerCount = count;
    PeerLinkTrace::event("peerFound");
    m_log.info("remote_camera_discovered count=" + std::to_string(count));
    std::weak_ptr<bool> alive = m_alive;
    // The stored timer doubles as the quiet flag. The callback has to reset it before calling back
    // in, or the test at the top would return at once and the late change would go unlogged.
    m_discoveryLogQuiet = m_timers.schedule(discoveryLogPeriod, [this, alive] {
        if (const auto living = alive.lock(); living && *living) {
            m_discoveryLogQuiet.reset();
            logDiscoveredCount();
        }
    });
}

// Losing the announcement of the connected peer also counts as losing the link. The list and its
// count are updated first, so the disconnect handling sees them without that peer.
void PeerLinkSession::handlePeerLost(const PeerLinkPeerID& peer)
{
    auto peers = m_discoveredPeers;
    std::erase_if(peers, [&](const auto& known) { return known.id == peer; });
    assign(m_discoveredPeers, std::move(peers));
    m_diagnostics.peersFound = static_cast<std::int64_t>(m_discoveredPeers.size());
    publishDiagnostics();
    if (m_connectedPeer && m_connectedPeer->id == peer) {
        handleDisconnect();
    }
}

// Ends in one of two ways: a trusted peer is accepted at once and the state goes to connecting, or
// the invitation stays published with its pairing code until this side's user answers.
void PeerLinkSession::handleInvitation(const PeerLinkTransportEvents::InvitationReceived& invitation)
{
    const auto& peer = invitation.peer;
    assign(m_inboundInvitation, std::optional(peer));
    m_diagnostics.invitationPending = true;
    m_diagnostics.lastLifecycleEvent = PeerLinkLifecycleEvent::invitationReceived;
    publishDiagnostics();
    if (m_role == PeerLinkRole::phone) {
        RemoteDiscoveryTrace::event("peerFoundMac", "peer=" + peer.displayName);
    }
    RemoteDiscoveryTrace::event("invitationReceived", "peer=" + peer.displayName + " requiresApproval=" +
                                                          (invitation.requiresApproval ? "true" : "false") +
                                                          " role=" + roleText());
    // Trust is by key: a device showing a trusted name with another certificate is asked like any other.
    if (!invitation.requiresApproval && isTrusted(peer.id.rawValue)) {
        // Reached when the transport asks for no approval and the peer's key is trusted; either
        // condition failing leads to the question below. The invitation and code are cleared
        // again, as there is nothing for the user to decide.
        m_transport->acceptInvitation(peer.id, false);
        assign(m_inboundInvitation, std::optional<PeerLinkDiscoveredPeer>{});
        assign(m_pairingCode, std::optional<std::string>{});
        setState(StateCase::connecting);
        m_log.info("remote_camera_pairing_accepted");
        return;
    }
    // The code is set along with the waiting state, so the user has the digits to compare when
    // asked to approve.
    assign(m_pairingCode, invitation.pairingCode);
    setState(State::awaitingApproval(peer.displayName));
}

// The order counts: values of the previous link are cleared, the state becomes connected,
// greetings go out, and the handlers hear of it last.
void PeerLinkSession::handleConnected(const PeerLinkDiscoveredPeer& peer)
{
    assign(m_connectedPeer, std::optional(peer));
    assign(m_pairingCode, std::optional<std::string>{});
    assign(m_inboundInvitation, std::optional<PeerLinkDiscoveredPeer>{});
    // Both flags belong to a single connection. Left set, the first would suppress the greeting
    // below and the second would make `handle` drop every message of the new link.
    m_helloSent = false;
    m_closingIncompatible = false;
    // The invitation has been answered. If its peer stayed set, a later disconnect would be read
    // as a refused invitation instead of a lost link, and the expiry timer would go on running.
    m_outgoingInvitationPeerID.reset();
    m_invitationExpiry.reset();
    setState(StateCase::connected);
    m_diagnostics.invitationPending = false;
    m_diagnostics.lastLifecycleEvent = PeerLinkLifecycleEvent::connectionEstablished;
    markChanged();
    rememberConnectedIdentity(peer);
    RemoteDiscoveryTrace::event("connected", "peer=" + peer.displayName + " role=" + roleText());
    PeerLinkTrace::resetFirstFrame();
    PeerLinkPreviewTrace::note("protocolVersion=3 buildVersion=" + PeerLinkBuild::version() +
                               " supportedMessageTypes=" + PeerLinkBuild::supportedMessageTypes() +
                               " role=" + roleText());
    PeerLinkTrace::event("peerConnected");
    if (m_role == PeerLinkRole::phone) {
        PeerLinkTrace::event("transportConnected");
    }
    // A demand for approval is used up once a link is established.
    m_trustedPeers->setRequiresApprovalOnNextInvite(false);
    // Sent ahead of the phone's status, so the greeting with the version and name is the first
    // message from this side.
    sendHello();
    if (m_role == PeerLinkRole::phone) {
        sendPhoneStatus();
    }
    // Moves on from plain connected when the permission is already known: with authorized, the
    // state becomes ready here.
    applyPermissionToState(m_permission);
    m_log.info("remote_camera_connected");
    // Told after the greeting and the state change, so a handler that starts work at once finds
    // the link up and its own messages follow the greeting.
    if (m_catalogHandler) {
        m_catalogHandler->handlePeerConnected();
    }
    if (m_collectionHandler) {
        m_collectionHandler->handlePeerConnected();
    }
}

// The error is published in each case; its kind then picks the state. A refused local network gets
// a state of its own, a disconnect ends the link, and the rest become the general error state.
void PeerLinkSession::handleTransportFailure(const PeerLinkError& error)
{
    assign(m_lastError, std::optional(error));
    m_diagnostics.lastDiscoveryError = std::string(error.what());
    switch (error.kind()) {
    case PeerLinkError::Kind::localNetworkDenied:
        m_diagnostics.localNetwork = PeerLinkLocalNetworkAccess::denied;
        m_diagnostics.engineState = PeerLinkBrowserEngineState::failed;
        setState(StateCase::localNetworkPermissionRequired);
        publishDiagnostics();
        return;
    case PeerLinkError::Kind::disconnected:
        // Takes the same path as a `Disconnected` event with no invitation pending.
        handleDisconnect();
        return;
    default:
        setState(StateCase::error);
        publishDiagnostics();
        return;
    }
}

// Records the mismatch but does not close the link; that is left to the caller. A wrong version on
// the envelope leads to a disconnect, one named inside the hello does not.
void PeerLinkSession::noteIncompatiblePeer(std::int64_t peerVersion)
{
    assign(m_lastError, std::optional<PeerLinkError>(PeerLinkError::Kind::incompatibleProtocol));
    setState(StateCase::incompatible);
    m_log.error("[PeerLinkSession] incompatible protocolVersion peer=" + std::to_string(peerVersion) +
                " local=" + std::to_string(peerLinkProtocolVersion) + " build=" + PeerLinkBuild::version());
    // Remembered by key, not by name, so renaming the device does not lift the mark. With no
    // connected peer there is nobody to remember.
    if (m_connectedPeer) {
        m_incompatiblePeers.insert(m_connectedPeer->id.rawValue);
    }
}

// The version gate comes first, then one branch per kind. A kind whose payload is absent is mostly
// passed over, since the two are separate fields of the envelope.
void PeerLinkSession::handle(const PeerLinkEnvelope& envelope)
{
    using Kind = PeerLinkMessageKind;
    // Messages still on their way after a version refusal are dropped until `handleConnected`
    // clears the flag.
    if (m_closingIncompatible) {
        return;
    }
    if (envelope.protocolVersion != peerLinkProtocolVersion) {
        // Set first, so that nothing arriving during the refusal is acted on. The error has to be
        // sent before the disconnect, as there is no link to carry it afterwards.
        m_closingIncompatible = true;
        noteIncompatiblePeer(envelope.protocolVersion);
        sendIgnoringFailure(PeerLinkEnvelope::makeError({PeerLinkErrorCode::incompatibleProtocol, "version"}));
        m_transport->disconnect();
        notifyObservers();
        return;
    }
    const bool phone = m_role == PeerLinkRole::phone;
    switch (envelope.kind) {
    case Kind::hello:
        if (!envelope.hello) {
            break;
        }
        if (envelope.hello->protocolVersion != peerLinkProtocolVersion) {
            // The link stays; the phone has this side's own hello, which names the version spoken here.
            noteIncompatiblePeer(envelope.hello->protocolVersion);
        } else if (m_connectedPeer) {
            // The name shown changes; trust stays with the key it was given to.
            auto renamed = *m_connectedPeer;
            renamed.displayName = PeerLinkNames::peerName(envelope.hello->displayName);
            assign(m_connectedPeer, std::optional(renamed));
        }
        break;
    case Kind::capabilities:
        // Assigned even when empty, which clears capabilities from an earlier message. In that
        // case there is no permission to judge by, and a connected peer is taken as ready.
        assign(m_capabilities, envelope.capabilities);
        if (envelope.capabilities) {
            assign(m_permission, envelope.capabilities->permission);
            applyPermissionToState(envelope.capabilities->permission);
        } else if (m_connectedPeer) {
            setState(StateCase::ready);
        }
        break;
    case Kind::captureRequest:
        // Only the phone takes photos; a request that reaches the desktop is ignored.
        if (phone && envelope.captureRequest) {
            PeerLinkCaptureTrace::stage("requestReceived",
                                        "capture-" + std::to_string(envelope.captureRequest->sequence), "");
            std::weak_ptr<bool> alive = m_alive;
            // Posted, so the capture starts as a separate task of the executor. The request is
            // copied because the envelope is a reference that may be gone by then, and the flag is
            // tested because the session may be too.
            m_executor.post([this, alive, request = *envelope.captureRequest] {
                if (const auto living = alive.lock(); living && *living) {
                    m_camera.fulfillCapture(request);
                    notifyObservers();
                }
            });
        }
        break;
    case Kind::captureStarted:
        // The desktop follows the phone's progress: this message gives capturing, the next kind
        // gives transferring. The phone ignores both.
        if (!phone) {
            setState(StateCase::capturing);
        }
        break;
    case Kind::photoReady:
        if (!phone) {
            setState(StateCase::transferring);
        }
        break;
    case Kind::captureCompleted:
        if (!phone && envelope.captureCompleted) {
            m_camera.noteCaptureCompleted(*envelope.captureCompleted);
        }
        break;
    case Kind::flash:
        // The mode is published in either role, and passed on to a camera where there is one.
        if (envelope.flash) {
            assign(m_flashMode, envelope.flash->mode);
            if (m_captureProvider) {
                m_captureProvider->setFlashMode(envelope.flash->mode);
            }
        }
        break;
    case Kind::zoom:
        // Applied to the camera and not published here; the desktop learns the zoom through
        // capabilities and geometry.
        if (phone && envelope.zoom && m_captureProvider) {
            m_captureProvider->setZoomFactor(envelope.zoom->factor);
        }
        break;
    case Kind::geometry:
        if (envelope.geometry) {
            applyRemoteGeometry(*envelope.geometry, true);
        }
        break;
    case Kind::permission:
        if (envelope.permission) {
            assign(m_permission, *envelope.permission);
            applyPermissionToState(*envelope.permission);
        }
        break;
    case Kind::error:
        if (envelope.error) {
            const auto error = PeerLinkError::fromWireCode(envelope.error->code);
            assign(m_lastError, std::optional(error));
            // A denied permission and an unavailable camera have states of their own, so they can
            // be told apart from a general failure.
            if (error.kind() == PeerLinkError::Kind::permissionDenied) {
                setState(StateCase::cameraPermissionRequired);
            } else if (error.kind() == PeerLinkError::Kind::cameraUnavailable) {
                setState(StateCase::cameraUnavailable);
            } else {
                setState(StateCase::error);
            }
        }
        break;
    case Kind::disconnect:
        // A disconnect message also takes back the paired trust, while a link that merely drops
        // goes to `handleDisconnect` alone.
        revokeDurablePairedTrust();
        handleDisconnect();
        break;
    case Kind::heartbeat:
        break;
    }
    notifyObservers();
}

// Keeps a failed control message from breaking off its caller: `handleConnected` still reaches the
// handlers when the greeting cannot be sent.
void PeerLinkSession::sendIgnoringFailure(const PeerLinkEnvelope& envelope)
{
    try {
        m_transport->send(envelope);
    } catch (const std::exception&) {
        // Control messages go once; a failed one is not retried.
    }
}

// Greets once per connection. The flag is set before sending, so a failed greeting is not tried
// again until `handleConnected` resets it.
void PeerLinkSession::sendHello()
{
    if (m_helloSent) {
        return;
    }
    m_helloSent = true;
    sendIgnoringFailure(PeerLinkEnvelope::makeHello({peerLinkProtocolVersion, m_role, m_displayName, UUID::random()}));
}

// Describes the phone in three messages: capabilities, permission, then geometry.
void PeerLinkSession::sendPhoneStatus()
{
    PeerLinkCapabilities capabilities;
    // Without a provider, a rear camera is claimed but no flash or torch, together with the last
    // known permission.
    if (m_captureProvider) {
        capabilities = m_captureProvider->capabilities();
    } else {
        capabilities.hasFlash = false;
        capabilities.hasTorch = false;
        capabilities.supportsRearCamera = true;
        capabilities.permission = m_permission;
    }
    sendIgnoringFailure(PeerLinkEnvelope::makeCapabilities(capabilities));
    sendIgnoringFailure(PeerLinkEnvelope::makePermission(m_permission));
    if (m_role != PeerLinkRole::phone) {
        return;
    }
    const auto size = m_captureProvider ? m_captureProvider->previewSize() : std::nullopt;
    const auto& current = m_camera.scannerGeometry();
    auto geometry = current;
    // One above the current revision, 4 to 5 for example, so the receiver, which keeps the higher
    // of two revisions, adopts it.
    geometry.revision = current.revision + 1;
    // Both sides must exceed 1 pixel, or the size already stored is kept. A preview of 1170.4 by
    // 2532.6 is stored as 1170 by 2533.
    if (size && size->first > 1 && size->second > 1) {
        geometry.previewPixelWidth = roundedSide(size->first);
        geometry.previewPixelHeight = roundedSide(size->second);
    }
    // A missing or zero factor means the camera gave none, and the stored zoom stays.
    geometry.zoomFactor =
        capabilities.zoomFactor && *capabilities.zoomFactor > 0 ? *capabilities.zoomFactor : current.zoomFactor;
    m_camera.setScannerGeometry(geometry);
    sendIgnoringFailure(PeerLinkEnvelope::makeGeometry(geometry));
}

// The permission is stored in every case; the connection state follows it only when a link is up
// or in one of the states listed here.
void PeerLinkSession::applyPermissionToState(PeerLinkPermissionState permission)
{
    using Case = StateCase;
    assign(m_permission, permission);
    const auto state = m_state.value;
    const bool linkState = state == Case::advertising || state == Case::connecting || state == Case::connected ||
                           state == Case::ready || state == Case::capturing || state == Case::transferring ||
                           state == Case::cameraPermissionRequired || state == Case::cameraUnavailable;
    // Keeps a permission change from overwriting a state that has nothing to do with the camera,
    // such as a refused local network while no phone is connected.
    if (!isConnected() && !linkState) {
        return;
    }
    switch (permission) {
    case PeerLinkPermissionState::notDetermined:
        // Connected and ready both need a peer, so an advertising phone with an authorized camera
        // goes on advertising. The refusals below need none and show before anyone connects.
        if (m_connectedPeer) {
            setState(Case::connected);
        }
        break;
    case PeerLinkPermissionState::authorized:
        if (m_connectedPeer) {
            setState(Case::ready);
        }
        break;
    case PeerLinkPermissionState::denied:
    case PeerLinkPermissionState::restricted:
        setState(Case::cameraPermissionRequired);
        break;
    case PeerLinkPermissionState::unavailable:
        setState(Case::cameraUnavailable);
        break;
    }
}

// Geometry from this side replaces the stored one as it is. Geometry from the peer is merged field
// by field, each role keeping the fields it decides.
void PeerLinkSession::applyRemoteGeometry(const RemoteScannerGeometry& received, bool fromPeer)
{
    if (!fromPeer) {
        m_camera.setScannerGeometry(received);
        return;
    }
    const auto& current = m_camera.scannerGeometry();
    RemoteScannerGeometry merged = current;
    // The revision never goes back: 3 received against 5 stored stays 5.
    merged.revision = std::max(received.revision, current.revision);
    const auto sizeOf = [](const RemoteScannerGeometry& geometry) {
        return geometry.previewPixelWidth > 1 && geometry.previewPixelHeight > 1;
    };
    const bool phone = m_role == PeerLinkRole::phone;
    // The preview size and zoom come from the phone, the marquee from the desktop, each falling back to the
    // other side's value while its own is unset.
    const auto& sizeSide = phone ? current : received;
    const auto& sizeFallback = phone ? received : current;
    // Width and height are taken together from one side. On the desktop a received 1170 by 2532 is
    // used, while a received 0 by 0 leaves the stored size.
    const auto& sized = sizeOf(sizeSide) ? sizeSide : sizeFallback;
    merged.previewPixelWidth = sized.previewPixelWidth;
    merged.previewPixelHeight = sized.previewPixelHeight;
    const auto& marqueeSide = phone ? received : current;
    const auto& marqueeFallback = phone ? current : received;
    merged.marquee = marqueeSide.marquee.isUsable() ? marqueeSide.marquee : marqueeFallback.marquee;
    const auto& zoomSide = phone ? current : received;
    const auto& zoomFallback = phone ? received : current;
    // On the desktop a received 2.0 replaces a stored 1.0, and a received 0 keeps the 1.0. On the
    // phone its own factor wins while above zero.
    merged.zoomFactor = zoomSide.zoomFactor > 0 ? zoomSide.zoomFactor : zoomFallback.zoomFactor;
    merged.mirrored = phone ? false : received.mirrored;
    // Stored last: `current` refers to the controller's own geometry, and the choices above still
    // read from it.
    m_camera.setScannerGeometry(merged);
    // Keeps the zoom in the desktop's published capabilities in step with the geometry. Before any
    // capabilities have arrived there is nothing to update.
    if (!phone && m_capabilities && received.zoomFactor > 0) {
        auto capabilities = *m_capabilities;
        capabilities.zoomFactor = received.zoomFactor;
        assign(m_capabilities, std::optional(capabilities));
    }
}

} // namespace tessavane
