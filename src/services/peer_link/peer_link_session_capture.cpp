/*
 * Carries a remote still through both ends of the link. On the phone, `fulfillCapture` takes the
 * photo, crops it to the marquee, announces it and sends the bytes, and `endPhoneCapture` closes
 * the capture whether or not sending worked. On the receiving side, `handlePhoto` checks and
 * decodes the bytes, shows the still as the latest preview and passes the result to
 * `finishCapture`, which answers whoever waits for that capture ID. The scanner geometry and the
 * capture in flight are shared by these steps, so the order in which they are read and cleared
 * matters.
 */
#include "services/peer_link/peer_link_capture_provider.h"
#include "services/peer_link/peer_link_image_codec.h"
#include "services/peer_link/peer_link_session.h"
#include "services/peer_link/peer_link_traces.h"
#include "services/peer_link/peer_link_transport.h"
#include "services/recognition/image_processing/scanner_capture_processor.h"

#include <cmath>

namespace tessavane {
namespace {

// The steady clock keeps the figure right when the wall clock is set during a capture; 1.5 seconds
// gives 1500.0.
double captureMillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// An exception pointer can be inspected only by throwing it again. A link error keeps its own code
// and anything else becomes `captureFailed`. The pointer must not be null, which both routes
// through `failCapture` ensure.
PeerLinkErrorCode codeOf(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const PeerLinkError& linkError) {
        return PeerLinkSession::mapToCode(linkError);
    } catch (...) {
        return PeerLinkErrorCode::captureFailed;
    }
}

} // namespace

PeerLinkErrorCode PeerLinkSession::mapToCode(const PeerLinkError& error)
{
    return error.wireCode();
}

