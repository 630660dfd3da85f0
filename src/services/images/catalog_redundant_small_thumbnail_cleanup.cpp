/*
 * Walks the card folders under the cache root and, where a valid large picture makes the small one
 * redundant, clears the small one's catalog path, deletes the file through the image cache and
 * drops its decoded copies, in that order. Each folder adds its outcome to one shared report. That
 * report then decides whether the epoch read before the walk is marked complete: an interruption
 * or a failed removal leaves it open.
 */
#include "services/images/catalog_redundant_small_thumbnail_cleanup.h"

#include "data/stores/artwork/artwork_store.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/images/decoded_image_memory_cache.h"
#include "services/images/image_cache_manager.h"
#include "services/images/redundant_small_cleanup_maintenance.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace tessavane {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view smallCleanupCardPrefix = "card.";
// Names with this prefix also match the shorter one above, so passing the first test does not yet
// make a folder a catalog card's.
constexpr std::string_view smallCleanupUserPrefix = "card.user.";

bool smallCleanupExists(const fs::path& path)
{
    std::error_code error;
    // Looks at the entry itself without following links, so a dangling link still counts as
    // present. A status that cannot be read counts as absent.
    return fs::exists(fs::symlink_status(path, error));
}

std::int64_t smallCleanupFileSize(const fs::path& path)
{
    std::error_code error;
    const auto size = fs::file_size(path, error);
    // An unreadable size becomes 0, which lowers the reclaimed total but does not stop the
    // deletion.
    return error ? 0 : static_cast<std::int64_t>(size);
}

void smallCleanupLogReport(const RedundantSmallThumbnailCleanupReport& report)
{
    CatalogRedundantSmallThumbnailCleanup::log().info(
        "[Artwork] redundant-small deleted=" + std::to_string(report.deletedCount) +
        " bytes=" + std::to_string(report.reclaimedBytes) + " dirs=" + std::to_string(report.directoriesInspected) +
        " files=" + std::to_string(report.filesInspected) + " smallOnly=" + std::to_string(report.preservedSmallOnly) +
        " corruptLarge=" + std::to_string(report.skippedCorruptOrUnreadableLarge) + " userCreated=" +
        std::to_string(report.skippedUserCreated) + " failed=" + std::to_string(report.skippedRemovalFailure) +
        " dbCleared=" + std::to_string(report.databasePathsCleared) +
        " interrupted=" + (report.interrupted ? "true" : "false"));
}

// One card folder; counts into the report.
void smallCleanupFolder(const fs::directory_entry& entry, ImageCacheManager& cache, SQLiteDatabase& database,
                        DecodedImageMemoryCache* decodedImages, RedundantSmallThumbnailCleanupReport& report)
{
    const auto name = entry.path().filename().string();
    if (!name.starts_with(smallCleanupCardPrefix)) {
        return;
    }
    const auto small = entry.path() / "small.webp";
    if (name.starts_with(smallCleanupUserPrefix)) {
        // A user-created card is counted only when it has a small file, so the report speaks of
        // files kept, not folders seen.
        if (smallCleanupExists(small)) {
            ++report.filesInspected;
            ++report.skippedUserCreated;
        }
        return;
    }
    if (!smallCleanupExists(small)) {
        return;
    }
    ++report.filesInspected;
    const auto large = entry.path() / "large.webp";
    if (!smallCleanupExists(large)) {
        ++report.preservedSmallOnly;
        return;
    }
    // Existence is not enough: with a damaged large file, the small one may be the card's only
    // usable picture.
    if (!PlatformImageCodec::isValidImageFile(large)) {
        ++report.skippedCorruptOrUnreadableLarge;
        return;
    }
    // Read now because the file is gone by the time the total is updated.
    const auto size = smallCleanupFileSize(small);
    // The same storage-relative string keys the catalog row, the image cache and the decoded
    // copies, so it is built with forward slashes instead of being taken from the platform path.
    const auto relativePath = "Images/Cards/" + name + "/small.webp";
    std::int64_t cleared = 0;
    try {
        // The catalog goes first: if this throws, the file is still on disk and the folder counts
        // as a failure.
        cleared = ArtworkStore(database).clearCatalogSmallThumbnailPaths({relativePath});
    } catch (...) {
        ++report.skippedRemovalFailure;
        return;
    }
    try {
        cache.removeLocal(relativePath);
    } catch (...) {
        ++report.skippedRemovalFailure;
        return;
    }
    // The disk has the last word: a removal that returned normally but left the file behind is a
    // failure too, and keeps the epoch open.
    if (smallCleanupExists(small)) {
        ++report.skippedRemovalFailure;
        return;
    }
    // Totals change only once the file is gone. A 12000-byte thumbnail with one cleared row adds 1
    // deletion, 12000 bytes and 1 cleared path.
    ++report.deletedCount;
    report.reclaimedBytes += size;
    report.databasePathsCleared += cleared;
    if (decodedImages) {
        decodedImages->removeKeys(relativePath);
    }
}

} // namespace

