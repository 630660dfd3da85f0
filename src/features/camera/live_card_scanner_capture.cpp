/*
 * Takes a still from the capture service, crops it to the marquee and hands it on as a scan job,
 * telling the scan engine how each step went. Frames, capture requests, step results and job
 * progress all reach the engine as events through applyToEngine. The in-flight job id links the
 * two halves: captureStill sets it from the callback's result, and handleJobStatus uses it to
 * ignore other jobs and clears it when the job ends.
 */
#include "features/camera/desktop_camera_capture_service.h"
#include "features/camera/live_card_scanner_view_model.h"
#include "models/scanning/card_scan_frame_geometry.h"
#include "services/recognition/image_processing/scanner_capture_processor.h"
#include "ui/concurrency/detached.h"

#include <QPointer>

namespace tessavane {
namespace {

constexpr FrameSize liveCaptureCardSize{63, 88};
// A visible part this small in either direction counts as the whole picture.
constexpr double liveCaptureMinimumVisibleSide = 0.05;

// Empty for a queued job, which gives the engine nothing to act on. Four statuses share the
// matched event, so review and confirmed look the same to the engine.
std::optional<LiveCardScanEvent::Kind> liveCaptureEventFor(DesktopScanJob::Status status)
{
    using Status = DesktopScanJob::Status;
    using Kind = LiveCardScanEvent::Kind;
    switch (status) {
    case Status::queued:
        return std::nullopt;
    case Status::processing:
        return Kind::recognitionStarted;
    case Status::matching:
        return Kind::matchingStarted;
    case Status::recognized:
    case Status::review:
    case Status::pendingEnrichment:
    case Status::confirmed:
        return Kind::matched;
    case Status::unidentified:
        return Kind::unmatched;
    case Status::failed:
        break;
    }
    // Reached by a failed job, and by a value outside the enumeration.
    return Kind::recognitionFailed;
}

bool liveCaptureEndsTheJob(LiveCardScanEvent::Kind kind)
{
    using Kind = LiveCardScanEvent::Kind;
    return kind == Kind::matched || kind == Kind::unmatched || kind == Kind::recognitionFailed;
}

} // namespace

void LiveCardScannerViewModel::handleFrame(const CardFrameObservation& observation)
{
    applyToEngine(LiveCardScanEvent::frame(observation));
}

void LiveCardScannerViewModel::captureNow()
{
    // The request goes to the engine first, and what it answers is what perform carries out.
    detached(perform(applyToEngine(LiveCardScanEvent::of(LiveCardScanEvent::Kind::captureRequested))),
             "capture a still");
}

FrameRect LiveCardScannerViewModel::cropRect(FrameSize sourceSize) const
{
    const FrameSize preview = m_capturePreviewSize;
    FrameRect visible = CardScanFrameGeometry::clampedUnit(CardScanFrameGeometry::normalizedSourceRect(
        {0, 0, preview.width, preview.height}, sourceSize, preview, PreviewContentMode::fill));
    // A nearly empty visible part must not crop the picture away: 0.04 by 1 fails the width test,
    // and the whole picture is used. Otherwise the marquee is cut to what was visible: 0.1 to 0.9
    // across, with 0.3 to 0.7 visible, gives 0.3 to 0.7.
    if (visible.width <= liveCaptureMinimumVisibleSide || visible.height <= liveCaptureMinimumVisibleSide) {
        visible = {0, 0, 1, 1};
    }
    return m_marquee.normalizedRect.intersected(visible);
}

QCoro::Task<void> LiveCardScannerViewModel::captureStill()
{
    QPointer<LiveCardScannerViewModel> self(this);
    // Size and region are taken before the wait, so the crop follows the marquee as it stood when
    // the still was requested.
    const FrameSize sourceSize = m_capture.orientedPreviewSize().value_or(liveCaptureCardSize);
    // The preview paints the camera picture itself, so the crop is always normalized to the picture.
    const ScannerCropRegion region{cropRect(sourceSize), false};

    ScanCapturedFrame still;
    try {
        still = co_await m_capture.captureStill();
    } catch (...) {
        // The model may have gone during the wait, and then there is no engine to tell.
        if (self) {
            applyToEngine(LiveCardScanEvent::of(LiveCardScanEvent::Kind::stillCaptureFailed));
        }
        co_return;
    }
    if (!self) {
        co_return;
    }
    ProcessedScannerCapture processed;
    try {
        processed = ScannerCaptureProcessor::process(still.imageData, region, sourceSize, still.source, 0);
    } catch (const ScannerCaptureError&) {
        applyToEngine(LiveCardScanEvent::of(LiveCardScanEvent::Kind::cropFailed));
        co_return;
    } catch (...) {
        applyToEngine(LiveCardScanEvent::of(LiveCardScanEvent::Kind::stillCaptureFailed));
        co_return;
    }
    // Sent before the image is handed on, so the engine hears of the still before it hears of the
    // job.
    applyToEngine(LiveCardScanEvent::of(LiveCardScanEvent::Kind::stillCaptured));
    if (m_onCapturedImage) {
        const UUID jobID =
            m_onCapturedImage(processed.croppedImageData, std::string(capturedImageName), still.captureID);
        // The callback runs outside code that may destroy the model, so the pointer is checked
        // again.
        if (self) {
            assign(m_inflightJobID, std::optional(jobID));
        }
    }
}

void LiveCardScannerViewModel::handleJobStatus(DesktopScanJob::Status status, const UUID& jobID)
{
    // A status can arrive while the callback is still running, before its id is stored; the job
    // that reports is then adopted.
    if (!m_inflightJobID) {
        assign(m_inflightJobID, std::optional(jobID));
    }
    if (m_inflightJobID != jobID) {
        return;
    }
    const auto kind = liveCaptureEventFor(status);
    if (!kind) {
        return;
    }
    applyToEngine(LiveCardScanEvent::of(*kind));
    // Cleared after the event, so that the next job can take the place.
    if (liveCaptureEndsTheJob(*kind)) {
        assign(m_inflightJobID, std::optional<UUID>());
    }
}

} // namespace tessavane
