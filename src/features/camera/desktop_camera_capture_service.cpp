/*
 * Keeps one capture session for a set of clients and mirrors its state on the main thread. Claims,
 * device switches, list changes and session events all lead to startIfNeeded, which resolves a
 * camera, waits for the runtime's worker and publishes the snapshot it returns. The runtime's
 * callbacks reach the fields through postToSelf, which drops the work once the service is gone.
 * Published values are stored through assign, so listeners hear of real changes only. A still is
 * one shared PendingStill, completed by the photo, the time-out or stop, whichever comes first.
 */
#include "features/camera/desktop_camera_capture_service.h"

#include "features/feedback/qt_timer_source.h"
#include "foundation/errors/app_error.h"
#include "models/camera/camera_device_selection.h"
#include "services/camera/camera_availability_monitor.h"
#include "services/camera/camera_discovery_diagnostics.h"
#include "services/memory/memory_resource_activity_registry.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/main_thread_memory_participant.h"
#include "ui/concurrency/thread_pool_start.h"

#include <QPointer>

#include <fmt/format.h>
#include <utility>

namespace tessavane {

// The one still in flight: its id, its answer once there, the coroutine waiting for it and its time-out.
struct DesktopCameraCaptureService::PendingStill {
    // Compared before a still is completed, so a late answer to an earlier still cannot complete a
    // newer one.
    UUID captureID;
    std::optional<CameraPhotoResult> result;
    // Null until captureStill suspends; finishCapture resumes it only when it is set.
    std::coroutine_handle<> waiter;
    std::unique_ptr<TimerSource::Timer> timeout;

    // Shares ownership of the still, because finishCapture empties m_pendingStill before the
    // waiter reads the result.
    struct Awaiter {
        std::shared_ptr<PendingStill> still;

        // An answer that came before the wait is taken without suspending; otherwise nobody would
        // resume the coroutine.
        bool await_ready() const { return still->result.has_value(); }
        void await_suspend(std::coroutine_handle<> handle) { still->waiter = handle; }
        // Moves the answer out, so a still can be awaited only once.
        CameraPhotoResult await_resume() { return std::move(*still->result); }
    };
};

namespace {

// Waits for the runtime's start on its worker and resumes on the service's thread.
struct CameraServiceStartAwaiter {
    DesktopCaptureSessionRuntime& runtime;
    std::optional<std::string> uniqueID;
    QPointer<QObject> context;
    // Shared with the worker's callback, which writes the snapshot without reaching into the
    // coroutine's frame.
    std::shared_ptr<DesktopCaptureSessionRuntime::Snapshot> snapshot =
        std::make_shared<DesktopCaptureSessionRuntime::Snapshot>();

    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        // The callback holds copies and not this awaiter. It writes the snapshot before posting
        // the resume, so the resumed coroutine reads a finished value.
        runtime.configureAndStart(uniqueID, [context = context, snapshot = snapshot, handle](auto result) {
            *snapshot = std::move(result);
            postToMainThread([context, handle] {
                if (context) {
                    handle.resume();
                }
            });
        });
    }
    DesktopCaptureSessionRuntime::Snapshot await_resume() const { return *snapshot; }
};

// Phone cameras and other cameras are counted apart, so an end must name the same kind as its
// begin. Callers therefore keep the old kind before they publish the new one.
void cameraServiceCountSession(bool phoneCamera, bool begin)
{
    auto& registry = MemoryResourceActivityRegistry::shared();
    if (phoneCamera) {
        begin ? registry.beginPhoneCamera() : registry.endPhoneCamera();
    } else {
        begin ? registry.beginCamera() : registry.endCamera();
    }
}

// Used for a start that did not end up running. A failure without a recorded event still gives an
// error, so the window does not stay silent.
std::optional<LiveCardScanError> cameraServiceErrorOf(const std::optional<CameraSessionEvent>& failure)
{
    if (!failure) {
        return LiveCardScanError::sessionFailed;
    }
    switch (failure->kind) {
    case CameraSessionEventKind::alreadyInUse:
        return LiveCardScanError::alreadyInUse;
    case CameraSessionEventKind::accessDenied:
        return LiveCardScanError::permissionDenied;
    case CameraSessionEventKind::runtimeError:
    case CameraSessionEventKind::interruptionEnded:
        return LiveCardScanError::sessionFailed;
    }
    // Reached only by a value outside the enumerators. With no default label above, the compiler
    // can still warn about an enumerator that is not handled.
    return LiveCardScanError::sessionFailed;
}

} // namespace

