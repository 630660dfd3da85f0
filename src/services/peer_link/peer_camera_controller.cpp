/*
 * Runs both ends of a remote photo capture over the phone link. On the side with the camera, a
 * request leads to a photo, a crop to the marquee, a photoReady message, the image bytes and at
 * last a captureCompleted or error message. On the receiving side, the arriving still is checked,
 * decoded and shown as the latest preview. The capture in flight, the labels by capture ID and the
 * scanner geometry are shared by these steps, and whichever way a capture ends, its label and
 * in-flight mark are cleared.
 */
#include "services/peer_link/peer_camera_controller.h"

#include "models/scanning/card_scan_frame_geometry.h"
#include "services/peer_link/peer_link_capture_provider.h"
#include "services/peer_link/peer_link_image_codec.h"
#include "services/peer_link/peer_link_preview_decoder.h"
#include "services/peer_link/peer_link_traces.h"
#include "services/peer_link/peer_link_transport.h"
#include "services/recognition/image_processing/scanner_capture_processor.h"

#include <cmath>

namespace tessavane {
namespace {

// The standard frame region for {63, 88} serves as the first marquee, which resolveCaptureMarquee
// falls back on when a request brings no usable one.
RemoteScannerGeometry startingGeometry()
{
    const auto region = CardScanFrameGeometry::standard({63, 88});
    return RemoteScannerGeometry::initial(0, 0, 1, {region.x, region.y, region.width, region.height});
}

// Uses the steady clock, so a change of the system time during a capture cannot distort the
// duration.
double captureMillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Rethrows the error to read its type. A PeerLinkError keeps its own wire code; anything else,
// such as a std::bad_alloc, is reported to the peer as captureFailed.
PeerLinkErrorCode codeOf(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const PeerLinkError& linkError) {
        return linkError.wireCode();
    } catch (...) {
        return PeerLinkErrorCode::captureFailed;
    }
}

} // namespace

PeerCameraController::PeerCameraController(Environment environment)
    : m_scannerGeometry(startingGeometry())
    , m_link(environment.link)
    , m_transport(environment.transport)
    , m_captureProvider(environment.captureProvider)
    , m_executor(environment.executor)
    , m_observed(environment.observed)
    , m_diagnostics(environment.diagnostics)
    , m_alive(std::move(environment.alive))
    , m_displayName(std::move(environment.displayName))
    , m_previewDecoder(std::make_unique<PreviewDecoder>())
{
}

PeerCameraController::~PeerCameraController() = default;

// Stops the preview decoder only. Captures still under way are held off by the m_alive flag, which
// comes in through the environment and is not changed here.
void PeerCameraController::stop()
{
    m_previewDecoder->stop();
}

