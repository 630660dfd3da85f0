#include "services/peer_link/peer_link_camera_link.h"

#include "foundation/concurrency/serial_executor.h"
#include "models/peer_link/peer_link_names.h"
#include "services/peer_link/peer_link_camera_channel.h"
#include "services/peer_link/peer_link_capture_provider.h"
#include "services/peer_link/peer_link_session_state.h"
#include "services/peer_link/peer_link_traces.h"
#include "services/peer_link/peer_link_transport.h"

#include <algorithm>
#include <cmath>

namespace tessavane {
namespace {

using StateCase = PeerLinkConnectionState::Case;

std::int64_t roundedSide(double value)
{
    return static_cast<std::int64_t>(std::round(value));
}

} // namespace

PeerLinkCameraLink::PeerLinkCameraLink(Parts parts)
    : m_parts(std::move(parts))
{
}

void PeerLinkCameraLink::beginConnection()
{
    m_helloSent = false;
    m_closingIncompatible = false;
}

void PeerLinkCameraLink::refuseVersion(const PeerLinkEnvelope& envelope)
{
    m_closingIncompatible = true;
    m_events.incompatiblePeer(envelope.protocolVersion);
    sendIgnoringFailure(PeerLinkEnvelope::makeError({PeerLinkErrorCode::incompatibleProtocol, "version"}));
    m_parts.transport.disconnect();
}

void PeerLinkCameraLink::handle(const PeerLinkEnvelope& envelope)
{
    using Kind = PeerLinkMessageKind;
    auto& state = m_parts.state;
    if (m_closingIncompatible) {
        return;
    }
    if (envelope.protocolVersion != peerLinkProtocolVersion) {
        refuseVersion(envelope);
        state.notifyObservers();
        return;
    }
    const bool phone = state.isPhone();
    switch (envelope.kind) {
    case Kind::hello:
        if (!envelope.hello) {
            break;
        }
        if (envelope.hello->protocolVersion != peerLinkProtocolVersion) {
            // The link stays; the phone has this side's own hello, which names the version spoken here.
            m_events.incompatiblePeer(envelope.hello->protocolVersion);
        } else if (state.connectedPeer()) {
            // The name shown changes; trust stays with the key it was given to.
            auto renamed = *state.connectedPeer();
            renamed.displayName = PeerLinkNames::peerName(envelope.hello->displayName);
            state.setConnectedPeer(renamed);
        }
        break;
    case Kind::capabilities:
        state.setCapabilities(envelope.capabilities);
        if (envelope.capabilities) {
            state.setPermission(envelope.capabilities->permission);
            state.applyPermissionToState(envelope.capabilities->permission);
        } else if (state.connectedPeer()) {
            state.setState(StateCase::ready);
        }
        break;
    case Kind::captureRequest:
        if (phone && envelope.captureRequest) {
            PeerLinkCaptureTrace::stage("requestReceived",
                                        "capture-" + std::to_string(envelope.captureRequest->sequence), "");
            std::weak_ptr<bool> alive = m_parts.alive;
            m_parts.executor.post([this, alive, request = *envelope.captureRequest] {
                if (const auto living = alive.lock(); living && *living) {
                    m_parts.camera.fulfillCapture(request);
                    m_parts.state.notifyObservers();
                }
            });
        }
        break;
    case Kind::captureStarted:
        if (!phone) {
            state.setState(StateCase::capturing);
        }
        break;
    case Kind::photoReady:
        if (!phone) {
            state.setState(StateCase::transferring);
        }
        break;
    case Kind::captureCompleted:
        if (!phone && envelope.captureCompleted) {
            m_parts.camera.noteCaptureCompleted(*envelope.captureCompleted);
        }
        break;
    case Kind::flash:
        if (envelope.flash) {
            state.setFlashMode(envelope.flash->mode);
            if (m_parts.captureProvider) {
                m_parts.captureProvider->setFlashMode(envelope.flash->mode);
            }
        }
        break;
    case Kind::zoom:
        if (phone && envelope.zoom && m_parts.captureProvider) {
            m_parts.captureProvider->setZoomFactor(envelope.zoom->factor);
        }
        break;
    case Kind::geometry:
        if (envelope.geometry) {
            applyRemoteGeometry(*envelope.geometry);
        }
        break;
    case Kind::permission:
        if (envelope.permission) {
            state.setPermission(*envelope.permission);
            state.applyPermissionToState(*envelope.permission);
        }
        break;
    case Kind::error:
        if (envelope.error) {
            applyRemoteError(PeerLinkError::fromWireCode(envelope.error->code));
        }
        break;
    case Kind::disconnect:
        m_events.disconnectRequested();
        break;
    case Kind::heartbeat:
        break;
    }
    state.notifyObservers();
}

void PeerLinkCameraLink::applyRemoteError(const PeerLinkError& error)
{
    auto& state = m_parts.state;
    state.setLastError(error);
    if (error.kind() == PeerLinkError::Kind::permissionDenied) {
        state.setState(StateCase::cameraPermissionRequired);
    } else if (error.kind() == PeerLinkError::Kind::cameraUnavailable) {
        state.setState(StateCase::cameraUnavailable);
    } else {
        state.setState(StateCase::error);
    }
}

void PeerLinkCameraLink::sendIgnoringFailure(const PeerLinkEnvelope& envelope)
{
    sendControlIgnoringFailure(m_parts.transport, envelope);
}

void PeerLinkCameraLink::sendHello()
{
    if (m_helloSent) {
        return;
    }
    m_helloSent = true;
    sendIgnoringFailure(PeerLinkEnvelope::makeHello(
        {peerLinkProtocolVersion, m_parts.state.role(), m_parts.displayName, UUID::random()}));
}

void PeerLinkCameraLink::sendPhoneStatus()
{
    const auto* provider = m_parts.captureProvider;
    const auto permission = m_parts.state.permission();
    PeerLinkCapabilities capabilities;
    if (provider) {
        capabilities = provider->capabilities();
    } else {
        capabilities.hasFlash = false;
        capabilities.hasTorch = false;
        capabilities.supportsRearCamera = true;
        capabilities.permission = permission;
    }
    sendIgnoringFailure(PeerLinkEnvelope::makeCapabilities(capabilities));
    sendIgnoringFailure(PeerLinkEnvelope::makePermission(permission));
    if (!m_parts.state.isPhone()) {
        return;
    }
    const auto size = provider ? provider->previewSize() : std::nullopt;
    const auto& current = m_parts.camera.scannerGeometry();
    auto geometry = current;
    geometry.revision = current.revision + 1;
    if (size && size->first > 1 && size->second > 1) {
        geometry.previewPixelWidth = roundedSide(size->first);
        geometry.previewPixelHeight = roundedSide(size->second);
    }
    geometry.zoomFactor =
        capabilities.zoomFactor && *capabilities.zoomFactor > 0 ? *capabilities.zoomFactor : current.zoomFactor;
    m_parts.camera.setScannerGeometry(geometry);
    sendIgnoringFailure(PeerLinkEnvelope::makeGeometry(geometry));
}

void PeerLinkCameraLink::applyRemoteGeometry(const RemoteScannerGeometry& received)
{
    const auto& current = m_parts.camera.scannerGeometry();
    RemoteScannerGeometry merged = current;
    merged.revision = std::max(received.revision, current.revision);
    const auto sizeOf = [](const RemoteScannerGeometry& geometry) {
        return geometry.previewPixelWidth > 1 && geometry.previewPixelHeight > 1;
    };
    const bool phone = m_parts.state.isPhone();
    // The preview size and zoom come from the phone, the marquee from the desktop, each falling back to the
    // other side's value while its own is unset.
    const auto& sizeSide = phone ? current : received;
    const auto& sizeFallback = phone ? received : current;
    const auto& sized = sizeOf(sizeSide) ? sizeSide : sizeFallback;
    merged.previewPixelWidth = sized.previewPixelWidth;
    merged.previewPixelHeight = sized.previewPixelHeight;
    const auto& marqueeSide = phone ? received : current;
    const auto& marqueeFallback = phone ? current : received;
    merged.marquee = marqueeSide.marquee.isUsable() ? marqueeSide.marquee : marqueeFallback.marquee;
    const auto& zoomSide = phone ? current : received;
    const auto& zoomFallback = phone ? received : current;
    merged.zoomFactor = zoomSide.zoomFactor > 0 ? zoomSide.zoomFactor : zoomFallback.zoomFactor;
    merged.mirrored = phone ? false : received.mirrored;
    m_parts.camera.setScannerGeometry(merged);
    const auto& capabilities = m_parts.state.capabilities();
    if (!phone && capabilities && received.zoomFactor > 0) {
        auto zoomed = *capabilities;
        zoomed.zoomFactor = received.zoomFactor;
        m_parts.state.setCapabilities(zoomed);
    }
}

void PeerLinkCameraLink::startPhoneCamera()
{
    auto* provider = m_parts.captureProvider;
    if (!provider) {
        return;
    }
    m_parts.camera.ensurePreviewConsumer();
    std::weak_ptr<bool> alive = m_parts.alive;
    provider->start([this, alive, provider] {
        const auto living = alive.lock();
        if (!living || !*living) {
            return;
        }
        auto& state = m_parts.state;
        const auto permission = provider->permission();
        state.setPermission(permission);
        state.setCapabilities(provider->capabilities());
        state.applyPermissionToState(permission);
        if (state.isConnected()) {
            sendPhoneStatus();
        }
        state.notifyObservers();
    });
}

} // namespace tessavane