// The runtime is built from m_backend, as collaborators.backend has been moved from by then. This
// relies on m_backend being declared before m_runtime.
DesktopCameraCaptureService::DesktopCameraCaptureService(Collaborators collaborators, QObject* parent)
    : QObject(parent)
    , m_backend(std::move(collaborators.backend))
    , m_monitor(std::move(collaborators.monitor))
    , m_timers(collaborators.timers ? std::move(collaborators.timers) : std::make_shared<QtTimerSource>())
    , m_runtime(std::make_unique<DesktopCaptureSessionRuntime>(m_backend, std::move(collaborators.analysis)))
{
    m_runtime->setOnFrame([this](const CardFrameObservation& observation) {
        postToSelf([observation](DesktopCameraCaptureService& service) {
            // Stored before the handler runs, so a handler that reads latestObservation finds the
            // same observation. The handler is looked up here and not when posting, so one cleared
            // by release no longer gets observations already queued.
            service.assign(service.m_latestObservation, std::optional(observation));
            if (service.m_onFrame) {
                service.m_onFrame(observation);
            }
        });
    });
    m_runtime->setOnPhoto([this](const UUID& captureID, CameraPhotoResult result) {
        postToSelf([captureID, result = std::move(result)](DesktopCameraCaptureService& service) mutable {
            service.finishCapture(captureID, std::move(result));
        });
    });
    m_runtime->setOnEvent([this](const CameraSessionEvent& event) {
        postToSelf([event](DesktopCameraCaptureService& service) { service.handleSessionEvent(event); });
    });
    // Three frames delivered while the main thread is busy give one notice: the first turns the
    // flag from false to true and posts, the other two find true and post nothing.
    m_runtime->setOnPreviewFrame([this, posted = m_previewPosted] {
        // One notice at a time: a preview that is behind paints the latest frame once.
        if (!posted->exchange(true)) {
            postToSelf([](DesktopCameraCaptureService& service) {
                // Cleared before the frame is read. Cleared afterwards, a frame arriving in
                // between would post no notice and could stay unpainted.
                service.m_previewPosted->store(false);
                service.adoptLatestFrameSize();
                emit service.previewFrameChanged();
            });
        }
    });
    m_participant = std::make_shared<MainThreadMemoryParticipant<DesktopCameraCaptureService>>(this);
    const QPointer<DesktopCameraCaptureService> self(this);
    // The monitor is shared and may outlive the service, so the handler checks a guarded pointer
    // instead of capturing this.
    m_monitor->addChangeHandler([self](const std::vector<CameraDevice>& devices, const std::string& reason) {
        if (self) {
            self->applyDiscoveredDevices(devices, reason);
        }
    });
    // Devices come first, because refreshAuthorization publishes a granted permission as
    // unavailable while the list is empty.
    refreshDevices();
    refreshAuthorization();
    CameraLifecycleDiagnostics::shared().observersInstalled(3);
}

DesktopCameraCaptureService::~DesktopCameraCaptureService()
{
    m_participant->detach();
    // Ended by hand while all members still exist. Left to member destruction, the fields declared
    // after m_runtime would go first, although the runtime's callbacks lead back to this object.
    m_runtime.reset();
}

// Queues the work for the main thread, so the caller finishes its own updates first. The guard is
// checked there, on the thread the service lives on, and work for a destroyed service is dropped.
void DesktopCameraCaptureService::postToSelf(std::function<void(DesktopCameraCaptureService&)> work)
{
    const QPointer<DesktopCameraCaptureService> self(this);
    postToMainThread([self, work = std::move(work)] {
        if (self) {
            work(*self);
        }
    });
}

// An equal value gives no signal, which lets the refresh methods run repeatedly without waking
// listeners. The signal is sent at once, so a listener sees this field new while fields assigned
// later in the same method are still old.
template <typename Value> void DesktopCameraCaptureService::assign(Value& field, Value value)
{
    if (field == value) {
        return;
    }
    field = std::move(value);
    emit stateChanged();
}

void DesktopCameraCaptureService::setSessionError(std::optional<LiveCardScanError> error)
{
    assign(m_sessionError, error);
}

