#pragma once

#include "foundation/time/iso8601.h"
#include "models/catalog_transfer/catalog_update_persistent_job.h"
#include "models/catalog_transfer/sync_status.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// Series, set and card counters of a catalog update.
struct CatalogBootstrapCounters {
    std::int64_t seriesCompleted = 0;
    std::optional<std::int64_t> seriesTotal;
    std::int64_t setsCompleted = 0;
    std::optional<std::int64_t> setsTotal;
    std::int64_t cardsPersisted = 0;
    std::int64_t cardsInSetProcessed = 0;
    std::optional<std::int64_t> cardsInSetTotal;
    std::optional<double> estimatedRemainingSeconds;

    friend bool operator==(const CatalogBootstrapCounters&, const CatalogBootstrapCounters&) = default;
};

// What a running catalog update is doing, as the screens show it; never stored.
struct SyncProgress {
    SyncStage stage = SyncStage::idle;
    SyncStatus status = SyncStatus::running;
    std::int64_t itemsProcessed = 0;
    // 0 when unknown.
    std::int64_t itemsTotal = 0;
    std::optional<std::string> detail;
    std::optional<std::string> stageMessage;
    CatalogBootstrapCounters catalog;
    Timestamp startedAt;
    std::optional<Timestamp> finishedAt;
    std::optional<Timestamp> lastActivityAt;
    bool isStalled = false;
    double stallSeconds = 0;
    double activeElapsedSeconds = 0;
    double suspendedSeconds = 0;
    std::vector<CatalogUpdateStageTiming> stageTimings;
    std::int64_t skippedSets = 0;
    std::int64_t downloadedSets = 0;

    // 0 to 1 for the progress bar: series fill 2-10 %, sets 12-100 %; no value while it cannot be measured.
    std::optional<double> overallFraction() const;

    friend bool operator==(const SyncProgress&, const SyncProgress&) = default;
};

} // namespace tessavane
