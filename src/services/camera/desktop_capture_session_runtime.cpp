/*
 * Runs camera starts, stops, still requests and frame analysis one after another on a single
 * worker thread, while frames and stills arrive on whatever thread the backend uses. Control calls
 * such as start and stop queue a job; the methods ending in Locked that those jobs call rely on
 * the worker for their order and take a mutex only for state other threads also touch. Frames
 * enter through handleFrame, which stores the newest and queues an analysis when one is due.
 * Stills come from the backend or from the newest frame, and both routes meet in deliverPhoto,
 * which lets one answer per capture through.
 */
#include "services/camera/desktop_capture_session_runtime.h"

#include "foundation/errors/app_error.h"
#include "foundation/logging/app_logger.h"
#include "services/images/codec/image_bitmap.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/image_processing/card_frame_analyzer.h"
#include "services/scanning/scan_capture_trace.h"

#include <algorithm>
#include <future>
#include <utility>

namespace tessavane {
namespace {

// The observation of a frame without an image: no card, mid luminance, fully confident.
CardFrameObservation captureRuntimeEmptyObservation()
{
    CardFrameObservation observation;
    observation.meanLuminance = 0.5;
    observation.rectangleConfidence = 1.0;
    return observation;
}

// B, G, R, A rows to tightly packed R, G, B for the frame analyzer.
std::vector<std::uint8_t> captureRuntimeRGBFromBGRA(const CameraFrame& frame)
{
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(frame.width) * frame.height * 3);
    auto* out = rgb.data();
    for (int row = 0; row < frame.height; ++row) {
        const auto* in = frame.bgra.data() + static_cast<std::size_t>(row) * frame.stride;
        for (int column = 0; column < frame.width; ++column, in += 4, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
    return rgb;
}

// Checks that the conversion loops stay inside the buffer. The last row needs no padding: 2 by 2
// pixels with a stride of 12 need 12 * 1 + 2 * 4 = 20 bytes, not 24.
bool captureRuntimeFrameIsWhole(const CameraFrame& frame)
{
    return frame.width > 0 && frame.height > 0 && frame.stride >= frame.width * 4 &&
           frame.bgra.size() >= static_cast<std::size_t>(frame.stride) * (frame.height - 1) + frame.width * 4;
}

} // namespace

std::string_view toString(DesktopCapturePhase phase)
{
    switch (phase) {
    case DesktopCapturePhase::idle:
        return "idle";
    case DesktopCapturePhase::starting:
        return "starting";
    case DesktopCapturePhase::running:
        return "running";
    case DesktopCapturePhase::stopping:
        return "stopping";
    case DesktopCapturePhase::stopped:
        return "stopped";
    }
    return "idle";
}

DesktopCaptureSessionRuntime::DesktopCaptureSessionRuntime(std::shared_ptr<CameraCaptureBackend> backend,
                                                           FrameAnalysis analysis)
    : m_backend(std::move(backend))
    , m_analysis(analysis ? std::move(analysis) : FrameAnalysis(&CardFrameAnalyzer::analyze))
{
    // Started in the body, not the initializer list, so that every member the worker touches
    // already exists, including those declared after the thread.
    m_worker = std::thread([this] { runWorker(); });
    m_backend->setFrameHandler([this](SharedCameraFrame frame) { handleFrame(std::move(frame)); });
    // The callback is looked up when an event arrives, so the owner can set it after construction.
    m_backend->setEventHandler([this](const CameraSessionEvent& event) {
        if (m_onEvent) {
            m_onEvent(event);
        }
    });
}

DesktopCaptureSessionRuntime::~DesktopCaptureSessionRuntime()
{
    {
        // Set under the queue mutex so the worker cannot check the flag, miss the change and then
        // sleep through the notification.
        std::lock_guard lock(m_queueMutex);
        m_stopping = true;
    }
    m_queueChanged.notify_all();
    // The worker may be waiting for this thread inside a backend call.
    m_backend->setAbandonsCrossThreadCalls(true);
    m_worker.join();
    m_backend->setAbandonsCrossThreadCalls(false);
    // Cleared before the close below, because the handlers capture this object and the backend,
    // being shared, may outlive it.
    m_backend->setFrameHandler({});
    m_backend->setEventHandler({});
    // With the worker gone, the close is made directly from this thread, and nothing is left to do
    // once the device is released.
    if (m_backend->isRunning()) {
        m_backend->close([] {});
    }
}

void DesktopCaptureSessionRuntime::setOnFrame(FrameCallback callback)
{
    m_onFrame = std::move(callback);
}
void DesktopCaptureSessionRuntime::setOnPhoto(PhotoCallback callback)
{
    m_onPhoto = std::move(callback);
}
void DesktopCaptureSessionRuntime::setOnEvent(EventCallback callback)
{
    m_onEvent = std::move(callback);
}
void DesktopCaptureSessionRuntime::setOnPreviewFrame(PreviewCallback callback)
{
    m_onPreview = std::move(callback);
}

void DesktopCaptureSessionRuntime::post(std::function<void()> job)
{
    {
        std::lock_guard lock(m_queueMutex);
        m_jobs.push_back(std::move(job));
    }
    m_queueChanged.notify_one();
}

void DesktopCaptureSessionRuntime::runWorker()
{
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_queueMutex);
            // Stopping alone does not end the loop: after the wake-up the worker returns only once
            // the queue is empty, so jobs queued before destruction still run.
            m_queueChanged.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty()) {
                return;
            }
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // Runs without the queue mutex, since a job may itself call post, which would otherwise
        // deadlock on it.
        job();
    }
}