// The cameras say their picture's size only through the frames they deliver, so a session may start without it.
void DesktopCameraCaptureService::adoptLatestFrameSize()
{
    // A preview notice can still be queued when the session stops; without this check it would
    // bring back the size that stop has just cleared.
    if (!m_isRunning) {
        return;
    }
    if (const auto frame = m_runtime->latestFrame()) {
        assign(m_orientedPreviewSize,
               std::optional(FrameSize{static_cast<double>(frame->width), static_cast<double>(frame->height)}));
    }
}

SharedCameraFrame DesktopCameraCaptureService::latestFrame() const
{
    return m_runtime->latestFrame();
}

void DesktopCameraCaptureService::setOnFrame(FrameHandler handler)
{
    m_onFrame = std::move(handler);
}

// ---- Devices and permission ----

void DesktopCameraCaptureService::refreshDevices()
{
    m_monitor->adoptAuthorizationForDiscovery();
    m_monitor->publish("capture-refresh");
    // Applied from the cache as well, so the list is adopted whether or not publishing ran the
    // change handler. When the catalog finds no change against a list already held, this only
    // resolves the preferred camera again.
    applyDiscoveredDevices(m_monitor->cache(), "capture-refresh");
}

void DesktopCameraCaptureService::refreshAuthorization()
{
    switch (m_backend->accessStatus()) {
    case CameraAccessStatus::notDetermined:
        assign(m_authorization, CameraAuthorization::notDetermined);
        return;
    case CameraAccessStatus::restricted:
        assign(m_authorization, CameraAuthorization::restricted);
        return;
    case CameraAccessStatus::denied:
        assign(m_authorization, CameraAuthorization::denied);
        return;
    case CameraAccessStatus::authorized:
        // Depends on the device list, so it must be read again when the list changes. With
        // permission granted, unplugging the only camera turns authorized into unavailable, and
        // plugging it in turns it back.
        assign(m_authorization, m_devices.empty() ? CameraAuthorization::unavailable : CameraAuthorization::authorized);
        return;
    }
    assign(m_authorization, CameraAuthorization::denied);
}

void DesktopCameraCaptureService::applyDiscoveredDevices(const std::vector<CameraDevice>& discovered,
                                                         std::string_view /*reason*/)
{
    auto result = CameraDeviceCatalog::applyingDiscovery(m_devices, discovered);
    // The second condition takes a list even if the catalog reports no change, as long as none is
    // held yet and the result has a camera.
    if (!result.changed && !(m_devices.empty() && !result.devices.empty())) {
        applyResolvedDevice(m_preferredDeviceID);
        return;
    }
    // The list and its revision change together before the signal. The permission is derived from
    // the list, and the choice of camera from both, so these steps keep their order.
    m_devices = std::move(result.devices);
    ++m_devicesRevision;
    emit stateChanged();
    refreshAuthorization();
    applyResolvedDevice(m_preferredDeviceID);
    handleDeviceListChangeAfterPublish();
}

std::optional<std::string> DesktopCameraCaptureService::resolvedUniqueID()
{
    // Without a resolved device the start gets no id, and the snapshot then tells which camera was
    // run.
    const auto resolution = CameraDeviceResolver::resolvedDevice(m_preferredDeviceID, m_devices);
    assign(m_preferredMissing, resolution.preferredMissing);
    return resolution.device ? std::optional(resolution.device->uniqueID) : std::nullopt;
}

void DesktopCameraCaptureService::applyResolvedDevice(const std::optional<std::string>& preferredID)
{
    const auto resolution = CameraDeviceResolver::resolvedDevice(preferredID, m_devices);
    assign(m_preferredMissing, resolution.preferredMissing);
    // Starts only for a resolved camera other than the active one: with A active, resolving B
    // posts a start and resolving A again does nothing. stop leaves m_activeDeviceID as it is, so
    // a new claim on the same camera is started by acquire and not from here.
    if (!m_clients.empty() && m_authorization == CameraAuthorization::authorized && resolution.device &&
        (!m_activeDeviceID || resolution.device->uniqueID != *m_activeDeviceID)) {
        postToSelf([](DesktopCameraCaptureService& service) { detached(service.startIfNeeded(), "start the camera"); });
    }
}

