#pragma once

#include "foundation/time/iso8601.h"
#include "models/catalog_transfer/sync_status.h"

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// Duration and outcome of one stage of a catalog update.
struct CatalogUpdateStageTiming {
    std::string stage;
    Timestamp startedAt;
    // Absent while the stage runs.
    std::optional<Timestamp> endedAt;
    double durationSeconds = 0;
    std::int64_t recordsProcessed = 0;
    std::optional<std::int64_t> recordsTotal;
    bool succeeded = false;
    std::optional<std::string> detail;

    friend bool operator==(const CatalogUpdateStageTiming&, const CatalogUpdateStageTiming&) = default;
};

// The state of a catalog update, kept across launches as JSON in the database metadata.
struct CatalogUpdatePersistentJob {
    inline static constexpr const char* metadataKey = "catalog_update_job";
    inline static constexpr const char* interruptedMessage = "Recovered from interrupted catalog update";

    std::string id;
    SyncStatus state = SyncStatus::running;
    SyncStage currentStage = SyncStage::idle;
    Timestamp startedAt;
    Timestamp updatedAt;
    // Absent while the job runs.
    std::optional<Timestamp> finishedAt;
    std::int64_t recordsCompleted = 0;
    std::optional<std::int64_t> recordsTotal;
    std::int64_t cardsPersisted = 0;
    std::int64_t setsCompleted = 0;
    std::optional<std::int64_t> setsTotal;
    std::int64_t seriesCompleted = 0;
    std::optional<std::int64_t> seriesTotal;
    std::optional<std::string> lastError;
    Timestamp lastProgressAt;
    double accumulatedActiveSeconds = 0;
    // Time spent while the computer slept.
    double suspendedSeconds = 0;
    bool hydrateDetails = false;
    std::int64_t skippedSets = 0;
    std::int64_t downloadedSets = 0;
    std::optional<std::int64_t> networkRequests;
    std::optional<std::int64_t> networkRetries;
    std::vector<CatalogUpdateStageTiming> stageTimings;

    // A job still running when its process ended becomes a failed one; any other job comes back unchanged.
    CatalogUpdatePersistentJob resolvingStaleLaunchState(Timestamp now = std::chrono::system_clock::now()) const;

    friend bool operator==(const CatalogUpdatePersistentJob&, const CatalogUpdatePersistentJob&) = default;
};

// Keys are the field names; optional fields without a value are left out. Decoding throws
// JSONCoding::DecodingError for a missing or mistyped required key.
void to_json(nlohmann::json& json, const CatalogUpdateStageTiming& timing);
void from_json(const nlohmann::json& json, CatalogUpdateStageTiming& timing);
void to_json(nlohmann::json& json, const CatalogUpdatePersistentJob& job);
void from_json(const nlohmann::json& json, CatalogUpdatePersistentJob& job);

} // namespace tessavane
