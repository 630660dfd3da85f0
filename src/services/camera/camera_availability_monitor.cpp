/*
 * Turns the backend's device list into a cached, published list and tells handlers when it
 * changes. Plug events, clients and the timer loop all end in publish, which reads, logs, compares
 * and stores under m_checkMutex, then calls out with no lock held. When locks nest, m_checkMutex
 * comes before m_cacheMutex. The timer is one-shot: each tick checks and then schedules the next,
 * while a change of interest replaces the pending timer with one of the fitting period.
 */
#include "services/camera/camera_availability_monitor.h"

#include "foundation/time/internet_date_time.h"
#include "models/camera/camera_device_selection.h"

#include <algorithm>
#include <fmt/format.h>
#include <utility>

namespace tessavane {
namespace {

// Joins the IDs in list order, so cameras "a" and "b" give "a|b". The same cameras in another
// order give another signature and are logged again.
std::string cameraMonitorSignature(const std::vector<CameraDevice>& devices)
{
    std::string signature;
    for (const auto& device : devices) {
        if (!signature.empty()) {
            signature += '|';
        }
        signature += device.uniqueID;
    }
    return signature;
}

const char* cameraMonitorFlag(bool value)
{
    return value ? "true" : "false";
}

// Gives the backend's change event the same reason that createDiscovery uses for its own check;
// other reasons pass through unchanged.
std::string_view cameraMonitorReason(std::string_view backendReason)
{
    return backendReason == "discovery-changed" ? std::string_view("discovery-kvo") : backendReason;
}

} // namespace

CameraAvailabilityMonitor::CameraAvailabilityMonitor(Collaborators collaborators)
    : m_collaborators(std::move(collaborators))
{
    if (!m_collaborators.now) {
        m_collaborators.now = [] { return std::chrono::system_clock::now(); };
    }
    if (!m_collaborators.postToMain) {
        m_collaborators.postToMain = [](std::function<void()> work) { work(); };
    }
    // The first check runs before the plug handler is set and before the loop starts, so
    // "monitor-init" is the first reason to fill the cache.
    createDiscovery("monitor-init");
    // The callback holds only a weak reference, so it does not keep m_alive in existence, and an
    // event that comes after the destructor's reset does nothing.
    std::weak_ptr<bool> alive = m_alive;
    m_collaborators.backend->setDevicesChangedHandler([this, alive](std::string_view reason) {
        if (alive.lock()) {
            publish(cameraMonitorReason(reason));
        }
    });
    restartReconcileLoop();
}

CameraAvailabilityMonitor::~CameraAvailabilityMonitor()
{
    m_collaborators.backend->setDevicesChangedHandler({});
    m_reconcileTimer.reset();
    m_alive.reset();
}

// Discovery on Linux is the backend's own device list; a generation number stands for the discovery's identity.
void CameraAvailabilityMonitor::createDiscovery(std::string_view reason)
{
    const bool authorized = m_collaborators.backend->accessStatus() == CameraAccessStatus::authorized;
    std::int64_t generation = 0;
    {
        // The lock must end with this block: publish below takes the same non-recursive mutex and
        // would deadlock.
        std::lock_guard lock(m_checkMutex);
        m_createdWhileAuthorized = authorized;
        generation = ++m_discoveryGeneration;
        if (reason != "monitor-init") {
            // Forgetting the signature makes the next check log the cameras again under the new
            // generation, even when they are the same ones.
            m_lastRawSignature.clear();
        }
    }
    const auto count = m_collaborators.backend->devices().size();
    if (reason == "monitor-init") {
        m_log.notice(fmt::format("discoveryRuntimeCreated discoverySessionID={} authorized={} initialDeviceCount={}",
                                 generation, cameraMonitorFlag(authorized), count));
        publish("monitor-init");
    } else {
        m_log.notice(
            fmt::format("discoveryRuntimeCreated discoverySessionID={} authorized=true reason={} initialDeviceCount={}",
                        generation, reason, count));
    }
    m_log.notice(fmt::format("devicesChanged discoverySessionID={}", generation));
    publish("discovery-kvo");
    m_log.notice(fmt::format("observerInstalled discoverySessionID={} initialDeviceCount={}", generation, count));
}

// Acts once per grant: createDiscovery records the authorized state, so a later call returns
// early. If access was missing at start, the generation goes from 1 to 2 here.
void CameraAvailabilityMonitor::adoptAuthorizationForDiscovery()
{
    {
        std::lock_guard lock(m_checkMutex);
        if (m_createdWhileAuthorized || m_collaborators.backend->accessStatus() != CameraAccessStatus::authorized) {
            return;
        }
    }
    createDiscovery("authorization-authorized");
    publish("authorization-authorized");
}

std::vector<CameraDevice> CameraAvailabilityMonitor::mappedDevices(const std::vector<CameraDevice>& raw) const
{
    auto devices = raw;
    // The default device stands in only when the list is empty. The raw log is written from the
    // unmapped list, so it can say "none" while one camera is published.
    if (devices.empty()) {
        if (auto fallback = m_collaborators.backend->defaultDevice()) {
            devices.push_back(*fallback);
        }
    }
    for (auto& device : devices) {
        device.isConnected = true;
    }
    return CameraDeviceCatalog::publishedSources(devices);
}

bool CameraAvailabilityMonitor::publish(std::string_view reason)
{
    std::vector<CameraDevice> list;
    {
        std::lock_guard check(m_checkMutex);
        const auto raw = m_collaborators.backend->devices();
        writeRawDeviceLog(raw, reason);
        const auto current = cache();
        auto result = CameraDeviceCatalog::applyingDiscovery(current, mappedDevices(raw));
        // The first check goes on even when nothing changed, so an empty first list still counts
        // as published.
        if (!result.changed && reason != "monitor-init") {
            return false;
        }
        list = std::move(result.devices);
        std::lock_guard lock(m_cacheMutex);
        m_cache = list;
    }
    // Handlers are copied so that none runs under m_stateMutex. With the default postToMain they
    // run right here, and one that calls interestedClients or publish would otherwise lock a mutex
    // already held.
    std::vector<ChangeHandler> handlers;
    {
        std::lock_guard lock(m_stateMutex);
        for (const auto& [id, handler] : m_handlers) {
            handlers.push_back(handler);
        }
    }
    if (handlers.empty()) {
        return true;
    }
    // The reason becomes an owned string because the posted call may run after the caller's view
    // has ended.
    m_collaborators.postToMain([handlers = std::move(handlers), list = std::move(list), reason = std::string(reason)] {
        for (const auto& handler : handlers) {
            handler(list, reason);
        }
    });
    return true;
}

// Called with m_checkMutex held, which guards m_lastRawSignature. An unchanged list is logged
// again only for the two reasons named below, so the loop does not repeat it at every tick.
void CameraAvailabilityMonitor::writeRawDeviceLog(const std::vector<CameraDevice>& raw, std::string_view reason)
{
    const auto signature = cameraMonitorSignature(raw);
    if (signature == m_lastRawSignature && reason != "monitor-init" && reason != "authorization-authorized") {
        return;
    }
    m_lastRawSignature = signature;
    const auto timestamp =
        ISO8601::internetDateTimeString(std::chrono::time_point_cast<Timestamp::duration>(m_collaborators.now()));
    const auto auth = static_cast<int>(m_collaborators.backend->accessStatus());
    if (raw.empty()) {
        m_log.notice(fmt::format("[CameraDiscoveryRaw] none auth={} via={} discoveredAt={}", auth, reason, timestamp));
        return;
    }
    for (const auto& device : raw) {
        const bool phoneCamera = device.kind == CameraDeviceKind::phoneCamera;
        m_log.notice(fmt::format("[CameraDiscoveryRaw]\nname=\"{}\"\nuniqueID=\"{}\"\ndeviceType=\"{}\"\nposition=0\n"
                                 "modelID=\"unavailable\"\nmanufacturer=\"\"\nisPhoneCamera={}\ndiscoveredAt={}\n"
                                 "auth={}\nvia={}",
                                 device.localizedName, device.uniqueID, logName(device.kind),
                                 cameraMonitorFlag(phoneCamera), timestamp, auth, reason));
        m_log.notice(fmt::format("[CameraDiscoveryTrace] id={} stage=raw result=seen isPhoneCamera={}", device.uniqueID,
                                 cameraMonitorFlag(phoneCamera)));
    }
}

UUID CameraAvailabilityMonitor::addChangeHandler(ChangeHandler handler)
{
    const auto id = UUID::random();
    const auto current = cache();
    {
        std::lock_guard lock(m_stateMutex);
        // The map gets a copy, since the original is moved into the posted first call below.
        m_handlers.emplace(id, handler);
    }
    m_collaborators.postToMain([handler = std::move(handler), current] { handler(current, "handler-attached"); });
    return id;
}

void CameraAvailabilityMonitor::beginInterest()
{
    {
        std::lock_guard lock(m_stateMutex);
        ++m_interestedClients;
    }
    publish("interest-began");
    restartReconcileLoop();
}

void CameraAvailabilityMonitor::endInterest()
{
    {
        std::lock_guard lock(m_stateMutex);
        // Clients are counted, so with two of them the first end leaves 1 and the active period,
        // and the second leaves 0 and the idle one. A surplus call stays at max(0, -1) = 0.
        m_interestedClients = std::max<std::int64_t>(0, m_interestedClients - 1);
    }
    restartReconcileLoop();
}

std::vector<CameraDevice> CameraAvailabilityMonitor::cache() const
{
    std::lock_guard lock(m_cacheMutex);
    return m_cache;
}

std::int64_t CameraAvailabilityMonitor::interestedClients() const
{
    std::lock_guard lock(m_stateMutex);
    return m_interestedClients;
}

void CameraAvailabilityMonitor::restartReconcileLoop()
{
    // The old timer goes first, so that two loops never run side by side with different periods.
    m_reconcileTimer.reset();
    const bool active = interestedClients() >= 1;
    m_log.notice(fmt::format("reconcileStarted interval={}", active ? "active" : "idle"));
    scheduleReconcile(active ? activePeriod : idlePeriod);
}

void CameraAvailabilityMonitor::scheduleReconcile(std::chrono::milliseconds period)
{
    // Without a timer source there is no loop, and checks come only from plug events and clients.
    if (!m_collaborators.timers) {
        return;
    }
    m_reconcileTimer = m_collaborators.timers->schedule(period, [this, period] { runReconcile(period); });
}

void CameraAvailabilityMonitor::runReconcile(std::chrono::milliseconds period)
{
    const std::string_view reason = interestedClients() < 1 ? "idle-reconcile" : "active-reconcile";
    // A check that found the same cameras (or still none) is not worth a line: the log keeps the changes.
    if (publish(reason)) {
        m_log.notice(fmt::format("reconcileCompleted reason={} changed=true", reason));
    }
    // Scheduled after the check, so the period runs from its end and a slow device read cannot
    // pile up ticks.
    scheduleReconcile(period);
}

} // namespace tessavane
