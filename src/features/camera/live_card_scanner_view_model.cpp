/*
 * Drives a live scan by feeding events into a scan engine and carrying out the commands it answers
 * on the camera capture service. Most actions follow one path: applyToEngine() turns an event into
 * a command, and perform() runs it, which may wait on the service and feed a further event back.
 * Published values are mostly stored through assign(), so listeners hear of real changes only. The
 * service's frame handler, which stop() clears, leads into the same model, so start(),
 * activateLocal() and resume() install it again. After a wait the model may be gone, so coroutines
 * check a QPointer before touching members.
 */
#include "features/camera/live_card_scanner_view_model.h"

#include "data/repositories/catalog_repositories.h"
#include "features/camera/desktop_camera_capture_service.h"
#include "models/camera/camera_device_selection.h"
#include "models/scanning/card_scan_frame_geometry.h"
#include "ui/concurrency/detached.h"

#include <QPointer>

namespace tessavane {
namespace {

constexpr FrameSize liveScannerCardSize{63, 88};
// The bounds of the marquee in normalized coordinates: the whole area runs from 0 to 1 on both
// axes, whatever its pixel size.
const FrameRect liveScannerUnitSquare{0, 0, 1, 1};

} // namespace

// Fills the camera list at once, so a picker has entries before start(). The engine is not given
// the marquee's rectangle here; that first happens through setMarquee(), which start() calls.
LiveCardScannerViewModel::LiveCardScannerViewModel(DesktopCameraCaptureService& capture,
                                                   std::shared_ptr<SettingsRepository> settingsStore,
                                                   CapturedImageHandler onCapturedImage, QObject* parent)
    : QObject(parent)
    , m_capture(capture)
    , m_settingsStore(std::move(settingsStore))
    , m_onCapturedImage(std::move(onCapturedImage))
    , m_marquee(ScanMarqueeState::standard(liveScannerCardSize, true))
{
    syncDevicesFromCapture();
}

LiveCardScannerViewModel::~LiveCardScannerViewModel() = default;

void LiveCardScannerViewModel::setFallbackNotice(bool notice)
{
    assign(m_fallbackNotice, notice);
}

// Two values change here, so stateChanged can fire twice, and a listener on the first signal sees
// the new marquee while the engine still holds the old rectangle. The engine's
// overlayInteractionActive flag is left as it is, so this can be called repeatedly during a drag.
void LiveCardScannerViewModel::setMarquee(const ScanMarqueeState& marquee)
{
    assign(m_marquee, marquee);
    LiveCardScanEngine engine = m_engine;
    engine.normalizedMarquee = m_marquee.normalizedRect;
    assign(m_engine, engine);
}

void LiveCardScannerViewModel::placeMarquee(const FrameRect& normalizedRect)
{
    setMarquee({normalizedRect, m_marquee.lockAspect});
}

void LiveCardScannerViewModel::setCapturePreviewSize(FrameSize size)
{
    assign(m_capturePreviewSize, size);
}

void LiveCardScannerViewModel::syncDevicesFromCapture()
{
    // The revision counts as well as the list: a new revision with an equal list still notifies.
    // Both fields are stored before the single signal, so listeners never see one without the
    // other.
    if (m_devices == m_capture.devices() && m_devicesRevision == m_capture.devicesRevision()) {
        return;
    }
    m_devices = m_capture.devices();
    m_devicesRevision = m_capture.devicesRevision();
    emit stateChanged();
}

// Gives nothing both when there is no store and when loading throws. activateLocal() and
// setLockAspect() then skip saving, so a failed load does not overwrite the stored settings with
// defaults.
std::optional<AppSettings> LiveCardScannerViewModel::loadSettings() const
{
    if (!m_settingsStore) {
        return std::nullopt;
    }
    try {
        return m_settingsStore->load();
    } catch (...) {
        return std::nullopt;
    }
}

void LiveCardScannerViewModel::saveSettings(const AppSettings& settings) const
{
    if (!m_settingsStore) {
        return;
    }
    try {
        m_settingsStore->save(settings);
    } catch (...) {
        // A setting that could not be kept is chosen again next time; the scanner goes on.
    }
}

QCoro::Task<void> LiveCardScannerViewModel::start()
{
    if (m_started) {
        co_return;
    }
    // Set before the first wait, so a second start() that arrives while the camera is still being
    // opened returns at once.
    assign(m_started, true);

    AppSettings settings = loadSettings().value_or(AppSettings{});
    // A remote scanner stored as the default camera is cleared in the settings too, since this
    // path activates local cameras only.
    if (settings.defaultCameraUniqueID == remoteScannerCameraID) {
        settings.defaultCameraUniqueID.reset();
        saveSettings(settings);
    }
    LiveCardScanEngine engine = m_engine;
    engine.resumeAfterScan = settings.cameraResumeAfterScan;
    assign(m_engine, engine);
    assign(m_selectedDeviceID, DesktopScanCameraSource::sanitizedPreferredID(settings.defaultCameraUniqueID));
    // Keeps the rectangle and takes the stored lock; it also hands the rectangle to the engine.
    setMarquee({m_marquee.normalizedRect, settings.lockCardAspect});

    m_capture.refreshDevices();
    m_capture.refreshAuthorization();
    syncDevicesFromCapture();
    installFrameHandler();
    co_await activateLocal(m_selectedDeviceID);
}

QCoro::Task<void> LiveCardScannerViewModel::activateLocal(std::optional<std::string> uniqueID)
{
    QPointer<LiveCardScannerViewModel> self(this);
    const std::optional<std::string> id = DesktopScanCameraSource::sanitizedPreferredID(uniqueID);
    assign(m_selectedDeviceID, id);
    // Loads afresh and changes one field, so other settings saved since start() are kept.
    if (auto settings = loadSettings()) {
        settings->defaultCameraUniqueID = id;
        saveSettings(*settings);
        LiveCardScanEngine engine = m_engine;
        engine.resumeAfterScan = settings->cameraResumeAfterScan;
        assign(m_engine, engine);
    }
    installFrameHandler();
    co_await m_capture.switchDevice(id);
    if (!self) {
        co_return;
    }
    co_await perform(applyToEngine(LiveCardScanEvent::authorizationChanged(m_capture.authorization())));
    if (!self) {
        co_return;
    }
    // Shows the camera really in use, while the settings keep the one asked for. If "A" was chosen
    // but the service runs "B", the selection becomes "B" and "A" stays the stored preference.
    assign(m_selectedDeviceID, m_capture.activeDeviceID() ? m_capture.activeDeviceID() : id);
    setFallbackNotice(m_capture.preferredMissing());
}

// Works without waiting, so it suits a pane being hidden. The engine's answer to the pause event
// is dropped because the camera is released directly below. Clearing m_started lets a later
// start() run in full again.
void LiveCardScannerViewModel::stop()
{
    assign(m_started, false);
    m_capture.setOnFrame(nullptr);
    applyToEngine(LiveCardScanEvent::of(LiveCardScanEvent::Kind::pause));
    m_capture.release(CameraSessionClient::liveScanner);
}

void LiveCardScannerViewModel::pause()
{
    // The event is applied before perform() is even called, so the engine is already paused when
    // the coroutine begins.
    detached(perform(applyToEngine(LiveCardScanEvent::of(LiveCardScanEvent::Kind::pause))), "pause the live scanner");
}

// There is no resume event: the current authorization is reported again, and the engine decides
// from it what to do next.
QCoro::Task<void> LiveCardScannerViewModel::resume()
{
    installFrameHandler();
    co_await perform(applyToEngine(LiveCardScanEvent::authorizationChanged(m_capture.authorization())));
}

void LiveCardScannerViewModel::installFrameHandler()
{
    // The service holds this handler and may outlive the model. The QPointer turns null on
    // destruction, so a late frame is dropped.
    QPointer<LiveCardScannerViewModel> self(this);
    m_capture.setOnFrame([self](const CardFrameObservation& observation) {
        if (self) {
            self->handleFrame(observation);
        }
    });
}

LiveCardScanCommand LiveCardScannerViewModel::applyToEngine(const LiveCardScanEvent& event)
{
    // The event is applied to a copy so that assign() can compare old and new and signal once.
    // Listeners are therefore told before the command is carried out, and the caller must pass the
    // command to perform() or drop it on purpose.
    LiveCardScanEngine engine = m_engine;
    const LiveCardScanCommand command = engine.apply(event, LiveCardScanEngine::Clock::now());
    assign(m_engine, engine);
    return command;
}

QCoro::Task<void> LiveCardScannerViewModel::perform(LiveCardScanCommand command)
{
    QPointer<LiveCardScannerViewModel> self(this);
    switch (command) {
    case LiveCardScanCommand::none:
        break;
    case LiveCardScanCommand::requestPermission: {
        const CameraAuthorization authorization = co_await m_capture.requestAccess();
        if (self) {
            // The user's answer goes back in as an event, and the resulting command runs by
            // recursion; a grant can thus lead on to startSession within the same awaited call.
            co_await perform(applyToEngine(LiveCardScanEvent::authorizationChanged(authorization)));
        }
        break;
    }
    case LiveCardScanCommand::startSession:
        co_await claimSession();
        break;
    case LiveCardScanCommand::stopSession:
        m_capture.release(CameraSessionClient::liveScanner);
        break;
    case LiveCardScanCommand::captureStill:
        co_await captureStill();
        break;
    }
}

QCoro::Task<void> LiveCardScannerViewModel::claimSession()
{
    QPointer<LiveCardScannerViewModel> self(this);
    co_await m_capture.acquire(CameraSessionClient::liveScanner, m_selectedDeviceID);
    if (!self) {
        co_return;
    }
    // The engine answers both with stopSession; the claim is kept until the scanner pauses or stops.
    if (m_capture.devices().empty()) {
        applyToEngine(LiveCardScanEvent::of(LiveCardScanEvent::Kind::cameraMissing));
    } else if (m_capture.sessionError() == LiveCardScanError::selectedDisconnected) {
        applyToEngine(LiveCardScanEvent::of(LiveCardScanEvent::Kind::selectedCameraDisconnected));
    }
    setFallbackNotice(m_capture.preferredMissing());
}

void LiveCardScannerViewModel::setLockAspect(bool lock)
{
    ScanMarqueeState marquee{m_marquee.normalizedRect, lock};
    if (lock) {
        // Only switching the lock on reshapes the rectangle, to the card's ratio, inside the unit
        // square and no smaller than the minimum size. Switching it off leaves the rectangle
        // alone.
        marquee.normalizedRect = ScanMarqueeInteraction::lockedToAspect(
            marquee.normalizedRect, CardScanFrameGeometry::cardAspectRatio, liveScannerUnitSquare,
            {ScanMarqueeState::minimumWidth, ScanMarqueeState::minimumHeight});
    }
    assign(m_marquee, marquee);
    // Passes the reshaped rectangle to the engine, which the assign above did not do, and ends any
    // drag in progress.
    endMarqueeInteraction();
    if (auto settings = loadSettings()) {
        settings->lockCardAspect = lock;
        saveSettings(*settings);
    }
}

void LiveCardScannerViewModel::beginMarqueeInteraction()
{
    LiveCardScanEngine engine = m_engine;
    engine.overlayInteractionActive = true;
    assign(m_engine, engine);
}

// Must follow beginMarqueeInteraction(), as nothing else here clears the engine's interaction flag
// except setLockAspect(), which calls this.
void LiveCardScannerViewModel::endMarqueeInteraction()
{
    LiveCardScanEngine engine = m_engine;
    engine.normalizedMarquee = m_marquee.normalizedRect;
    engine.overlayInteractionActive = false;
    assign(m_engine, engine);
}

std::string_view LiveCardScannerViewModel::statusText() const
{
    if (const auto& error = m_capture.sessionError()) {
        return errorText(*error);
    }
    if (m_engine.lastError) {
        return errorText(*m_engine.lastError);
    }
    // The hint replaces the text in two states only. With moveCloser, cardDetected reads
    // "scanner.move_closer", while stabilizing still reads "scanner.hold_steady".
    const bool moveCloser = m_engine.hint == LiveCaptureHint::moveCloser;
    switch (m_engine.state) {
    case LiveCardScanState::inactive:
    case LiveCardScanState::paused:
        return "camera.pause";
    case LiveCardScanState::requestingPermission:
        return "scanner.camera_needed_title";
    case LiveCardScanState::cameraUnavailable:
        return "scanner.camera_unavailable";
    case LiveCardScanState::lookingForCard:
        return moveCloser ? "scanner.move_closer" : "camera.looking_for_card";
    case LiveCardScanState::cardDetected:
        return moveCloser ? "scanner.move_closer" : "scanner.card_detected";
    case LiveCardScanState::stabilizing:
        return "scanner.hold_steady";
    case LiveCardScanState::capturing:
        return "camera.capturing";
    case LiveCardScanState::recognizing:
        return "scanner.identifying";
    case LiveCardScanState::matching:
        return "scanner.searching_catalog";
    case LiveCardScanState::matchFound:
        return "camera.match_found";
    case LiveCardScanState::noMatch:
        return "scanner.no_match";
    case LiveCardScanState::waitingForCardRemoval:
        return "camera.remove_card";
    case LiveCardScanState::error:
        // Reached when the engine is in its error state but names no error; the general session
        // failure text is used then.
        break;
    }
    return errorText(LiveCardScanError::sessionFailed);
}

std::string_view LiveCardScannerViewModel::errorText(LiveCardScanError error)
{
    switch (error) {
    case LiveCardScanError::permissionDenied:
        return "camera.permission_denied_title";
    case LiveCardScanError::permissionRestricted:
        return "camera.restricted";
    case LiveCardScanError::noCamera:
        return "camera.no_camera";
    case LiveCardScanError::selectedDisconnected:
        return "camera.selected_unavailable";
    case LiveCardScanError::alreadyInUse:
        return "camera.already_in_use";
    case LiveCardScanError::sessionFailed:
        return "camera.session_failed";
    case LiveCardScanError::stillCaptureFailed:
        return "camera.still_failed";
    case LiveCardScanError::unableToCrop:
        return "scanner.unable_to_crop_capture";
    case LiveCardScanError::recognitionFailed:
        break;
    }
    return "scanner.could_not_read_card";
}

} // namespace tessavane
