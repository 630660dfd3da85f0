/*
 * Polls two background services, each with its own single-shot timer. A timeout starts a read on a
 * worker; back on the calling thread the read stores its result, signals `changed` and arms the
 * timer for the next round. The two chains run independently and go on only between the start and
 * the stop of the monitors. The artwork actions do their work on a worker too and end in the same
 * status read, so the page shows their effect without waiting for the next poll.
 */
#include "features/settings/settings_build_monitors.h"

#include "features/settings/settings_action_feedback.h"
#include "services/artwork_downloads/reference_artwork_prefetch_coordinator.h"
#include "services/pricing/catalog_price_build_controls.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"
#include "ui/properties/assign_property.h"

#include <utility>

namespace tessavane {

namespace {

// Paused counts as working, so a paused download is still polled at the faster rate.
bool isReferenceArtworkWorking(ReferenceArtworkWorkerStatus status)
{
    switch (status) {
    case ReferenceArtworkWorkerStatus::preparing:
    case ReferenceArtworkWorkerStatus::downloading:
    case ReferenceArtworkWorkerStatus::paused:
    case ReferenceArtworkWorkerStatus::retrying:
        return true;
    default:
        return false;
    }
}

} // namespace

SettingsBuildMonitors::SettingsBuildMonitors(std::shared_ptr<CatalogPriceBuildControls> catalogPriceBuild,
                                             std::shared_ptr<ReferenceArtworkPrefetchCoordinator> referenceArtwork,
                                             const SettingsActionFeedback& feedback, QObject* parent)
    : QObject(parent)
    , m_catalogPriceBuild(std::move(catalogPriceBuild))
    , m_referenceArtwork(std::move(referenceArtwork))
    , m_feedback(feedback)
{
    // Single shot, because the read itself arms the next round once it has ended; a slow read
    // delays the following one instead of overlapping with it.
    m_priceBuildTimer.setSingleShot(true);
    connect(&m_priceBuildTimer, &QTimer::timeout, this,
            [this] { detached(readCatalogBuildSnapshot(), "poll the price build"); });
    m_referenceArtworkTimer.setSingleShot(true);
    connect(&m_referenceArtworkTimer, &QTimer::timeout, this,
            [this] { detached(readReferenceArtworkStatus(), "poll the reference artwork"); });
}

// Suspended coroutines hold a share of this flag; they find it false on resuming and leave without
// touching a member.
SettingsBuildMonitors::~SettingsBuildMonitors()
{
    *m_alive = false;
}

QCoro::Task<void> SettingsBuildMonitors::readCatalogBuildSnapshot()
{
    // The local copy goes into the worker's lambda and keeps the service alive there even if this
    // object is destroyed meanwhile.
    auto build = m_catalogPriceBuild;
    if (!build) {
        co_return;
    }
    // Copied before the suspension, since afterwards `this` may be gone and `m_alive` could not be
    // read through it.
    auto alive = m_alive;
    auto reading = attemptOnWorker([build] { return build->currentSnapshot(); });
    auto snapshot = co_await std::move(reading);
    if (!*alive) {
        co_return;
    }
    // A failed read keeps the last snapshot on show, and polling goes on regardless.
    if (snapshot.value) {
        assignProperty(this, m_catalogBuildSnapshot, *snapshot.value, &SettingsBuildMonitors::changed);
    }
    // Reads on demand pass here as well. Starting a timer that is already waiting restarts it, so
    // such a read moves the next poll instead of adding a second chain.
    schedulePriceBuildPoll();
}

QCoro::Task<void> SettingsBuildMonitors::readReferenceArtworkStatus()
{
    auto coordinator = m_referenceArtwork;
    if (!coordinator) {
        co_return;
    }
    auto alive = m_alive;
    auto reading = attemptOnWorker([coordinator] { return coordinator->currentStatus(); });
    auto status = co_await std::move(reading);
    if (!*alive) {
        co_return;
    }
    if (status.value) {
        assignProperty(this, m_referenceArtworkStatus, *status.value, &SettingsBuildMonitors::changed);
    }
    scheduleReferenceArtworkPoll();
}

void SettingsBuildMonitors::startMonitors()
{
    if (m_monitorsRunning) {
        return;
    }
    m_monitorsRunning = true;
    // A zero delay makes the first read come from the event loop soon after this call returns, not
    // from within it.
    m_priceBuildTimer.start(0);
    m_referenceArtworkTimer.start(0);
}

void SettingsBuildMonitors::stopMonitors()
{
    // Stopping the timers isn't enough when a read is in flight: it still stores its result, then
    // finds this flag false and doesn't arm its timer again.
    m_monitorsRunning = false;
    m_priceBuildTimer.stop();
    m_referenceArtworkTimer.stop();
}

void SettingsBuildMonitors::schedulePriceBuildPoll()
{
    if (!m_monitorsRunning) {
        return;
    }
    const bool running = m_catalogBuildSnapshot.record.status == CatalogPriceBuildStatus::running;
    m_priceBuildTimer.start(running ? 1000 : 2000);
}

void SettingsBuildMonitors::scheduleReferenceArtworkPoll()
{
    if (!m_monitorsRunning) {
        return;
    }
    // A paused or retrying worker is read again after 1000 ms; a status outside the working ones
    // after 3000 ms.
    m_referenceArtworkTimer.start(isReferenceArtworkWorking(m_referenceArtworkStatus.workerStatus) ? 1000 : 3000);
}

QCoro::Task<void> SettingsBuildMonitors::downloadMissingReferenceArtwork()
{
    auto coordinator = m_referenceArtwork;
    if (!coordinator) {
        co_return;
    }
    auto alive = m_alive;
    auto downloading = attemptOnWorker([coordinator] { coordinator->downloadMissing(); });
    co_await std::move(downloading);
    if (!*alive) {
        co_return;
    }
    // The status is read before the message, so the rows are current when it appears. This wait is
    // another suspension, hence the second look at `alive`.
    co_await readReferenceArtworkStatus();
    if (*alive) {
        m_feedback.presentInfo("feedback.artwork_downloaded");
    }
}

QCoro::Task<void> SettingsBuildMonitors::pauseReferenceArtwork()
{
    auto pausing =
        controlReferenceArtwork([](ReferenceArtworkPrefetchCoordinator& coordinator) { coordinator.pause(); });
    co_await std::move(pausing);
}

QCoro::Task<void> SettingsBuildMonitors::resumeReferenceArtwork()
{
    auto resuming =
        controlReferenceArtwork([](ReferenceArtworkPrefetchCoordinator& coordinator) { coordinator.resume(); });
    co_await std::move(resuming);
}

QCoro::Task<void>
SettingsBuildMonitors::controlReferenceArtwork(std::function<void(ReferenceArtworkPrefetchCoordinator&)> control)
{
    auto coordinator = m_referenceArtwork;
    if (!coordinator) {
        co_return;
    }
    auto alive = m_alive;
    // The lambda owns both the coordinator and the control, so the reference passed to the control
    // stays valid for the whole call.
    auto controlling = attemptOnWorker([coordinator, control = std::move(control)] { control(*coordinator); });
    co_await std::move(controlling);
    if (*alive) {
        co_await readReferenceArtworkStatus();
    }
}

} // namespace tessavane