void DesktopCameraCaptureService::handleDeviceListChangeAfterPublish()
{
    if (m_clients.empty()) {
        return;
    }
    if (m_devices.empty()) {
        // stop does not touch the error, so this one stays visible after the session has ended.
        setSessionError(LiveCardScanError::noCamera);
        stop();
        return;
    }
    const auto listed = [this](const std::string& id) {
        return std::any_of(m_devices.begin(), m_devices.end(),
                           [&](const CameraDevice& device) { return device.uniqueID == id; });
    };
    if (m_preferredDeviceID && listed(*m_preferredDeviceID)) {
        // Brings the session back to a preferred camera that returns. With A preferred and B
        // running in its place, A listed again differs from the active B and is switched to; with
        // A already running nothing happens.
        if (m_activeDeviceID == m_preferredDeviceID && m_isRunning) {
            return;
        }
        postToSelf([preferred = m_preferredDeviceID](DesktopCameraCaptureService& service) {
            detached(service.switchDevice(preferred), "switch the camera");
        });
        return;
    }
    if (!m_activeDeviceID || listed(*m_activeDeviceID)) {
        return;
    }
    // The active camera has gone and the preferred one is not listed. The start resolves again
    // among the remaining cameras, and a fresh start that succeeds clears this error.
    setSessionError(LiveCardScanError::selectedDisconnected);
    postToSelf([](DesktopCameraCaptureService& service) { detached(service.startIfNeeded(), "start the camera"); });
}

// Keeps begin and end balanced however many clients there are: the first claim begins the
// interest, a second changes nothing, and only the release of the last ends it.
void DesktopCameraCaptureService::updateMonitorInterest()
{
    const bool wanted = !m_clients.empty();
    if (wanted == m_monitorInterestHeld) {
        return;
    }
    wanted ? m_monitor->beginInterest() : m_monitor->endInterest();
    m_monitorInterestHeld = wanted;
}

// ---- Clients ----

QCoro::Task<void> DesktopCameraCaptureService::acquire(CameraSessionClient client,
                                                       std::optional<std::string> preferredID)
{
    // The service may be destroyed while the coroutine is suspended, so members are touched after
    // the permission request only if this is still set.
    const QPointer<DesktopCameraCaptureService> self(this);
    // A set holds each client once, so a client that claims twice is let go by a single release.
    if (m_clients.insert(client).second) {
        emit stateChanged();
    }
    m_runtime->setAnalyzeFrames(m_clients.contains(CameraSessionClient::liveScanner));
    if (preferredID) {
        assign(m_preferredDeviceID, DesktopScanCameraSource::sanitizedPreferredID(preferredID));
    }
    updateMonitorInterest();
    refreshDevices();
    refreshAuthorization();
    if (m_authorization == CameraAuthorization::notDetermined) {
        co_await requestAccess();
        if (!self) {
            co_return;
        }
    }
    switch (m_authorization) {
    case CameraAuthorization::authorized:
        co_await startIfNeeded();
        co_return;
    case CameraAuthorization::denied:
        setSessionError(LiveCardScanError::permissionDenied);
        co_return;
    case CameraAuthorization::restricted:
        setSessionError(LiveCardScanError::permissionRestricted);
        co_return;
    // A permission still undetermined after asking is published like a missing camera.
    case CameraAuthorization::notDetermined:
    case CameraAuthorization::unavailable:
        setSessionError(LiveCardScanError::noCamera);
        co_return;
    }
}

void DesktopCameraCaptureService::release(CameraSessionClient client)
{
    if (m_clients.erase(client) > 0) {
        emit stateChanged();
    }
    // Another client may keep the session running after the scanner leaves, so analysis and the
    // handler end here and not in stop.
    const bool scanner = m_clients.contains(CameraSessionClient::liveScanner);
    m_runtime->setAnalyzeFrames(scanner);
    if (!scanner) {
        m_onFrame = nullptr;
    }
    updateMonitorInterest();
    if (m_clients.empty()) {
        stop();
    }
}

QCoro::Task<CameraAuthorization> DesktopCameraCaptureService::requestAccess()
{
    // Linux answers at once; no prompt blocks the thread.
    m_backend->requestAccess();
    // The permission answer can change what discovery yields, and the published permission depends
    // on the list, hence this order.
    refreshDevices();
    refreshAuthorization();
    co_return m_authorization;
}

QCoro::Task<void> DesktopCameraCaptureService::switchDevice(std::optional<std::string> uniqueID)
{
    assign(m_preferredDeviceID, DesktopScanCameraSource::sanitizedPreferredID(uniqueID));
    refreshDevices();
    // Without clients only the preference is stored, and the next acquire starts on it.
    // refreshDevices may already have posted a start for the new camera; startIfNeeded allows for
    // such overlaps.
    if (!m_clients.empty() && m_authorization == CameraAuthorization::authorized) {
        co_await startIfNeeded();
    }
}