// Returns before the photo exists; the rest happens in two nested callbacks, one for the photo and
// one for the end of sending. Failures reach the other side as an error message, not as an
// exception to the caller.
void PeerLinkSession::fulfillCapture(const PeerLinkCaptureRequest& request)
{
    // Answered before anything is marked as in flight, so there is nothing to undo on this path.
    if (!m_captureProvider) {
        sendIgnoringFailure(PeerLinkEnvelope::makeError({PeerLinkErrorCode::cameraUnavailable, "no-provider"}));
        return;
    }
    // Used in traces to tie the stages together; sequence 7 gives "capture-7". The messages
    // themselves carry the capture ID.
    const auto label = "capture-" + std::to_string(request.sequence);
    assign(m_captureInFlight, std::optional(request.captureID));
    assign(m_lastCaptureLabel, label);
    // The in-flight values and this flag are set before the photo is asked for, so the callback
    // finds them in place however soon it comes.
    m_captureProvider->setCaptureInProgress(true);
    sendIgnoringFailure(PeerLinkEnvelope::makeCaptureStarted({request.captureID}));
    const auto startedAt = std::chrono::steady_clock::now();
    PeerLinkCaptureTrace::stage("photoCaptureStarted", label, "");
    // A weak reference, so that a pending callback does not keep the flag alive. An expired or
    // false flag means the session is gone and `this` must not be touched.
    std::weak_ptr<bool> alive = m_alive;
    m_captureProvider->capturePhoto(
        [this, alive, request, label, startedAt](std::optional<PeerLinkBytes> photo, std::exception_ptr error) {
            const auto living = alive.lock();
            if (!living || !*living) {
                return;
            }
            // The camera is released as soon as the photo is back, before the slower cropping and
            // sending; `endPhoneCapture` repeats this for the paths that end later.
            m_captureProvider->setCaptureInProgress(false);
            try {
                // A camera error and a missing photo are both thrown into the catch below, so they
                // end the capture the same way as a processing failure.
                if (error) {
                    std::rethrow_exception(error);
                }
                if (!photo) {
                    throw PeerLinkError(PeerLinkError::Kind::captureFailed);
                }
                PeerLinkCaptureTrace::stage("photoDelegateReturned", label, "bytes=" + std::to_string(photo->size()));
                // Resolved once the photo is back: a request without a usable marquee takes the
                // geometry as it stands now, not as it stood when the request came.
                const auto marquee = resolveCaptureMarquee(request);
                std::optional<FrameSize> previewSize;
                // A side under 2 pixels counts as no known preview size, and the processor is then
                // given none.
                if (m_scannerGeometry.previewPixelWidth >= 2 && m_scannerGeometry.previewPixelHeight >= 2) {
                    previewSize = FrameSize{static_cast<double>(m_scannerGeometry.previewPixelWidth),
                                            static_cast<double>(m_scannerGeometry.previewPixelHeight)};
                }
                std::optional<ScannerCropRegion> crop;
                // A marquee no wider than 0.01 of the normalized width asks for no crop: 0.005
                // sends no region, 0.4 sends one.
                if (std::abs(marquee.width) > 0.01) {
                    crop = ScannerCropRegion{{marquee.x, marquee.y, marquee.width, marquee.height}, false};
                }
                const auto processed = ScannerCaptureProcessor::process(*photo, crop, previewSize, "remote", 0);
                const auto& still = processed.croppedImageData;
                // The limit applies to the processed still, since those are the bytes that travel;
                // the camera's own photo may be larger.
                if (static_cast<std::int64_t>(still.size()) > PeerLinkImageCodec::stillLimit) {
                    throw PeerLinkError(PeerLinkError::Kind::oversizedImage);
                }
                // Decoding supplies the width and height to announce, and a still that cannot be
                // decoded fails here, before `photoReady` promises it.
                const auto decoded = PeerLinkImageCodec::decodeStill(still);
                // Goes out ahead of the bytes, because the desktop switches to its transferring
                // state on this message.
                sendIgnoringFailure(PeerLinkEnvelope::makePhotoReady(
                    {request.captureID, static_cast<std::int64_t>(still.size()), decoded.width, decoded.height}));
                PeerLinkCaptureTrace::stage("resourceTransferStarted", label,
                                            "bytes=" + std::to_string(still.size()) + " marqueeCropped=true");
                const auto byteCount = static_cast<std::int64_t>(still.size());
                m_transport->sendPhoto(
                    still, request.captureID,
                    [this, alive, request, startedAt, byteCount, decoded](std::exception_ptr sent) {
                        // Checked again, as the session may have ended between the photo's return
                        // and the end of sending.
                        const auto stillAlive = alive.lock();
                        if (!stillAlive || !*stillAlive) {
                            return;
                        }
                        // A non-null pointer is the sending failure; null means the still went
                        // out.
                        if (sent) {
                            failCapture(sent);
                        } else {
                            // Counted from just before the photo was asked for, so it covers
                            // shooting, cropping and sending together.
                            const double transferMS = captureMillisecondsSince(startedAt);
                            PeerLinkCaptureCompleted completed{request.captureID,
                                                               decoded.width,
                                                               decoded.height,
                                                               byteCount,
                                                               transferMS,
                                                               m_displayName,
                                                               std::chrono::system_clock::now(),
                                                               true,
                                                               m_scannerGeometry.revision};
                            sendIgnoringFailure(PeerLinkEnvelope::makeCaptureCompleted(completed));
                            m_log.info("remote_camera_still_sent bytes=" + std::to_string(byteCount) +
                                       " transferMS=" + std::to_string(static_cast<long long>(transferMS)) +
                                       " marqueeCropped=true revision=" + std::to_string(m_scannerGeometry.revision));
                        }
                        // Reached after success and failure alike, so the capture counts as in
                        // flight until sending has ended.
                        endPhoneCapture();
                        notifyObservers();
                    });
            } catch (...) {
                failCapture(std::current_exception());
                endPhoneCapture();
            }
            notifyObservers();
        });
}

// Tells the other side only. The caller must still call `endPhoneCapture`, or the capture would
// stay marked as in flight.
void PeerLinkSession::failCapture(const std::exception_ptr& error)
{
    sendIgnoringFailure(PeerLinkEnvelope::makeError({codeOf(error), "capture"}));
}

// Needs a capture provider; its callers come from `fulfillCapture`, past the null check. The
// provider is asked for its permission afresh, and the connection state follows from the answer.
void PeerLinkSession::endPhoneCapture()
{
    m_captureProvider->setCaptureInProgress(false);
    assign(m_captureInFlight, std::optional<UUID>{});
    applyPermissionToState(m_captureProvider->permission());
}

// A usable marquee in the request wins and is also stored as the current one. The revision rises
// by one when it differs, 4 to 5 for instance, and stays when it is equal. Otherwise the stored
// marquee is returned.
NormalizedCropRegion PeerLinkSession::resolveCaptureMarquee(const PeerLinkCaptureRequest& request)
{
    if (request.marquee && request.marquee->isUsable()) {
        if (!(*request.marquee == m_scannerGeometry.marquee)) {
            auto geometry = m_scannerGeometry;
            geometry.marquee = *request.marquee;
            geometry.revision = m_scannerGeometry.revision + 1;
            assign(m_scannerGeometry, geometry);
        }
        return *request.marquee;
    }
    return m_scannerGeometry.marquee;
}