void DesktopCaptureSessionRuntime::waitUntilIdle()
{
    // Queues a marker behind the present work and blocks until the worker reaches it. It must not
    // be called from the worker, for instance inside a completion or the frame callback: the
    // marker would wait behind the very job that waits for it.
    std::promise<void> done;
    auto reached = done.get_future();
    post([&done] { done.set_value(); });
    reached.wait();
}

void DesktopCaptureSessionRuntime::configureAndStart(std::optional<std::string> uniqueID,
                                                     std::function<void(Snapshot)> completion)
{
    post([this, id = std::move(uniqueID), completion = std::move(completion)] {
        auto snapshot = configureAndStartLocked(id);
        if (completion) {
            completion(std::move(snapshot));
        }
    });
}

DesktopCaptureSessionRuntime::Snapshot
DesktopCaptureSessionRuntime::configureAndStartLocked(const std::optional<std::string>& uniqueID)
{
    // The worker keeps taking jobs while a slow device is being released, so a start can arrive in
    // this phase. It reports the last published values and leaves the phase alone for
    // finishStopLocked to complete.
    if (m_phase.load() == DesktopCapturePhase::stopping) {
        AppLogger(AppLogCategory::recognition).info("[CameraCapture] desktopCaptureStartIgnored phase=stopping");
        std::lock_guard lock(m_publishMutex);
        return Snapshot{false, m_publishedPhoneCamera, m_publishedPreviewSize, std::nullopt, std::nullopt};
    }
    const bool wasRunning = m_backend->isRunning();
    // Only an explicit identifier matches the running camera. A request for the default one (none)
    // goes on to open the backend again, even if that is the same device.
    if (wasRunning && m_activeDevice && uniqueID && *uniqueID == m_activeDevice->uniqueID) {
        auto snapshot = publishSnapshotLocked(true);
        snapshot.alreadyRunning = true;
        return snapshot;
    }
    m_phase = DesktopCapturePhase::starting;
    // The camera left behind must lend neither its picture size nor a fallback still to the one that replaces it.
    {
        std::lock_guard lock(m_frameMutex);
        m_latestFrame.reset();
    }
    auto opened = m_backend->open(uniqueID);
    // The device that really opened, which may differ from the requested one; later starts are
    // compared with this.
    m_activeDevice = opened.device;
    m_activeSize = opened.pixelSize;
    const bool running = opened.running && m_backend->isRunning();
    m_phase = running ? DesktopCapturePhase::running : DesktopCapturePhase::stopped;
    auto snapshot = publishSnapshotLocked(running);
    snapshot.failure = opened.failure;
    return snapshot;
}

// Builds the snapshot and stores the parts other threads need. When the backend gave no size at
// opening, the newest frame supplies it if one has come in; otherwise the size stays none.
DesktopCaptureSessionRuntime::Snapshot DesktopCaptureSessionRuntime::publishSnapshotLocked(bool running)
{
    const bool phoneCamera = m_activeDevice && m_activeDevice->kind == CameraDeviceKind::phoneCamera;
    std::optional<FrameSize> size = m_activeSize;
    if (!size) {
        std::lock_guard lock(m_frameMutex);
        if (m_latestFrame) {
            size = FrameSize{static_cast<double>(m_latestFrame->width), static_cast<double>(m_latestFrame->height)};
        }
    }
    {
        // The device itself belongs to the worker, so photoSource, which may run on a backend
        // thread, reads this copy. The frame mutex is already released here, so the two are not
        // held together.
        std::lock_guard lock(m_publishMutex);
        m_publishedPhoneCamera = phoneCamera;
        m_publishedPreviewSize = running ? size : std::nullopt;
    }
    return Snapshot{running, phoneCamera, running ? size : std::nullopt,
                    running ? m_activeDevice : std::optional<CameraDevice>(), std::nullopt};
}

