/*
 * Plays a camera from scripted state: the setters fill in devices, access, busy ids and still
 * behaviour, and the capture calls answer from them. One mutex guards that state, and handlers are
 * taken out under it but called after it is released, so a handler may call back into the backend
 * without deadlock. Frames pass only while a device is open; open() sets it, and close(), another
 * open() or a device list without that camera clears it. Silent stills and held closes wait in
 * lists until a separate call drains them.
 */
#include "services/camera/file_fed_camera_backend.h"

#include <algorithm>
#include <utility>

namespace tessavane {
namespace {

bool fileFedListHasID(const std::vector<CameraDevice>& devices, const std::string& id)
{
    return std::any_of(devices.begin(), devices.end(),
                       [&](const CameraDevice& device) { return device.uniqueID == id; });
}

} // namespace

void FileFedCameraBackend::setDevices(std::vector<CameraDevice> devices)
{
    DevicesChangedHandler handler;
    std::string_view reason = "discovery-changed";
    {
        std::lock_guard lock(m_mutex);
        // Both comparisons need the old list, so they run before it is replaced. With A and B
        // known and B and C passed in, C is added and A removed, and the reason is "was-connected"
        // because an addition wins. A mere reordering gives "discovery-changed".
        const bool added = std::any_of(devices.begin(), devices.end(), [&](const CameraDevice& device) {
            return !fileFedListHasID(m_devices, device.uniqueID);
        });
        const bool removed = std::any_of(m_devices.begin(), m_devices.end(), [&](const CameraDevice& device) {
            return !fileFedListHasID(devices, device.uniqueID);
        });
        reason = added ? "was-connected" : removed ? "was-disconnected" : "discovery-changed";
        m_devices = std::move(devices);
        // A camera that was unplugged stops delivering.
        if (m_open && !fileFedListHasID(m_devices, m_open->uniqueID)) {
            // No session event is raised here: isRunning() turns false and feedFrame() refuses
            // frames from now on.
            m_open.reset();
        }
        handler = m_devicesChanged;
    }
    if (handler) {
        handler(reason);
    }
}

void FileFedCameraBackend::setAccessStatus(CameraAccessStatus status, bool grantOnRequest)
{
    std::lock_guard lock(m_mutex);
    m_access = status;
    m_grantOnRequest = grantOnRequest;
}

void FileFedCameraBackend::setBusyDeviceIDs(std::set<std::string> uniqueIDs)
{
    std::lock_guard lock(m_mutex);
    m_busy = std::move(uniqueIDs);
}

void FileFedCameraBackend::setStillMode(StillMode mode, std::vector<std::uint8_t> photo, std::exception_ptr error)
{
    std::lock_guard lock(m_mutex);
    m_stillMode = mode;
    m_photo = std::move(photo);
    m_stillError = std::move(error);
}

// False means that no device is open or no frame handler is set. With a device open the frame is
// dereferenced, so it must not be null.
bool FileFedCameraBackend::feedFrame(SharedCameraFrame frame)
{
    FrameHandler handler;
    {
        std::lock_guard lock(m_mutex);
        if (!m_open) {
            return false;
        }
        // Recorded even when no handler is set, because the next successful open() reports it.
        m_lastFrameSize = FrameSize{static_cast<double>(frame->width), static_cast<double>(frame->height)};
        handler = m_frameHandler;
    }
    if (handler) {
        handler(std::move(frame));
    }
    // Tells whether a handler was there to take the frame, not what it did with it.
    return static_cast<bool>(handler);
}

void FileFedCameraBackend::raiseEvent(const CameraSessionEvent& event)
{
    EventHandler handler;
    {
        std::lock_guard lock(m_mutex);
        handler = m_eventHandler;
    }
    if (handler) {
        handler(event);
    }
}

void FileFedCameraBackend::answerPendingStills(CameraPhotoResult result)
{
    std::vector<StillHandler> handlers;
    {
        std::lock_guard lock(m_mutex);
        // The swap empties the list, so each handler is answered once. A still requested from
        // inside one of these handlers lands in the member list and waits for the next call.
        handlers.swap(m_silentStills);
    }
    for (auto& handler : handlers) {
        handler(result);
    }
}

std::int64_t FileFedCameraBackend::openCount() const
{
    std::lock_guard lock(m_mutex);
    return m_openCount;
}

std::optional<std::string> FileFedCameraBackend::openDeviceID() const
{
    std::lock_guard lock(m_mutex);
    return m_open ? std::optional(m_open->uniqueID) : std::nullopt;
}

std::int64_t FileFedCameraBackend::stillRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_stillRequests;
}

std::vector<CameraDevice> FileFedCameraBackend::devices()
{
    std::lock_guard lock(m_mutex);
    return m_devices;
}