void DesktopCameraCaptureService::handleSceneBecameActive()
{
    m_monitor->adoptAuthorizationForDiscovery();
    m_monitor->publish("scene-active");
    refreshDevices();
    refreshAuthorization();
    if (!m_clients.empty() && m_authorization == CameraAuthorization::authorized) {
        postToSelf([](DesktopCameraCaptureService& service) { detached(service.startIfNeeded(), "start the camera"); });
    }
}

// ---- The session ----

QCoro::Task<void> DesktopCameraCaptureService::startIfNeeded()
{
    // A start posted before the last client left must not turn the camera back on.
    if (m_clients.empty()) {
        co_return;
    }
    const QPointer<DesktopCameraCaptureService> self(this);
    const auto id = resolvedUniqueID();
    // Named: GCC 12 destroys a temporary awaited in place twice.
    CameraServiceStartAwaiter starting{*m_runtime, id, this};
    const auto snapshot = co_await starting;
    // Released meanwhile: the stop queued behind this start ends the camera, and the window already says so.
    if (!self || m_clients.empty()) {
        co_return;
    }
    // Read after the start: of two overlapping starts only the one that turns the session on counts it.
    const bool wasRunning = m_isRunning;
    const bool wasPhoneCamera = m_isPhoneCameraActive;
    assign(m_isRunning, snapshot.running);
    assign(m_isPhoneCameraActive, snapshot.phoneCamera);
    // The snapshot was taken on the worker before any frame or error since; those are newer than it.
    assign(m_orientedPreviewSize, snapshot.previewSize);
    adoptLatestFrameSize();
    // Only a fresh start settles the error: success clears it and failure publishes one. A session
    // that was already running leaves it alone.
    if (!snapshot.alreadyRunning) {
        setSessionError(snapshot.running ? std::nullopt : cameraServiceErrorOf(snapshot.failure));
    }
    // The camera actually running, so that unplugging a system default is noticed too.
    assign(m_activeDeviceID, snapshot.device ? std::optional(snapshot.device->uniqueID) : id);
    if (!snapshot.running) {
        co_return;
    }
    // Starting from rest begins one session of the snapshot's kind. Moving a running session from
    // a desk camera to a phone camera ends one of the first kind and begins one of the second; a
    // change within the same kind counts nothing.
    if (!wasRunning) {
        CameraLifecycleDiagnostics::shared().sessionStarted();
        cameraServiceCountSession(snapshot.phoneCamera, true);
    } else if (wasPhoneCamera != snapshot.phoneCamera) {
        cameraServiceCountSession(wasPhoneCamera, false);
        cameraServiceCountSession(snapshot.phoneCamera, true);
    }
}

void DesktopCameraCaptureService::stop()
{
    // Resumes a waiting captureStill right here, with the cancelled error, before the session's
    // state is cleared.
    failPendingStill(std::make_exception_ptr(AppError::cancelled()));
    // Both values are read before they are cleared, as the count below needs to know whether a
    // session ran and of which kind.
    const bool wasRunning = m_isRunning;
    const bool wasPhoneCamera = m_isPhoneCameraActive;
    assign(m_isRunning, false);
    assign(m_isPhoneCameraActive, false);
    assign(m_orientedPreviewSize, std::optional<FrameSize>());
    assign(m_latestObservation, std::optional<CardFrameObservation>());
    // Asked for even when m_isRunning is false: a start may still be under way on the worker, and
    // without a stop behind it the camera would stay on.
    m_runtime->stop();
    if (wasRunning) {
        CameraLifecycleDiagnostics::shared().sessionStopped();
        cameraServiceCountSession(wasPhoneCamera, false);
    }
}