void DesktopCaptureSessionRuntime::stop()
{
    post([this] { stopLocked(); });
}

void DesktopCaptureSessionRuntime::stopLocked()
{
    const auto phase = m_phase.load();
    if (phase == DesktopCapturePhase::stopping || phase == DesktopCapturePhase::stopped) {
        return;
    }
    // Nothing was ever opened, so there is no device to wait for and the stop is complete at once.
    if (phase == DesktopCapturePhase::idle && !m_backend->isRunning()) {
        m_phase = DesktopCapturePhase::stopped;
        return;
    }
    m_phase = DesktopCapturePhase::stopping;
    // A device released at once finishes the stop now; a slow one finishes it on the worker once released, and
    // starts that come meanwhile are refused.
    // 0: in the close call, 1: released during it, 2: the call returned first.
    auto closeState = std::make_shared<std::atomic<int>>(0);
    // Both sides try to replace 0, and the loser finishes the stop. If the release comes during
    // the call, it writes 1, the exchange with 2 below fails and the stop finishes here. If the
    // call returns first, it writes 2, the exchange with 1 fails and the release posts the finish
    // to the worker. Either way it runs once.
    m_backend->close([this, closeState] {
        int inCall = 0;
        if (!closeState->compare_exchange_strong(inCall, 1)) {
            post([this] { finishStopLocked(); });
        }
    });
    int inCall = 0;
    if (!closeState->compare_exchange_strong(inCall, 2)) {
        finishStopLocked();
    }
}

void DesktopCaptureSessionRuntime::finishStopLocked()
{
    {
        // Frames may still have arrived while the device was closing, so the newest is dropped
        // only now; otherwise a later still request could answer with a picture from the ended
        // session.
        std::lock_guard lock(m_frameMutex);
        m_latestFrame.reset();
    }
    m_phase = DesktopCapturePhase::stopped;
    publishSnapshotLocked(false);
}

void DesktopCaptureSessionRuntime::setFrameSkip(std::int64_t value)
{
    post([this, value] {
        std::lock_guard lock(m_frameMutex);
        // Values below 8 are raised: 3 becomes 8, while 20 stays 20.
        m_frameSkip = std::max(minimumFrameSkip, value);
    });
}

void DesktopCaptureSessionRuntime::releaseInactiveBuffers()
{
    post([this] {
        // Checked on the worker, in turn with starts and stops, so a start queued earlier has
        // already run and its frames are kept.
        if (m_backend->isRunning()) {
            return;
        }
        std::lock_guard lock(m_frameMutex);
        m_latestFrame.reset();
    });
}

void DesktopCaptureSessionRuntime::abandonCapture(const UUID& captureID)
{
    // Uses up the capture's single admission, so deliverPhoto finds it taken. This happens at once
    // on the calling thread rather than behind queued jobs.
    std::lock_guard lock(m_photoMutex);
    m_photoDelivery.admit(captureID);
}

void DesktopCaptureSessionRuntime::setAnalyzeFrames(bool analyze)
{
    m_analyzeFrames = analyze;
}

void DesktopCaptureSessionRuntime::handleFrame(SharedCameraFrame frame)
{
    bool analyze = false;
    {
        std::lock_guard lock(m_frameMutex);
        // An empty frame keeps the stored one but still counts towards the cadence, and when due
        // it leads to the empty observation.
        if (frame) {
            m_latestFrame = frame;
        }
        ++m_frameCounter;
        const auto cadence = std::max(minimumFrameSkip, m_frameSkip);
        // With a skip of 8, frames 8, 16 and 24 are due. If the analysis of frame 8 is still
        // queued or running at 16, that frame is passed over and the next chance is 24, so at most
        // one analysis waits in the queue.
        analyze = m_frameCounter % cadence == 0 && m_analyzeFrames.load() && !m_analysisBusy;
        if (analyze) {
            m_analysisBusy = true;
        }
    }
    // Called after the mutex is released, so the preview can fetch the picture through latestFrame
    // without deadlocking.
    if (m_onPreview) {
        m_onPreview();
    }
    if (analyze) {
        post([this, frame = std::move(frame)] { analyzeLocked(frame); });
    }
}

void DesktopCaptureSessionRuntime::analyzeLocked(const SharedCameraFrame& frame)
{
    auto observation = captureRuntimeEmptyObservation();
    // A missing or too short frame skips the analysis but still reports an observation, so the
    // owner hears back for each scheduled frame.
    if (frame && captureRuntimeFrameIsWhole(*frame)) {
        const auto rgb = captureRuntimeRGBFromBGRA(*frame);
        observation = m_analysis(LiveCameraFrame{frame->width, frame->height, frame->width * 3, rgb});
    }
    {
        // Cleared before the callback, so a slow owner does not keep the next due frame from being
        // queued.
        std::lock_guard lock(m_frameMutex);
        m_analysisBusy = false;
    }
    if (m_onFrame) {
        m_onFrame(observation);
    }
}

