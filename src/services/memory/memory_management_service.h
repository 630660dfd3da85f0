#pragma once

#include "foundation/logging/app_logger.h"
#include "foundation/memory/memory_peak_tracker.h"
#include "models/memory/memory_cleanup_record.h"
#include "models/memory/memory_concurrency_policy.h"
#include "models/memory/memory_diagnostics_snapshot.h"
#include "models/memory/memory_pressure_level.h"
#include "models/memory/memory_pressure_participating.h"
#include "services/memory/memory_pressure_event_monitor.h"
#include "services/memory/memory_service_clock.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// What the dependency container gathers from the caches and queues for a diagnostics snapshot.
struct MemoryDiagnosticsInputs {
    MemoryCacheStatistics compressed;
    MemoryCacheStatistics decoded;
    std::map<std::string, MemoryCacheStatistics> decodedByDomain;
    MemoryResourceCounts resources;
    std::int64_t recognitionInFlight = 0;
    std::int64_t pendingScans = 0;
    bool cameraActive = false;
    MemoryPrefetchState prefetch = MemoryPrefetchState::idle;
};

// Coordinates memory pressure across the application: folds bursts of pressure reports into one cleanup, hands
// every registered participant the level and the policy in force, runs explicit reclaims, and restores the normal
// policy a grace period after pressure eases. One per process; its methods may be called from any thread and never
// hold its lock while a participant works. Cleanups, restores and background reclaims run on the clock's thread.
class MemoryManagementService : public std::enable_shared_from_this<MemoryManagementService> {
public:
    struct Options {
        std::chrono::milliseconds coalesceInterval{400};
        std::chrono::milliseconds restoreGrace{20000};
        bool startsSystemMonitor = true;
        MemoryPlatform platform = MemoryPlatform::desktop;
        // Empty: the system clock, the process's own footprint and the kernel's pressure readings.
        std::shared_ptr<MemoryServiceClock> clock;
        MemoryPeakTracker::Sampler sampler;
        std::shared_ptr<MemoryPressureReader> pressureReader;
    };

    static constexpr std::chrono::milliseconds minimumRepeatInterval{750};
    static constexpr std::string_view reclaimNotesWhenNothingReported =
        "Reclaimable caches released. Application footprint may decrease as the allocator returns unused pages to the "
        "operating system.";

    static std::shared_ptr<MemoryManagementService> create(Options options);
    ~MemoryManagementService();
    MemoryManagementService(const MemoryManagementService&) = delete;
    MemoryManagementService& operator=(const MemoryManagementService&) = delete;

    // Starts the system monitor, when there is one, and samples the footprint so the peak starts at launch.
    void startMonitoring();
    // Ignored while a live participant has the same identifier. A retained participant lives as long as the service.
    void registerParticipant(const std::shared_ptr<MemoryPressureParticipating>& participant, bool retain = false);
    // One pressure report; returns at once.
    void handle(MemoryPressureLevel level, MemoryPressureReason reason);
    // The application went to the background: a background reclaim, not waited for.
    void handleScenePhaseBackground();
    // The application is visible again: the monitor reports normal once while memory is calm.
    void handleScenePhaseActive();
    // Asks every participant in turn, on the calling thread, and returns what they released.
    MemoryReclaimEffect reclaim(MemoryReclaimLevel level);

    MemoryPressureLevel currentLevel() const;
    MemoryConcurrencyPolicy currentPolicy() const;
    bool isRecovering() const;
    std::optional<MemoryCleanupRecord> lastCleanupRecord() const;
    std::optional<MemoryReclaimEffect> lastReclaimEffect() const;
    std::int64_t registeredParticipantCount();
    MemoryApplicationMetrics applicationMetrics(std::string_view reason);
    std::int64_t peakPhysicalFootprintBytes() const;
    MemoryPlatform platform() const { return m_platform; }
    MemoryDiagnosticsSnapshot diagnosticsSnapshot(const MemoryDiagnosticsInputs& inputs);

private:
    struct ParticipantBox {
        std::string id;
        std::weak_ptr<MemoryPressureParticipating> participant;
    };
    using Participants = std::vector<std::shared_ptr<MemoryPressureParticipating>>;

    explicit MemoryManagementService(Options options);

    void performPendingCleanup(std::uint64_t debounceGeneration);
    void runCleanup(MemoryPressureLevel requested, MemoryPressureReason reason);
    void runOneCleanup(MemoryPressureLevel requested, MemoryPressureReason reason);
    void scheduleRestoreIfNeeded(MemoryPressureReason reason);
    void cancelRestore();
    void performRestore(std::uint64_t restoreGeneration, MemoryPressureReason reason);
    Participants liveParticipants();
    void prune();
    std::optional<std::int64_t> sampleFootprint();
    double millisecondsSince(MemoryServiceClock::Instant start) const;

    AppLogger m_log{AppLogCategory::memory};
    std::chrono::milliseconds m_coalesceInterval;
    std::chrono::milliseconds m_restoreGrace;
    MemoryPlatform m_platform;
    std::shared_ptr<MemoryServiceClock> m_clock;
    MemoryPeakTracker::Sampler m_sampler;
    MemoryPeakTracker m_peakTracker;
    std::unique_ptr<MemoryPressureEventMonitor> m_monitor;

    mutable std::mutex m_mutex;
    std::vector<ParticipantBox> m_boxes;
    std::vector<std::shared_ptr<MemoryPressureParticipating>> m_retained;
    MemoryPressureLevel m_level = MemoryPressureLevel::normal;
    MemoryConcurrencyPolicy m_policy;
    bool m_isRecovering = false;
    std::optional<MemoryPressureLevel> m_pendingLevel;
    std::optional<MemoryPressureReason> m_pendingReason;
    std::optional<MemoryServiceClock::TimerID> m_debounceTimer;
    std::uint64_t m_debounceGeneration = 0;
    std::optional<MemoryServiceClock::TimerID> m_restoreTimer;
    std::uint64_t m_restoreGeneration = 0;
    bool m_isCleaning = false;
    std::optional<MemoryCleanupRecord> m_lastCleanup;
    std::optional<MemoryReclaimEffect> m_lastReclaim;
    std::optional<MemoryServiceClock::Instant> m_lastWarningAt;
};

} // namespace tessavane