// The caller must hold m_mutex; locking it again here would deadlock, as it is not recursive.
std::optional<CameraDevice> FileFedCameraBackend::defaultDeviceLocked() const
{
    if (m_devices.empty()) {
        return std::nullopt;
    }
    return m_devices.front();
}

std::optional<CameraDevice> FileFedCameraBackend::defaultDevice()
{
    std::lock_guard lock(m_mutex);
    return defaultDeviceLocked();
}

CameraAccessStatus FileFedCameraBackend::accessStatus()
{
    std::lock_guard lock(m_mutex);
    return m_access;
}

bool FileFedCameraBackend::requestAccess()
{
    std::lock_guard lock(m_mutex);
    // Only an undetermined status is settled by asking. With m_grantOnRequest false it becomes
    // denied, and later requests return false until setAccessStatus() changes it.
    if (m_access == CameraAccessStatus::notDetermined) {
        m_access = m_grantOnRequest ? CameraAccessStatus::authorized : CameraAccessStatus::denied;
    }
    return m_access == CameraAccessStatus::authorized;
}

void FileFedCameraBackend::setDevicesChangedHandler(DevicesChangedHandler handler)
{
    std::lock_guard lock(m_mutex);
    m_devicesChanged = std::move(handler);
}

void FileFedCameraBackend::setFrameHandler(FrameHandler handler)
{
    std::lock_guard lock(m_mutex);
    m_frameHandler = std::move(handler);
}

void FileFedCameraBackend::setEventHandler(EventHandler handler)
{
    std::lock_guard lock(m_mutex);
    m_eventHandler = std::move(handler);
}

// Every attempt is counted, and the previous device is let go first, so a failed open leaves
// nothing running. An unknown id falls back to the default device: with A and B listed and A busy,
// opening "X" picks A and reports alreadyInUse.
CameraOpenResult FileFedCameraBackend::open(const std::optional<std::string>& uniqueID)
{
    std::lock_guard lock(m_mutex);
    ++m_openCount;
    m_open.reset();
    std::optional<CameraDevice> device;
    if (uniqueID) {
        const auto found = std::find_if(m_devices.begin(), m_devices.end(),
                                        [&](const CameraDevice& candidate) { return candidate.uniqueID == *uniqueID; });
        if (found != m_devices.end()) {
            device = *found;
        }
    }
    if (!device) {
        device = defaultDeviceLocked();
    }
    if (!device) {
        return {};
    }
    // Busy is tested before access, so a busy device reports alreadyInUse even when access is
    // denied. Of the access states only denied refuses; an undetermined one still opens.
    if (m_busy.contains(device->uniqueID)) {
        return CameraOpenResult{false, device, std::nullopt,
                                CameraSessionEvent{CameraSessionEventKind::alreadyInUse, "device busy"}};
    }
    if (m_access == CameraAccessStatus::denied) {
        return CameraOpenResult{false, device, std::nullopt,
                                CameraSessionEvent{CameraSessionEventKind::accessDenied, "permission denied"}};
    }
    m_open = device;
    // The size comes from the last frame fed to any device, and is empty until one was fed.
    return CameraOpenResult{true, device, m_lastFrameSize, std::nullopt};
}

bool FileFedCameraBackend::isRunning()
{
    std::lock_guard lock(m_mutex);
    return m_open.has_value();
}

// The device is released at once even while closes are held; only the callback waits. An empty
// callback must not be passed, since calling it would throw.
void FileFedCameraBackend::close(std::function<void()> closed)
{
    {
        std::lock_guard lock(m_mutex);
        m_open.reset();
        if (m_holdsClose) {
            m_pendingCloses.push_back(std::move(closed));
            return;
        }
    }
    closed();
}

// Ending the hold affects later closes only; those already waiting still need
// completePendingClose().
void FileFedCameraBackend::setHoldsClose(bool holds)
{
    std::lock_guard lock(m_mutex);
    m_holdsClose = holds;
}

void FileFedCameraBackend::completePendingClose()
{
    std::vector<std::function<void()>> closes;
    {
        std::lock_guard lock(m_mutex);
        closes.swap(m_pendingCloses);
    }
    for (auto& closed : closes) {
        closed();
    }
}

bool FileFedCameraBackend::canCaptureStill()
{
    std::lock_guard lock(m_mutex);
    return m_stillMode != StillMode::unsupported;
}

void FileFedCameraBackend::captureStill(StillHandler handler)
{
    CameraPhotoResult result;
    {
        std::lock_guard lock(m_mutex);
        // Counted in every mode, and no open device is needed. Except in silent mode, the handler
        // runs on the calling thread before this method returns.
        ++m_stillRequests;
        if (m_stillMode == StillMode::silent) {
            m_silentStills.push_back(std::move(handler));
            return;
        }
        result = m_stillMode == StillMode::failure ? CameraPhotoResult{{}, m_stillError}
                                                   : CameraPhotoResult{m_photo, nullptr};
    }
    handler(std::move(result));
}

} // namespace tessavane
