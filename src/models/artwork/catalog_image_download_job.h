#pragma once

#include "foundation/ids/typed_id.h"
#include "foundation/localization/catalog_image_download_state.h"
#include "foundation/time/iso8601.h"
#include "models/artwork/artwork_prefetch_scope.h"

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

std::string_view toString(CatalogImageDownloadState state);
std::optional<CatalogImageDownloadState> catalogImageDownloadStateFromString(std::string_view text);
// preparing, downloading, paused and waitingForApp: no new job may start.
bool isActive(CatalogImageDownloadState state);
// completed, completedWithErrors, cancelled and failed: the job gets a history entry.
bool isTerminal(CatalogImageDownloadState state);

// What the user chose to download; stored as the case name. Only trackedSetsAndSeries, specificSet and
// specificSeries are made here, the others are read back from stored jobs.
enum class CatalogImageDownloadScopeKind {
    trackedSetsAndSeries,
    trackedSets,
    trackedSeries,
    specificSet,
    specificSeries,
    allMissing,
};

std::string_view toString(CatalogImageDownloadScopeKind kind);

// The controls a screen may offer for a job, in their display order.
enum class CatalogImageDownloadControl {
    pause,
    resume,
    cancel,
    retryFailed,
    retryRemaining,
    downloadMissing,
};

// Which sets an artwork download job covers.
struct CatalogImageDownloadScope {
    CatalogImageDownloadScopeKind kind = CatalogImageDownloadScopeKind::trackedSetsAndSeries;
    std::string title;
    std::optional<SetID> setID;
    std::optional<SeriesID> seriesID;
    // Resolved when the run starts.
    std::vector<SetID> setIDs;

    // The localized tracked-sets labels for the three tracked kinds, the stored title otherwise.
    std::string displayTitle() const;
    // A one-set scope keeps its own set when `setIDs` is empty.
    static CatalogImageDownloadScope from(const ArtworkPrefetchScope& scope, const std::vector<SetID>& setIDs);

    friend bool operator==(const CatalogImageDownloadScope&, const CatalogImageDownloadScope&) = default;
};

// One offline artwork download job, kept as JSON so it survives a restart.
struct CatalogImageDownloadJob {
    std::string id;
    CatalogImageDownloadState state = CatalogImageDownloadState::idle;
    CatalogImageDownloadScope scope;
    Timestamp startedAt;
    Timestamp updatedAt;
    std::optional<Timestamp> completedAt;
    std::int64_t totalCardsExamined = 0;
    std::int64_t totalImagesRequired = 0;
    std::int64_t queued = 0;
    std::int64_t downloaded = 0;
    std::int64_t alreadyCached = 0;
    std::int64_t cacheHitsDuringDownload = 0;
    std::int64_t unavailable = 0;
    std::int64_t failed = 0;
    std::int64_t remaining = 0;
    std::int64_t activeCount = 0;
    std::int64_t bytesDownloaded = 0;
    std::optional<std::string> currentCardID;
    std::optional<std::string> currentCardName;
    std::optional<std::string> currentCollectorNumber;
    std::optional<std::string> currentSetName;
    std::optional<std::string> lastErrorSummary;
    std::int64_t retryCount = 0;
    bool retryFailedOnly = false;

    // Cards of the queue dealt with: downloaded, found on disk, unavailable or failed.
    std::int64_t processedCount() const;
    // None while preparing or without a denominator; at most 1.
    std::optional<double> progressFraction() const;
    // The fraction in percent, halves away from zero.
    std::optional<std::int64_t> progressPercent() const;
    std::vector<CatalogImageDownloadControl> visibleControls() const;

    friend bool operator==(const CatalogImageDownloadJob&, const CatalogImageDownloadJob&) = default;
};

// Summary of a finished job.
struct CatalogImageDownloadHistoryEntry {
    std::string id;
    Timestamp finishedAt;
    std::string scopeTitle;
    CatalogImageDownloadState state = CatalogImageDownloadState::completed;
    std::int64_t downloaded = 0;
    std::int64_t failed = 0;
    std::int64_t unavailable = 0;

    friend bool operator==(const CatalogImageDownloadHistoryEntry&, const CatalogImageDownloadHistoryEntry&) = default;
};

// One card a download job may fetch pictures for.
struct CatalogImageDownloadCard {
    CardID cardID;
    std::string name;
    std::optional<std::string> collectorNumber;
    std::string setName;
    std::optional<std::string> remoteURL;

    friend bool operator==(const CatalogImageDownloadCard&, const CatalogImageDownloadCard&) = default;
};

// JSON forms; decoding throws JSONCoding::DecodingError (or nlohmann's errors) on a missing key or unknown state.
void to_json(nlohmann::json& json, const CatalogImageDownloadScope& scope);
void from_json(const nlohmann::json& json, CatalogImageDownloadScope& scope);
void to_json(nlohmann::json& json, const CatalogImageDownloadJob& job);
void from_json(const nlohmann::json& json, CatalogImageDownloadJob& job);
void to_json(nlohmann::json& json, const CatalogImageDownloadHistoryEntry& entry);
void from_json(const nlohmann::json& json, CatalogImageDownloadHistoryEntry& entry);

} // namespace tessavane