const AppLogger& CatalogRedundantSmallThumbnailCleanup::log()
{
    static const AppLogger logger(AppLogCategory::cache);
    return logger;
}

bool CatalogRedundantSmallThumbnailCleanup::storesEligibleSmallThumbnail(std::string_view relativePath)
{
    constexpr std::string_view fileSuffix = "/small.webp";
    if (!relativePath.starts_with("Images/Cards/") || !relativePath.ends_with(fileSuffix) ||
        relativePath.find("..") != std::string_view::npos) {
        return false;
    }
    // "Images/Cards/card.user.7/small.webp" is cut to "Images/Cards/card.user.7", whose last part
    // "card.user.7" has the user prefix, so the answer is false; with "card.7" it is true.
    const auto folderPath = relativePath.substr(0, relativePath.size() - fileSuffix.size());
    const auto slash = folderPath.rfind('/');
    const auto folder = slash == std::string_view::npos ? folderPath : folderPath.substr(slash + 1);
    return !folder.starts_with(smallCleanupUserPrefix);
}

RedundantSmallThumbnailCleanupReport CatalogRedundantSmallThumbnailCleanup::removeRedundantThumbnails(
    ImageCacheManager& cache, SQLiteDatabase& database, DecodedImageMemoryCache* decodedImages,
    const std::function<void()>& beforeCompletionMutation, const CancellationToken& cancellation)
{
    const auto& root = cache.rootURL();
    // Taken before the first folder is looked at, so completion is claimed for the state the walk
    // started from and not for a later epoch.
    const auto epoch = RedundantSmallCleanupMaintenance::epoch(root);
    RedundantSmallThumbnailCleanupReport report;
    const auto markComplete = [&] {
        if (beforeCompletionMutation) {
            beforeCompletionMutation();
        }
        RedundantSmallCleanupMaintenance::markCompleteIfCurrent(root, epoch);
    };
    const auto cardRoot = root / "Images" / "Cards";
    std::error_code error;
    fs::directory_iterator entries(cardRoot, error);
    if (error || !fs::is_directory(cardRoot, error)) {
        // Without a card folder to walk there is nothing to delete, so the epoch completes at
        // once, with an empty report and no log line.
        markComplete();
        return report;
    }
    for (; entries != fs::directory_iterator(); entries.increment(error)) {
        if (error) {
            break;
        }
        // Checked between folders only, so a folder already begun is carried through its catalog,
        // file and memory steps.
        if (cancellation.isCancelled()) {
            report.interrupted = true;
            break;
        }
        const auto& entry = *entries;
        if (entry.path().filename().string().starts_with('.')) {
            continue;
        }
        std::error_code statusError;
        if (!entry.is_directory(statusError) || statusError) {
            continue;
        }
        ++report.directoriesInspected;
        smallCleanupFolder(entry, cache, database, decodedImages, report);
    }
    // Thumbnails kept on purpose, such as small-only or user-created ones, do not hold completion
    // back.
    if (!report.interrupted && report.skippedRemovalFailure == 0) {
        markComplete();
    }
    smallCleanupLogReport(report);
    return report;
}

} // namespace tessavane