SharedCameraFrame DesktopCaptureSessionRuntime::latestFrame() const
{
    std::lock_guard lock(m_frameMutex);
    return m_latestFrame;
}

DesktopCapturePhase DesktopCaptureSessionRuntime::phase() const
{
    return m_phase.load();
}

std::int64_t DesktopCaptureSessionRuntime::frameSkip() const
{
    std::lock_guard lock(m_frameMutex);
    return m_frameSkip;
}

std::optional<UUID> DesktopCaptureSessionRuntime::pendingCaptureID() const
{
    std::lock_guard lock(m_frameMutex);
    return m_pendingCaptureID;
}

void DesktopCaptureSessionRuntime::capturePhoto(const UUID& captureID)
{
    post([this, captureID] { capturePhotoLocked(captureID); });
}

void DesktopCaptureSessionRuntime::capturePhotoLocked(const UUID& captureID)
{
    {
        // Recorded before the backend is asked, because the still handler may run on another
        // thread, or even before captureStill returns, and reads this identifier.
        std::lock_guard lock(m_frameMutex);
        m_pendingCaptureID = captureID;
    }
    if (m_backend->isRunning() && m_backend->canCaptureStill()) {
        m_backend->captureStill(
            [this, captureID](CameraPhotoResult result) { handleBackendStill(captureID, std::move(result)); });
        return;
    }
    deliverPhoto(captureID, fallbackOr(std::make_exception_ptr(AppError::unrecognizedCard())));
}

void DesktopCaptureSessionRuntime::handleBackendStill(const UUID& requestedID, CameraPhotoResult result)
{
    // The still answers the most recent request, as the camera has only one in flight.
    auto captureID = pendingCaptureID().value_or(requestedID);
    if (!result.succeeded()) {
        deliverPhoto(captureID, fallbackOr(result.error));
        return;
    }
    // A still that reports success without any bytes is handled as a failure, so the owner never
    // receives an empty image as a success.
    if (result.data.empty()) {
        deliverPhoto(captureID, fallbackOr(std::make_exception_ptr(AppError::unrecognizedCard())));
        return;
    }
    deliverPhoto(captureID, std::move(result));
}

std::string_view DesktopCaptureSessionRuntime::photoSource() const
{
    std::lock_guard lock(m_publishMutex);
    return m_publishedPhoneCamera ? "continuity" : "camera";
}

// Tries the newest frame first and returns the given error only if there is no frame or it cannot
// be encoded. A failed still therefore reaches the owner as a success whenever a usable frame is
// stored.
CameraPhotoResult DesktopCaptureSessionRuntime::fallbackOr(std::exception_ptr error) const
{
    if (const auto frame = latestFrame()) {
        if (auto jpeg = jpegFromFrame(*frame)) {
            return CameraPhotoResult{std::move(*jpeg), nullptr};
        }
    }
    return CameraPhotoResult{{}, std::move(error)};
}

void DesktopCaptureSessionRuntime::deliverPhoto(const UUID& captureID, CameraPhotoResult result)
{
    {
        std::lock_guard lock(m_photoMutex);
        // The first answer for a capture passes and later ones are dropped here. The lock ends
        // before the callback, so the owner may call abandonCapture from inside it.
        if (!m_photoDelivery.admit(captureID)) {
            return;
        }
    }
    if (result.succeeded()) {
        ScanCaptureTrace::photoCaptured(captureID, photoSource());
    }
    if (m_onPhoto) {
        m_onPhoto(captureID, std::move(result));
    }
}

std::optional<std::vector<std::uint8_t>> DesktopCaptureSessionRuntime::jpegFromFrame(const CameraFrame& frame)
{
    if (!captureRuntimeFrameIsWhole(frame)) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(frame.width) * frame.height * 4);
    auto* out = rgba.data();
    for (int row = 0; row < frame.height; ++row) {
        const auto* in = frame.bgra.data() + static_cast<std::size_t>(row) * frame.stride;
        for (int column = 0; column < frame.width; ++column, in += 4, out += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            // The bitmap is declared opaque, so the camera's own fourth byte is replaced by full
            // alpha instead of copied.
            out[3] = 255;
        }
    }
    const ImageBitmap bitmap(frame.width, frame.height, BitmapAlpha::opaque, std::move(rgba));
    return PlatformImageCodec::jpegData(bitmap, fallbackJPEGQuality);
}

} // namespace tessavane