// Answers a capture request in two asynchronous steps, the photo and its transfer. The capture
// counts as in flight until the transfer's callback, or until an error before it, calls
// endPhoneCapture.
void PeerCameraController::fulfillCapture(const PeerLinkCaptureRequest& request)
{
    // Refused before any capture state is set, so there is nothing to undo.
    if (!m_captureProvider) {
        m_link.sendControl(PeerLinkEnvelope::makeError({PeerLinkErrorCode::cameraUnavailable, "no-provider"}));
        return;
    }
    // Sequence 7 gives "capture-7", the name used for this capture in traces.
    const auto label = "capture-" + std::to_string(request.sequence);
    assign(m_captureInFlight, std::optional(request.captureID));
    assign(m_lastCaptureLabel, label);
    m_captureLabels[request.captureID] = label;
    m_captureProvider->setCaptureInProgress(true);
    m_link.sendControl(PeerLinkEnvelope::makeCaptureStarted({request.captureID}));
    const auto startedAt = std::chrono::steady_clock::now();
    PeerLinkCaptureTrace::stage("photoCaptureStarted", label, "");
    // The callbacks hold a weak reference, because they may run after the controller is gone. They
    // must test it before touching this or any member.
    std::weak_ptr<bool> alive = m_alive;
    m_captureProvider->capturePhoto(
        [this, alive, request, label, startedAt](std::optional<PeerLinkBytes> photo, std::exception_ptr error) {
            const auto living = alive.lock();
            if (!living || !*living) {
                return;
            }
            // The camera is marked free once the photo is back, before the cropping and sending;
            // m_captureInFlight stays set until the transfer ends.
            m_captureProvider->setCaptureInProgress(false);
            try {
                // A reported error and a missing photo both go through the catch block below, so
                // each failure here sends one error message and ends the capture.
                if (error) {
                    std::rethrow_exception(error);
                }
                if (!photo) {
                    throw PeerLinkError(PeerLinkError::Kind::captureFailed);
                }
                PeerLinkCaptureTrace::stage("photoDelegateReturned", label, "bytes=" + std::to_string(photo->size()));
                const auto marquee = resolveCaptureMarquee(request);
                std::optional<FrameSize> previewSize;
                // The preview size is passed on only when both sides are at least 2 pixels; at 0
                // by 0 it stays empty.
                if (m_scannerGeometry.previewPixelWidth >= 2 && m_scannerGeometry.previewPixelHeight >= 2) {
                    previewSize = FrameSize{static_cast<double>(m_scannerGeometry.previewPixelWidth),
                                            static_cast<double>(m_scannerGeometry.previewPixelHeight)};
                }
                std::optional<ScannerCropRegion> crop;
                // A marquee with next to no width is not used as a crop: 0.005 passes none, 0.5
                // passes the region. The absolute value lets a negative width count by its size.
                if (std::abs(marquee.width) > 0.01) {
                    crop = ScannerCropRegion{{marquee.x, marquee.y, marquee.width, marquee.height}, false};
                }
                const auto processed = ScannerCaptureProcessor::process(*photo, crop, previewSize, "remote", 0);
                const auto& still = processed.croppedImageData;
                // The limit applies to the cropped image, not to the photo as taken, and is
                // checked before the peer is told to expect anything.
                if (static_cast<std::int64_t>(still.size()) > PeerLinkImageCodec::stillLimit) {
                    throw PeerLinkError(PeerLinkError::Kind::oversizedImage);
                }
                // Decoded for the pixel size the messages need. If this throws, it does so before
                // photoReady, so the peer gets an error and no announcement.
                const auto decoded = PeerLinkImageCodec::decodeStill(still);
                m_link.sendControl(PeerLinkEnvelope::makePhotoReady(
                    {request.captureID, static_cast<std::int64_t>(still.size()), decoded.width, decoded.height}));
                PeerLinkCaptureTrace::stage("resourceTransferStarted", label,
                                            "bytes=" + std::to_string(still.size()) + " marqueeCropped=true");
                const auto byteCount = static_cast<std::int64_t>(still.size());
                // Once the transfer is handed over, its own callback ends the capture; the catch
                // block below covers the steps up to this call.
                m_transport.sendPhoto(
                    still, request.captureID,
                    [this, alive, request, startedAt, byteCount, decoded](std::exception_ptr sent) {
                        // Tested again, as the controller may have gone during the transfer.
                        const auto stillAlive = alive.lock();
                        if (!stillAlive || !*stillAlive) {
                            return;
                        }
                        if (sent) {
                            failCapture(sent);
                        } else {
                            // Counted from before the photo was taken, so it covers capture,
                            // cropping and sending together.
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
                            m_link.sendControl(PeerLinkEnvelope::makeCaptureCompleted(completed));
                            m_log.info("remote_camera_still_sent bytes=" + std::to_string(byteCount) +
                                       " transferMS=" + std::to_string(static_cast<long long>(transferMS)) +
                                       " marqueeCropped=true revision=" + std::to_string(m_scannerGeometry.revision));
                        }
                        // Reached after success and failure alike, so a failed transfer does not
                        // leave the capture in flight.
                        endPhoneCapture(request.captureID);
                        notifyObservers();
                    });
            } catch (...) {
                failCapture(std::current_exception());
                endPhoneCapture(request.captureID);
            }
            notifyObservers();
        });
}

// Only tells the peer; the caller must still end the capture with endPhoneCapture.
void PeerCameraController::failCapture(const std::exception_ptr& error)
{
    m_link.sendControl(PeerLinkEnvelope::makeError({codeOf(error), "capture"}));
}

// Clears the state of a capture on the camera side and applies the provider's current permission
// again. It uses m_captureProvider unchecked, which holds because fulfillCapture's callbacks exist
// only past its provider test.
void PeerCameraController::endPhoneCapture(const UUID& captureID)
{
    m_captureProvider->setCaptureInProgress(false);
    assign(m_captureInFlight, std::optional<UUID>{});
    m_captureLabels.erase(captureID);
    m_link.applyCameraPermission(m_captureProvider->permission());
}

