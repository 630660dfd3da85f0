#pragma once

#include "services/images/maintenance_lock_registry.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace tessavane {

// Whether the clean-up of small card thumbnails made redundant by large ones needs to walk again, kept in two
// marker files under the storage root: the epoch counts eligible artwork events, the completion marker holds the
// epoch at which the last clean walk ended. Every operation holds the storage root's lock for its whole body.
class RedundantSmallCleanupMaintenance {
public:
    static constexpr std::string_view epochPath = "maintenance/redundant-small-webp-cleanup.epoch";
    static constexpr std::string_view completionPath = "maintenance/redundant-small-webp-cleanup.complete";

    RedundantSmallCleanupMaintenance() = delete;

    // Counts a publication in progress and raises the epoch; throws (and counts nothing) when the epoch cannot be
    // written, and then the file must not be written either.
    static void beginEligiblePublication(const std::filesystem::path& storageRoot);
    static void endEligiblePublication(const std::filesystem::path& storageRoot);
    // Raises the epoch without a publication; never throws.
    static void noteEligibleArtwork(const std::filesystem::path& storageRoot);
    // 0 without a readable epoch.
    static std::int64_t epoch(const std::filesystem::path& storageRoot);
    // No publication in progress and the completion marker equals the epoch.
    static bool isSatisfied(const std::filesystem::path& storageRoot);
    // Records the epoch as complete when it is still current and nothing is being published.
    static bool markCompleteIfCurrent(const std::filesystem::path& storageRoot, std::int64_t epoch);

    // The marker's integer: decimal with an optional sign, surrounding white space ignored; none otherwise.
    static std::optional<std::int64_t> readToken(const std::filesystem::path& storageRoot,
                                                 std::string_view relativePath);
    static void writeToken(std::int64_t value, const std::filesystem::path& storageRoot, std::string_view relativePath);

    static MaintenanceLockRegistry& locks();
};

} // namespace tessavane