void DesktopCameraCaptureService::handleSessionEvent(const CameraSessionEvent& event)
{
    switch (event.kind) {
    case CameraSessionEventKind::runtimeError:
        setSessionError(LiveCardScanError::sessionFailed);
        m_log.error(event.detail.empty() ? std::string("Camera session runtime error")
                                         : fmt::format("Camera session runtime error {}", event.detail));
        CameraLifecycleDiagnostics::shared().note(CameraLifecycleNote::runtimeError);
        return;
    case CameraSessionEventKind::alreadyInUse:
        setSessionError(LiveCardScanError::alreadyInUse);
        CameraLifecycleDiagnostics::shared().note(CameraLifecycleNote::interrupted);
        return;
    case CameraSessionEventKind::accessDenied:
        // Taken from the event itself without asking the backend again.
        assign(m_authorization, CameraAuthorization::denied);
        setSessionError(LiveCardScanError::permissionDenied);
        return;
    case CameraSessionEventKind::interruptionEnded:
        setSessionError(std::nullopt);
        CameraLifecycleDiagnostics::shared().note(CameraLifecycleNote::interruptionEnded);
        if (!m_clients.empty()) {
            // Called directly, as this method already runs from posted work with no update left to
            // finish.
            detached(startIfNeeded(), "start the camera");
        }
        return;
    }
}

// ---- Stills ----

QCoro::Task<ScanCapturedFrame> DesktopCameraCaptureService::captureStill()
{
    const QPointer<DesktopCameraCaptureService> self(this);
    const auto captureID = UUID::random();
    // Read before the wait, since the session may move to another camera before the photo arrives.
    const bool phoneCamera = m_isPhoneCameraActive;
    // A second request fails at once and leaves the still in flight untouched.
    if (m_pendingStill) {
        throw AppError::cancelled();
    }
    auto pending = std::make_shared<PendingStill>();
    pending->captureID = captureID;
    pending->timeout = m_timers->schedule(stillTimeout, [self, captureID] {
        // The id is checked as well as the presence of a still, so a time-out meant for one
        // capture leaves a later one alone.
        if (self && self->m_pendingStill && self->m_pendingStill->captureID == captureID) {
            self->m_log.notice(fmt::format("desktopCaptureStillTimedOut captureID={}", captureID.uuidString()));
            self->m_runtime->abandonCapture(captureID);
            self->failPendingStill(std::make_exception_ptr(AppError::cancelled()));
        }
    });
    // Registered before the request goes out, because finishCapture drops an answer that finds no
    // matching still.
    m_pendingStill = pending;
    m_runtime->capturePhoto(captureID);
    PendingStill::Awaiter answer{pending};
    auto result = co_await answer;
    if (!result.succeeded()) {
        std::rethrow_exception(result.error);
    }
    co_return ScanCapturedFrame{captureID, phoneCamera ? "continuity" : "camera", std::move(result.data)};
}

void DesktopCameraCaptureService::finishCapture(const UUID& captureID, CameraPhotoResult result)
{
    // A photo arriving after its time-out ends here: the still is gone, or a newer one with
    // another id has taken its place.
    if (!m_pendingStill || m_pendingStill->captureID != captureID) {
        return;
    }
    // The slot is emptied before the waiter resumes, as the resumed code may ask for the next
    // still at once and would otherwise be refused.
    auto still = std::exchange(m_pendingStill, nullptr);
    still->timeout.reset();
    still->result = std::move(result);
    if (auto waiter = std::exchange(still->waiter, nullptr)) {
        // Comes last, because the caller's code runs inside this call and may change the service's
        // state.
        waiter.resume();
    }
}

void DesktopCameraCaptureService::failPendingStill(std::exception_ptr error)
{
    if (m_pendingStill) {
        // The id is passed by reference into the still itself; finishCapture keeps that still
        // alive in a local until it returns.
        finishCapture(m_pendingStill->captureID, CameraPhotoResult{{}, std::move(error)});
    }
}

// ---- Memory ----

MemoryPressureCleanupReport DesktopCameraCaptureService::handleMemoryPressure(const MemoryPressureEvent& event)
{
    const auto skip = event.policy.cameraFrameSkip;
    // Set in both states, while buffers are released only when no session runs, since a live
    // preview still needs its frames.
    m_runtime->setFrameSkip(skip);
    if (m_isRunning) {
        return {std::string(participantID), 0, 0, fmt::format("camera-active skip={}", skip)};
    }
    m_runtime->releaseInactiveBuffers();
    assign(m_latestObservation, std::optional<CardFrameObservation>());
    return {std::string(participantID), 1, 0, "camera-inactive"};
}

std::shared_ptr<MemoryPressureParticipating> DesktopCameraCaptureService::memoryParticipant() const
{
    // Holders may keep this pointer longer than the service lives; the destructor detaches it.
    return m_participant;
}

} // namespace tessavane