// Picks the region to crop to. A usable marquee in the request wins and is stored as the current
// one; the revision rises only if it differs, so at revision 4 a new marquee gives 5 and the same
// one leaves 4. A missing or unusable marquee yields the current one and changes nothing.
NormalizedCropRegion PeerCameraController::resolveCaptureMarquee(const PeerLinkCaptureRequest& request)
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

// Takes in a still from the peer. Its size is checked before decoding, so an oversized one costs
// no decoding work. A rejected still is reported and also finishes the capture, leaving the
// preview as it was.
void PeerCameraController::handlePhoto(const UUID& captureID, const PeerLinkBytes& data)
{
    PeerLinkImageCodec::DecodedStill decoded;
    try {
        if (static_cast<std::int64_t>(data.size()) > PeerLinkImageCodec::stillLimit) {
            throw PeerLinkError(PeerLinkError::Kind::oversizedImage);
        }
        decoded = PeerLinkImageCodec::decodeStill(data);
    } catch (const PeerLinkError& error) {
        m_link.reportCameraError(error);
        finishCapture(captureID);
        return;
    }
    m_diagnostics.lastStillBytes = static_cast<std::int64_t>(data.size());
    m_diagnostics.lastStillWidth = decoded.width;
    m_diagnostics.lastStillHeight = decoded.height;
    publishStillIntoPreview(data, decoded.image);
    // Makes a copy of the string, which has to outlive the map entry that finishCapture erases.
    const auto label = captureLabel(captureID);
    PeerLinkCaptureTrace::stage("resourceReceived", label, "bytes=" + std::to_string(data.size()));
    m_log.info("remote_camera_still_received id=" + label + " bytes=" + std::to_string(data.size()));
    finishCapture(captureID);
}

// A still of a capture this side has no label for goes by the newest capture's.
const std::string& PeerCameraController::captureLabel(const UUID& captureID) const
{
    const auto found = m_captureLabels.find(captureID);
    return found != m_captureLabels.end() ? found->second : m_lastCaptureLabel;
}

// The photo is only shown: the desktop never asks for a still, so no caller waits for it.
void PeerCameraController::finishCapture(const UUID& captureID)
{
    assign(m_captureInFlight, std::optional<UUID>{});
    m_captureLabels.erase(captureID);
    // The held permission is applied again only while the link is up, so a still that finishes
    // after a disconnect does not touch the camera state.
    if (m_link.linkIsConnected()) {
        m_link.applyCameraPermission(m_link.heldPermission());
    }
}

// Forgets the captures under way but keeps m_lastCaptureLabel, so a still that arrives late is
// still logged under the newest label.
void PeerCameraController::clearCaptureInFlight()
{
    assign(m_captureInFlight, std::optional<UUID>{});
    m_captureLabels.clear();
}

void PeerCameraController::noteCaptureCompleted(const PeerLinkCaptureCompleted& completed)
{
    // A message without this field counts as cropped.
    assign(m_lastCaptureMarqueeCropped, completed.marqueeCropped.value_or(true));
    assign(m_lastCaptureGeometryRevision, completed.geometryRevision);
}

// Shows a received still in place of the live preview and brings the preview figures in the
// diagnostics in line with it.
void PeerCameraController::publishStillIntoPreview(const PeerLinkBytes& jpeg, const SharedImageBitmap& image)
{
    ++m_previewGeneration;
    assign(m_latestPreviewJPEG, std::optional(jpeg));
    m_latestPreviewImage = image;
    // The image is set directly and not through assign, so the change is marked by hand.
    markChanged();
    const auto now = std::chrono::system_clock::now();
    m_lastPreviewAt = now;
    m_diagnostics.lastPreviewAt = now;
    m_diagnostics.lastPreviewBytes = static_cast<std::int64_t>(jpeg.size());
    // Without a decoded image the size is given as 0 by 0, while the JPEG bytes are still
    // published.
    m_diagnostics.lastPreviewWidth = image ? image->width() : 0;
    m_diagnostics.lastPreviewHeight = image ? image->height() : 0;
}

} // namespace tessavane
