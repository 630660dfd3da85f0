/*
 * Turns pressure reports into cleanups that run one after another, and keeps the resulting level,
 * policy and recovery state. handle() merges reports and restarts a debounce timer; when it fires,
 * performPendingCleanup() claims the work and runCleanup() loops until nothing is pending. Once
 * pressure eases, a second timer leads to performRestore(), which announces the normal policy.
 * reclaim() takes a direct path on the caller's thread and shares the same state and restore
 * timer. m_mutex guards that state but is released before participants are called, and generation
 * counters turn away timer callbacks that were already on their way when cancelled.
 */
#include "services/memory/memory_management_service.h"

#include "foundation/memory/process_heap.h"
#include "foundation/memory/process_memory_footprint.h"
#include "foundation/text/byte_count_format.h"

#include <algorithm>
#include <fmt/format.h>
#include <fmt/ranges.h>

namespace tessavane {
namespace {

std::string footprintText(std::optional<std::int64_t> bytes)
{
    return bytes ? ByteCountFormat::memory(*bytes) : std::string("n/a");
}

} // namespace

std::shared_ptr<MemoryManagementService> MemoryManagementService::create(Options options)
{
    // The private constructor makes this the way to get an instance, so a shared_ptr owns it,
    // which weak_from_this() needs. std::make_shared could not reach that constructor.
    return std::shared_ptr<MemoryManagementService>(new MemoryManagementService(std::move(options)));
}

// Members initialize in declaration order, so m_sampler must stay declared before m_peakTracker,
// which is built from it. The monitor is created here but started later, because weak_from_this()
// yields nothing usable during construction.
MemoryManagementService::MemoryManagementService(Options options)
    : m_coalesceInterval(options.coalesceInterval)
    , m_restoreGrace(options.restoreGrace)
    , m_platform(options.platform)
    , m_clock(options.clock ? std::move(options.clock) : MemoryServiceClock::system())
    , m_sampler(options.sampler ? std::move(options.sampler)
                                : MemoryPeakTracker::Sampler(ProcessMemoryFootprint::sample))
    , m_peakTracker(m_sampler)
    , m_policy(MemoryConcurrencyPolicy::policy(MemoryPressureLevel::normal, options.platform))
{
    if (options.startsSystemMonitor) {
        m_monitor = std::make_unique<MemoryPressureEventMonitor>(
            m_clock, options.pressureReader ? std::move(options.pressureReader) : MemoryPressureReader::kernel());
    }
}

MemoryManagementService::~MemoryManagementService()
{
    // The monitor goes first, so that no report arrives at a service being destroyed.
    m_monitor.reset();
    std::lock_guard lock(m_mutex);
    // Timer callbacks hold weak references, so one that still fires after this finds no service
    // and does nothing.
    if (m_debounceTimer) {
        m_clock->cancel(*m_debounceTimer);
    }
    if (m_restoreTimer) {
        m_clock->cancel(*m_restoreTimer);
    }
}

void MemoryManagementService::startMonitoring()
{
    if (!m_monitor) {
        return;
    }
    // The service owns the monitor, so a strong reference in this callback would form a cycle and
    // keep both alive.
    m_monitor->start([weak = weak_from_this()](MemoryPressureLevel level, MemoryPressureReason reason) {
        if (const auto service = weak.lock()) {
            service->handle(level, reason);
        }
    });
    m_log.info(fmt::format("[Memory] monitor started platform={}", toString(m_platform)));
    m_clock->schedule(MemoryServiceClock::Duration::zero(), [weak = weak_from_this()] {
        if (const auto service = weak.lock()) {
            service->sampleFootprint();
        }
    });
}

void MemoryManagementService::registerParticipant(const std::shared_ptr<MemoryPressureParticipating>& participant,
                                                  bool retain)
{
    if (!participant) {
        return;
    }
    // The identifier is read before locking, so participant code does not run under m_mutex.
    const std::string id = participant->memoryParticipantID();
    std::lock_guard lock(m_mutex);
    // Pruning first frees the identifiers of dead participants. The expired() test below is still
    // needed, since an owner can drop its participant at any moment without taking this lock.
    prune();
    const bool taken = std::any_of(m_boxes.begin(), m_boxes.end(), [&id](const ParticipantBox& box) {
        return box.id == id && !box.participant.expired();
    });
    if (taken) {
        return;
    }
    // Retaining comes after the duplicate check, so a refused participant is not kept alive. The
    // box holds a weak reference either way.
    if (retain) {
        m_retained.push_back(participant);
    }
    m_boxes.push_back({id, participant});
}

// Folds a report into the pending one and restarts the wait. With the default 400 ms, reports at
// 0, 100 and 300 ms lead to one cleanup at about 700 ms. The strongest level of the burst wins,
// while the reason is that of the latest report.
void MemoryManagementService::handle(MemoryPressureLevel level, MemoryPressureReason reason)
{
    std::lock_guard lock(m_mutex);
    if (level == MemoryPressureLevel::normal) {
        scheduleRestoreIfNeeded(reason);
        // A normal report does not replace a pending warning or critical one, so that cleanup
        // still takes place.
        if (!m_pendingLevel) {
            m_pendingLevel = MemoryPressureLevel::normal;
        }
    } else {
        cancelRestore();
        m_isRecovering = level == MemoryPressureLevel::warning && m_level == MemoryPressureLevel::critical;
        // std::max compares the enum's values, so the levels must stay declared in order of rising
        // severity.
        m_pendingLevel = m_pendingLevel ? std::max(*m_pendingLevel, level) : level;
    }
    m_pendingReason = reason;
    if (m_debounceTimer) {
        m_clock->cancel(*m_debounceTimer);
    }
    // Cancelling may come too late for a callback that is already waiting for the lock. Its older
    // number then fails the check in performPendingCleanup().
    const std::uint64_t generation = ++m_debounceGeneration;
    m_debounceTimer = m_clock->schedule(m_coalesceInterval, [weak = weak_from_this(), generation] {
        if (const auto service = weak.lock()) {
            service->performPendingCleanup(generation);
        }
    });
}

void MemoryManagementService::handleScenePhaseBackground()
{
    m_clock->schedule(MemoryServiceClock::Duration::zero(), [weak = weak_from_this()] {
        if (const auto service = weak.lock()) {
            service->reclaim(MemoryReclaimLevel::background);
        }
    });
}

void MemoryManagementService::handleScenePhaseActive()
{
    if (m_monitor) {
        m_monitor->reportReturnFromBackground();
    }
}

// Takes the pending report and decides whether it needs a cleanup. The pending fields are emptied
// before the checks, so a report dropped below is not kept for later.
void MemoryManagementService::performPendingCleanup(std::uint64_t debounceGeneration)
{
    std::unique_lock lock(m_mutex);
    if (debounceGeneration != m_debounceGeneration) {
        return;
    }
    m_debounceTimer.reset();
    if (!m_pendingLevel) {
        return;
    }
    const MemoryPressureLevel level = *m_pendingLevel;
    const MemoryPressureReason reason = m_pendingReason.value_or(MemoryPressureReason::dispatchMemoryPressure);
    m_pendingLevel.reset();
    m_pendingReason.reset();
    // Normal on top of normal has nothing to undo, unless a recovery still holds the stricter
    // policy.
    if (level == MemoryPressureLevel::normal && m_level == MemoryPressureLevel::normal && !m_isRecovering) {
        return;
    }
    // The previous cleanup has just applied this level.
    if (level != MemoryPressureLevel::normal && level == m_level && m_lastWarningAt &&
        m_clock->now() - *m_lastWarningAt < minimumRepeatInterval) {
        // With the 750 ms interval, a second warning processed 500 ms after a warning cleanup
        // began is dropped, while a critical one passes because its level differs from m_level.
        return;
    }
    // Another call is inside runCleanup(). The report goes back to pending, merged with anything
    // newer, and that loop picks it up.
    if (m_isCleaning) {
        m_pendingLevel = m_pendingLevel ? std::max(*m_pendingLevel, level) : level;
        m_pendingReason = reason;
        return;
    }
    // The flag claims the work before the lock is released, so two cleanups from this path cannot
    // overlap. The unlock is required because runCleanup() takes the same non-recursive mutex.
    m_isCleaning = true;
    lock.unlock();
    runCleanup(level, reason);
}

// Must be entered with m_isCleaning set and m_mutex free. The flag is cleared under the same lock
// that finds nothing pending, so a report cannot slip in between and be left without a cleanup.
void MemoryManagementService::runCleanup(MemoryPressureLevel requested, MemoryPressureReason reason)
{
    while (true) {
        runOneCleanup(requested, reason);
        std::lock_guard lock(m_mutex);
        if (requested == MemoryPressureLevel::normal) {
            // Scheduling again after the participants finish restarts the grace period from this
            // point.
            scheduleRestoreIfNeeded(MemoryPressureReason::cachePolicyRestore);
        }
        // Reports that arrived while the participants worked run now, without their own debounce.
        if (!m_pendingLevel) {
            m_isCleaning = false;
            return;
        }
        requested = *m_pendingLevel;
        m_pendingLevel.reset();
        reason = m_pendingReason.value_or(reason);
    }
}

// Works in three steps: choose level and policy and collect participants under the lock, call them
// without it, then lock again to store the record. The event carries its own copy of the policy,
// so a change made meanwhile does not alter what this round's participants see.
void MemoryManagementService::runOneCleanup(MemoryPressureLevel requested, MemoryPressureReason reason)
{
    MemoryConcurrencyPolicy previousPolicy;
    MemoryPressureEvent event;
    event.reason = reason;
    Participants participants;
    {
        std::lock_guard lock(m_mutex);
        previousPolicy = m_policy;
        // Normal has two meanings. Without a recovery it applies the normal policy at once. During
        // one, for example after a critical cleanup, participants get a warning event with
        // isRecovering set, m_level becomes normal, and the warning policy stays until
        // performRestore().
        if (requested == MemoryPressureLevel::normal && !m_isRecovering) {
            event.level = MemoryPressureLevel::normal;
            m_level = MemoryPressureLevel::normal;
        } else {
            m_lastWarningAt = m_clock->now();
            // Stays set after a warning or critical cleanup, so that a later normal report eases
            // through the grace period instead of jumping to the normal policy.
            m_isRecovering = true;
            event.level = requested == MemoryPressureLevel::critical ? MemoryPressureLevel::critical
                                                                     : MemoryPressureLevel::warning;
            // Easing: the level reads normal while the warning policy stays until the restore.
            m_level = requested == MemoryPressureLevel::normal ? MemoryPressureLevel::normal : event.level;
            event.isRecovering = requested == MemoryPressureLevel::normal;
        }
        m_policy = MemoryConcurrencyPolicy::policy(event.level, m_platform);
        event.policy = m_policy;
        participants = liveParticipants();
    }

    const auto start = m_clock->now();
    const auto before = sampleFootprint();
    std::vector<MemoryPressureCleanupReport> reports;
    reports.reserve(participants.size());
    for (const auto& participant : participants) {
        reports.push_back(participant->handleMemoryPressure(event));
    }
    if (event.level != MemoryPressureLevel::normal) {
        // Pages go back before the second footprint sample, so that the logged drop can include
        // them.
        ProcessHeap::returnFreePages();
    }
    const double durationMS = millisecondsSince(start);
    const auto after = sampleFootprint();

    MemoryCleanupRecord record{m_clock->date(),
                               event.level,
                               reason,
                               durationMS,
                               before,
                               after,
                               static_cast<std::int64_t>(participants.size()),
                               {}};
    std::string message = fmt::format(
        "[Memory]\nPressure: {}\nReason: {}\nFootprint: {} → {}\nRecognition "
        "concurrency: {} → {}\nPrefetch: {} workers={}\nCleanup duration: {:.1f} ms",
        toString(event.level), logName(reason), footprintText(before), footprintText(after),
        previousPolicy.recognitionMaxInFlight, event.policy.recognitionMaxInFlight,
        event.policy.imagePrefetchEnabled ? "enabled" : "disabled", event.policy.prefetchDownloadWorkers, durationMS);
    for (const auto& report : reports) {
        // The record keeps every participant's report, while the log message names only those that
        // released something.
        record.reports.push_back(report.participantID + ": " + report.detail);
        if (report.releasedSomething()) {
            message += fmt::format("\n{}: released {} items / {} ({})", report.participantID, report.itemsReleased,
                                   ByteCountFormat::memory(report.estimatedBytesReleased), report.detail);
        }
    }
    {
        std::lock_guard lock(m_mutex);
        m_lastCleanup = std::move(record);
    }
    m_log.info(message);
}

// Does not look at m_isCleaning, so it can overlap a cleanup on the clock's thread. Participants
// must therefore cope with handleMemoryPressure() being called from two threads at once.
MemoryReclaimEffect MemoryManagementService::reclaim(MemoryReclaimLevel level)
{
    const auto before = sampleFootprint();
    const auto start = m_clock->now();
    MemoryPressureEvent event;
    event.level = announcedLevel(level);
    event.reason = announcedReason(level);
    event.policy = MemoryConcurrencyPolicy::policy(event.level, m_platform);
    Participants participants;
    {
        std::lock_guard lock(m_mutex);
        // A routine reclaim still sends participants an event, but leaves the service's level,
        // policy and any waiting restore untouched.
        if (level != MemoryReclaimLevel::routine) {
            cancelRestore();
            m_policy = event.policy;
            m_level = event.level;
            if (level == MemoryReclaimLevel::critical || level == MemoryReclaimLevel::manual) {
                m_isRecovering = true;
            }
        }
        participants = liveParticipants();
    }

    MemoryReclaimEffect effect;
    effect.level = level;
    std::vector<std::string> entries;
    for (const auto& participant : participants) {
        const MemoryPressureCleanupReport report = participant->handleMemoryPressure(event);
        effect.cachesReleasedItems += report.itemsReleased;
        effect.cachesReleasedBytes += report.estimatedBytesReleased;
        if (report.releasedSomething()) {
            entries.push_back(report.participantID + ":" + report.detail);
        }
    }
    // What the participants let go stays resident in the allocator's arenas until handed back.
    ProcessHeap::returnFreePages();
    effect.durationMS = millisecondsSince(start);
    effect.beforeFootprintBytes = before;
    // This sample also feeds the peak tracker, so it must be taken before the peak is read on the
    // next line.
    effect.afterFootprintBytes = sampleFootprint();
    effect.peakFootprintBytes = m_peakTracker.current();
    // The notes are joined before the record below moves the entries away.
    effect.notes =
        entries.empty() ? std::string(reclaimNotesWhenNothingReported) : fmt::format("{}", fmt::join(entries, "; "));

    std::lock_guard lock(m_mutex);
    m_lastReclaim = effect;
    m_lastCleanup = MemoryCleanupRecord{m_clock->date(),
                                        event.level,
                                        event.reason,
                                        effect.durationMS,
                                        effect.beforeFootprintBytes,
                                        effect.afterFootprintBytes,
                                        static_cast<std::int64_t>(participants.size()),
                                        std::move(entries)};
    // Scheduled after the participants are done, so the grace period does not run while they work.
    // After a manual reclaim with default options, the normal policy returns about 20 seconds
    // later unless another report or reclaim intervenes.
    if (level == MemoryReclaimLevel::warning || level == MemoryReclaimLevel::critical ||
        level == MemoryReclaimLevel::manual) {
        scheduleRestoreIfNeeded(MemoryPressureReason::cachePolicyRestore);
    }
    return effect;
}

// Call with m_mutex held. Each call replaces the waiting restore, so repeated normal reports push
// it back.
void MemoryManagementService::scheduleRestoreIfNeeded(MemoryPressureReason reason)
{
    if (!m_isRecovering) {
        return;
    }
    cancelRestore();
    // Read after cancelRestore(), which raises the counter. A number taken earlier would be stale
    // at once and the restore would be refused.
    const std::uint64_t generation = m_restoreGeneration;
    m_restoreTimer = m_clock->schedule(m_restoreGrace, [weak = weak_from_this(), generation, reason] {
        if (const auto service = weak.lock()) {
            service->performRestore(generation, reason);
        }
    });
}

// Call with m_mutex held. The counter rises even when no timer is stored, which also refuses a
// callback that has fired but not yet got the lock.
void MemoryManagementService::cancelRestore()
{
    ++m_restoreGeneration;
    if (m_restoreTimer) {
        m_clock->cancel(*m_restoreTimer);
        m_restoreTimer.reset();
    }
}

// Ends a recovery: level and policy change together under the lock, then participants are told
// without it. An outdated generation or a recovery that has already ended makes this a no-op.
void MemoryManagementService::performRestore(std::uint64_t restoreGeneration, MemoryPressureReason reason)
{
    MemoryPressureEvent event;
    Participants participants;
    {
        std::lock_guard lock(m_mutex);
        if (restoreGeneration != m_restoreGeneration || !m_isRecovering) {
            return;
        }
        m_restoreTimer.reset();
        m_isRecovering = false;
        m_level = MemoryPressureLevel::normal;
        m_policy = MemoryConcurrencyPolicy::policy(MemoryPressureLevel::normal, m_platform);
        event = {MemoryPressureLevel::normal, reason, m_policy, false};
        participants = liveParticipants();
    }
    for (const auto& participant : participants) {
        participant->handleMemoryPressure(event);
    }
    m_log.info("[Memory] restored normal cache policy after grace");
}

// Call with m_mutex held. The strong references keep the participants alive while the caller works
// without the lock. Because a participant can expire right after prune(), each weak reference is
// tested again. The result follows registration order.
MemoryManagementService::Participants MemoryManagementService::liveParticipants()
{
    prune();
    Participants participants;
    participants.reserve(m_boxes.size());
    for (const auto& box : m_boxes) {
        if (auto participant = box.participant.lock()) {
            participants.push_back(std::move(participant));
        }
    }
    return participants;
}

// Call with m_mutex held, since it erases from m_boxes.
void MemoryManagementService::prune()
{
    std::erase_if(m_boxes, [](const ParticipantBox& box) { return box.participant.expired(); });
}

// Runs without m_mutex, on the clock's thread and on that of a reclaim() caller, so the sampler
// and peak tracker must accept calls from several threads. A failed sample gives none and leaves
// the peak unchanged.
std::optional<std::int64_t> MemoryManagementService::sampleFootprint()
{
    const auto sample = m_sampler();
    if (!sample) {
        return std::nullopt;
    }
    m_peakTracker.record(sample->physicalFootprintBytes);
    return sample->physicalFootprintBytes;
}

double MemoryManagementService::millisecondsSince(MemoryServiceClock::Instant start) const
{
    // Keeps fractions: 1500 microseconds give 1.5.
    return std::chrono::duration<double, std::milli>(m_clock->now() - start).count();
}

// While pressure eases this already reads normal although currentPolicy() is still the warning
// one. Code that sizes its work should go by the policy.
MemoryPressureLevel MemoryManagementService::currentLevel() const
{
    std::lock_guard lock(m_mutex);
    return m_level;
}

MemoryConcurrencyPolicy MemoryManagementService::currentPolicy() const
{
    std::lock_guard lock(m_mutex);
    return m_policy;
}

bool MemoryManagementService::isRecovering() const
{
    std::lock_guard lock(m_mutex);
    return m_isRecovering;
}

std::optional<MemoryCleanupRecord> MemoryManagementService::lastCleanupRecord() const
{
    std::lock_guard lock(m_mutex);
    return m_lastCleanup;
}

std::optional<MemoryReclaimEffect> MemoryManagementService::lastReclaimEffect() const
{
    std::lock_guard lock(m_mutex);
    return m_lastReclaim;
}

// Not const, because expired boxes are removed before counting.
std::int64_t MemoryManagementService::registeredParticipantCount()
{
    std::lock_guard lock(m_mutex);
    prune();
    return static_cast<std::int64_t>(m_boxes.size());
}

MemoryApplicationMetrics MemoryManagementService::applicationMetrics(std::string_view reason)
{
    return m_peakTracker.applicationMetrics(reason);
}

std::int64_t MemoryManagementService::peakPhysicalFootprintBytes() const
{
    return m_peakTracker.current();
}

MemoryDiagnosticsSnapshot MemoryManagementService::diagnosticsSnapshot(const MemoryDiagnosticsInputs& inputs)
{
    MemoryDiagnosticsSnapshot snapshot;
    // Taken before locking, so the sampling work does not hold up other threads.
    snapshot.application = applicationMetrics("diagnostics");
    snapshot.compressedImage = inputs.compressed;
    snapshot.decodedImage = inputs.decoded;
    snapshot.decodedByDomain = inputs.decodedByDomain;
    snapshot.resources = inputs.resources;
    snapshot.recognitionInFlight = inputs.recognitionInFlight;
    snapshot.pendingScans = inputs.pendingScans;
    snapshot.cameraActive = inputs.cameraActive;
    snapshot.prefetch = inputs.prefetch;
    snapshot.platform = m_platform;
    // One lock covers the fields below, so level, policy and recovery belong to the same moment.
    // The getters must not be used here, since they would lock the same mutex again.
    std::lock_guard lock(m_mutex);
    prune();
    snapshot.level = m_level;
    snapshot.policy = m_policy;
    snapshot.isRecovering = m_isRecovering;
    snapshot.registeredParticipantCount = static_cast<std::int64_t>(m_boxes.size());
    snapshot.lastCleanup = m_lastCleanup;
    snapshot.lastReclaim = m_lastReclaim;
    return snapshot;
}

} // namespace tessavane