// Both a refused and a good still end in `finishCapture`, so the waiter for this ID gets either an
// error or a photo.
void PeerLinkSession::handlePhoto(const UUID& captureID, const PeerLinkBytes& data)
{
    PeerLinkImageCodec::DecodedStill decoded;
    try {
        // Tested before decoding, so an oversized still costs no decoding work.
        if (static_cast<std::int64_t>(data.size()) > PeerLinkImageCodec::stillLimit) {
            throw PeerLinkError(PeerLinkError::Kind::oversizedImage);
        }
        decoded = PeerLinkImageCodec::decodeStill(data);
    } catch (const PeerLinkError& error) {
        assign(m_lastError, std::optional(error));
        finishCapture(captureID, std::nullopt, std::make_exception_ptr(error));
        return;
    }
    // Written after the checks: a refused still leaves the figures and preview of the last good
    // one.
    m_diagnostics.lastStillBytes = static_cast<std::int64_t>(data.size());
    m_diagnostics.lastStillWidth = decoded.width;
    m_diagnostics.lastStillHeight = decoded.height;
    publishStillIntoPreview(data, decoded.image);
    // Must be read before `finishCapture`, which resets the start time. With no start noted, the
    // previous transfer time is reported again.
    const double transferMS =
        m_captureStartedAt ? captureMillisecondsSince(*m_captureStartedAt) : m_diagnostics.lastTransferMS;
    PeerLinkCapturedPhoto photo;
    photo.captureID = captureID;
    photo.imageData = data;
    photo.width = decoded.width;
    photo.height = decoded.height;
    photo.deviceName = m_connectedPeer ? m_connectedPeer->displayName : m_displayName;
    photo.capturedAt = std::chrono::system_clock::now();
    photo.transferDurationMS = transferMS;
    photo.marqueeCropped = m_lastCaptureMarqueeCropped;
    // Falls back to the current geometry when no revision was noted for the capture.
    photo.geometryRevision = m_lastCaptureGeometryRevision ? m_lastCaptureGeometryRevision : m_scannerGeometry.revision;
    const auto found = m_captureLabels.find(captureID);
    const auto label = found != m_captureLabels.end() ? found->second : m_lastCaptureLabel;
    PeerLinkCaptureTrace::stage("resourceReceived", label, "bytes=" + std::to_string(data.size()));
    m_log.info("remote_camera_still_received id=" + label + " bytes=" + std::to_string(data.size()));
    finishCapture(captureID, std::move(photo), nullptr);
}

void PeerLinkSession::finishCapture(const UUID& captureID, std::optional<PeerLinkCapturedPhoto> photo,
                                    std::exception_ptr error)
{
    // Cleared before the waiter runs, so a waiter that looks at the session or asks for another
    // photo does not find the old capture still in flight.
    assign(m_captureInFlight, std::optional<UUID>{});
    m_captureStartedAt.reset();
    // Takes a live link out of capturing or transferring, for example back to ready when the
    // camera is authorized. Without a link the state is left alone.
    if (isConnected()) {
        applyPermissionToState(m_permission);
    }
    // A photo nobody waits for ends here, and the last transfer time is left unchanged.
    const auto found = m_captureWaiters.find(captureID);
    if (found == m_captureWaiters.end()) {
        return;
    }
    // Moved out and erased before the call: the waiter may add another one to the map, and it
    // cannot be answered twice.
    auto waiter = std::move(found->second);
    m_captureWaiters.erase(found);
    // Has to come before the photo is moved into the waiter.
    if (photo) {
        m_diagnostics.lastTransferMS = photo->transferDurationMS;
    }
    waiter(std::move(photo), error);
}

// Puts the still where live preview frames are shown. The image is written directly, not through
// `assign`, so the change is marked by hand; a null image is recorded as 0 by 0.
void PeerLinkSession::publishStillIntoPreview(const PeerLinkBytes& jpeg, const SharedImageBitmap& image)
{
    ++m_previewGeneration;
    assign(m_latestPreviewJPEG, std::optional(jpeg));
    m_latestPreviewImage = image;
    markChanged();
    const auto now = std::chrono::system_clock::now();
    m_lastPreviewAt = now;
    m_diagnostics.lastPreviewAt = now;
    m_diagnostics.lastPreviewBytes = static_cast<std::int64_t>(jpeg.size());
    m_diagnostics.lastPreviewWidth = image ? image->width() : 0;
    m_diagnostics.lastPreviewHeight = image ? image->height() : 0;
}

} // namespace tessavane
