/*
 * Deletes, lists and measures what lies in the "Images" tree; where a method touches both disk and
 * memory, the files go first. A purge path has to pass isSafePersonalRelativePath,
 * isProtectedCatalogPath and StoragePath::resolve before deletePersonalPath deletes it, and gather
 * folds the outcome into one result. The cache clear works the other way round: it removes what is
 * not on its keep list, then compares counts of personal files taken before and after. File work
 * runs without m_mutex, which is taken for the memory tier. Linked folders met during a recursive
 * walk are not entered.
 */
#include "foundation/errors/app_error.h"
#include "foundation/storage/storage_path.h"
#include "services/images/image_cache_manager.h"
#include "services/personal_data/personal_asset_integrity_probe.h"

#include <algorithm>
#include <sys/stat.h>
#include <system_error>

namespace tessavane {

namespace fs = std::filesystem;

namespace {

// Marks a folder under "Images/Cards" as a user entry: the cache clear keeps it, while a purge may
// delete it unless its identifier is in the protection.
constexpr std::string_view imageCacheManagerCleanupUserCardPrefix = "card.user.";

bool isHidden(const fs::path& path)
{
    return path.filename().native().starts_with('.');
}

// Looks at the entry itself, so a link whose target is gone still exists here and can be deleted.
bool pathExists(const fs::path& path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// A link to a folder is not a folder here, which keeps callers from listing or emptying the place
// it points to.
bool isFolder(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
}

// The direct entries of a folder, hidden ones left out; empty when the folder cannot be listed.
std::vector<fs::path> visibleEntries(const fs::path& folder)
{
    std::vector<fs::path> entries;
    if (!isFolder(folder)) {
        return entries;
    }
    std::error_code error;
    fs::directory_iterator iterator(folder, error);
    // After a failed step the loop ends, and the entries found so far are returned.
    for (; !error && iterator != fs::directory_iterator(); iterator.increment(error)) {
        if (!isHidden(iterator->path())) {
            entries.push_back(iterator->path());
        }
    }
    return entries;
}

// A path that is already gone is no error. A link is deleted without its target, and a failure
// part way leaves the earlier deletions done.
void removeWhole(const fs::path& path)
{
    std::error_code error;
    fs::remove_all(path, error);
    if (error) {
        throw fs::filesystem_error("Could not delete", path, error);
    }
}

// True when less than a tenth is left: 50 files down to 4 gives 40 < 50, while 5 left gives 50 <
// 50 and does not count. The second test adds the fall from 10 to 1, which the strict comparison
// misses. A count that began at 0 cannot collapse.
bool collapsed(std::int64_t before, std::int64_t after)
{
    return before > 0 && (after * 10 < before || (before >= 10 && after < 2));
}

// The display name is what follows the last slash, so "Images/Scans/a/original.jpg" gives
// "original.jpg"; a path without a slash is its own name.
PersonalDataPurgeFileCleanupFailure failure(const std::string& relativePath, std::string systemError)
{
    const auto slash = relativePath.rfind('/');
    return {personalDataPurgeFileCategory(relativePath), relativePath,
            slash == std::string::npos ? relativePath : relativePath.substr(slash + 1), std::move(systemError)};
}

// Anything present that is not a folder counts as 1, a link included. Inside a folder just regular
// files count, hidden ones too, and a walk that fails returns the count reached so far.
std::int64_t regularFileCount(const fs::path& url)
{
    if (!pathExists(url)) {
        return 0;
    }
    if (!isFolder(url)) {
        return 1;
    }
    std::int64_t count = 0;
    std::error_code error;
    fs::recursive_directory_iterator entries(url, error);
    for (; !error && entries != fs::recursive_directory_iterator(); entries.increment(error)) {
        std::error_code statusError;
        if (fs::is_regular_file(entries->symlink_status(statusError))) {
            ++count;
        }
    }
    return count;
}

} // namespace

// Repeated slashes are skipped: "Images/Cards//card.user.7/a.jpg" with the prefix "Images/Cards/"
// gives "card.user.7". The prefix alone gives none.
std::optional<std::string> ImageCacheManager::identifier(std::string_view path, std::string_view prefix)
{
    if (!path.starts_with(prefix) || path.size() == prefix.size()) {
        return std::nullopt;
    }
    auto remainder = path.substr(prefix.size());
    while (!remainder.empty()) {
        const auto slash = remainder.find('/');
        const auto piece = remainder.substr(0, slash);
        if (!piece.empty()) {
            return std::string(piece);
        }
        if (slash == std::string_view::npos) {
            break;
        }
        remainder = remainder.substr(slash + 1);
    }
    return std::nullopt;
}

bool ImageCacheManager::isSafePersonalRelativePath(std::string_view path)
{
    // The two dots are refused anywhere, even inside a name such as "a..b", so no path has to be
    // split to find a parent step.
    if (path.empty() || path.starts_with('/') || path.starts_with('~') || path.find('\0') != std::string_view::npos ||
        path.find("..") != std::string_view::npos) {
        return false;
    }
    // Has to come before the prefix tests at the end, which "Images/Cards/" itself would pass.
    for (const std::string_view artworkRoot : {"Images/Cards", "Images/Sets", "Images/Series"}) {
        if (path == artworkRoot ||
            (path.size() == artworkRoot.size() + 1 && path.starts_with(artworkRoot) && path.back() == '/')) {
            return false;
        }
    }
    // Unlike the artwork roots, these may be deleted as a whole. The slash test keeps out
    // neighbours that share the beginning: in "Images/ScansOld" the character after the root is
    // "O".
    for (const std::string_view root : {"Images/Collection", "Images/Scans", "Images/Condition"}) {
        if (path == root || (path.starts_with(root) && path.size() > root.size() && path[root.size()] == '/')) {
            return true;
        }
    }
    // Accepts catalog folders as well as user entries; telling them apart is left to
    // isProtectedCatalogPath, so a deletion needs both answers.
    for (const std::string_view root : {"Images/Cards/", "Images/Sets/", "Images/Series/"}) {
        if (path.starts_with(root)) {
            return true;
        }
    }
    return false;
}

bool ImageCacheManager::isProtectedCatalogPath(std::string_view path, const PersonalDataFileProtection& protection)
{
    if (const auto card = identifier(path, "Images/Cards/")) {
        // A card folder without the user prefix is protected even when the protection is empty;
        // one with the prefix needs its identifier listed.
        if (!card->starts_with(imageCacheManagerCleanupUserCardPrefix) || protection.cardIDs.contains(*card)) {
            return true;
        }
    }
    // For sets and series no name prefix is examined, so a folder is kept here just when its
    // identifier is listed.
    if (const auto set = identifier(path, "Images/Sets/"); set && protection.setIDs.contains(*set)) {
        return true;
    }
    if (const auto series = identifier(path, "Images/Series/"); series && protection.seriesIDs.contains(*series)) {
        return true;
    }
    return false;
}

std::int64_t ImageCacheManager::directoryByteCount(const fs::path& folder)
{
    std::error_code error;
    fs::recursive_directory_iterator entries(folder, error);
    if (error) {
        return 0;
    }
    std::int64_t total = 0;
    for (; entries != fs::recursive_directory_iterator(); entries.increment(error)) {
        if (error) {
            break;
        }
        // lstat describes a link rather than its target, so the size of a linked file is not added
        // to the total.
        struct stat status {};
        if (::lstat(entries->path().c_str(), &status) != 0) {
            throw fs::filesystem_error("Could not read file size", entries->path(),
                                       std::error_code(errno, std::generic_category()));
        }
        if (S_ISREG(status.st_mode)) {
            total += status.st_size;
        }
    }
    // A failed increment turns the iterator into the end iterator, which ends the loop as if the
    // walk were complete. Without this test a partial total would be returned as the full size.
    if (error) {
        throw fs::filesystem_error("Could not enumerate folder", folder, error);
    }
    return total;
}

// --- Catalog cache clear ---

void ImageCacheManager::clearCatalogCache()
{
    const auto images = m_root / "Images";
    // Counted before the first deletion, as the checks at the end need a baseline.
    const auto photosBefore = PersonalAssetIntegrityProbe::countFiles(images / "Collection").count;
    const auto originalsBefore = PersonalAssetIntegrityProbe::countScanOriginals(images / "Scans").count;

    fs::create_directories(images);
    for (const auto& entry : visibleEntries(images)) {
        const auto name = entry.filename().native();
        if (name == "Collection" || name == "Condition" || name == "CatalogArtwork" || name == "Scans") {
            continue;
        }
        // A real "Cards" folder is emptied entry by entry and stays, because user entries live
        // beside catalog ones. A link of that name falls through and is removed as a link.
        if (name == "Cards" && isFolder(entry)) {
            for (const auto& card : visibleEntries(entry)) {
                if (!card.filename().native().starts_with(imageCacheManagerCleanupUserCardPrefix)) {
                    removeWhole(card);
                }
            }
            continue;
        }
        // A link is removed itself, never what it points to.
        removeWhole(entry);
    }

    const auto photosAfter = PersonalAssetIntegrityProbe::countFiles(images / "Collection").count;
    const auto originalsAfter = PersonalAssetIntegrityProbe::countScanOriginals(images / "Scans").count;
    // Collapse is tested first because it would also satisfy the plain loss checks below. It needs
    // at least 10 files of either kind beforehand: originals going from 12 to 1 are a collapse,
    // while 8 photos going to 0 beside 3 originals are reported as a loss.
    if ((photosBefore >= 10 || originalsBefore >= 10) &&
        (collapsed(photosBefore, photosAfter) || collapsed(originalsBefore, originalsAfter))) {
        throw AppError::database("personal-asset-collapse");
    }
    if (photosAfter < photosBefore) {
        throw AppError::database("personal-asset-loss-collection-photo-files");
    }
    if (originalsAfter < originalsBefore) {
        throw AppError::database("personal-asset-loss-scan-original-files");
    }
    // Reached when the deletions succeeded and neither count fell; an exception above leaves the
    // memory tier as it was.
    std::lock_guard lock(m_mutex);
    emptyMemory();
}

// --- Scan folders ---

fs::path ImageCacheManager::scanFolder(const ScanID& scanID) const
{
    // Never "Images/Scans" itself, nor a folder deeper down.
    if (!StoragePath::isSafeFileName(scanID.rawValue())) {
        throw AppError::cache("Invalid scan identifier");
    }
    return StoragePath::resolveOrThrow(m_root, "Images/Scans/" + scanID.rawValue());
}

std::vector<ScanID> ImageCacheManager::scanDirectoryIDs()
{
    const auto scans = m_root / "Images/Scans";
    std::vector<ScanID> identifiers;
    // Without this a missing folder would make the iterator below throw, whereas having no scans
    // yet is an ordinary empty result.
    if (!pathExists(scans)) {
        return identifiers;
    }
    // Uses the throwing iterator, so a listing that breaks off reaches the caller as an error and
    // is not taken for the complete set of scans.
    for (fs::directory_iterator iterator(scans); iterator != fs::directory_iterator(); ++iterator) {
        std::error_code error;
        const auto status = iterator->symlink_status(error);
        if (!error && !isHidden(iterator->path()) && fs::is_directory(status)) {
            identifiers.emplace_back(iterator->path().filename().string());
        }
    }
    return identifiers;
}

// A best effort, unlike directoryByteCount: entries that cannot be read are passed over, and a
// walk that fails returns the totals so far. Hidden files are included.
ImageCacheManager::ScanWorkspaceAccounting ImageCacheManager::scanWorkspaceAccounting()
{
    ScanWorkspaceAccounting accounting;
    const auto scans = m_root / "Images/Scans";
    if (!isFolder(scans)) {
        return accounting;
    }
    std::error_code error;
    fs::recursive_directory_iterator entries(scans, error);
    for (; !error && entries != fs::recursive_directory_iterator(); entries.increment(error)) {
        struct stat status {};
        if (::lstat(entries->path().c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
            ++accounting.fileCount;
            accounting.byteCount += status.st_size;
        }
    }
    return accounting;
}

void ImageCacheManager::removeScanDirectory(const ScanID& scanID)
{
    const auto folder = scanFolder(scanID);
    if (pathExists(folder)) {
        removeWhole(folder);
    }
    // Runs even when the folder was already gone. The final slash matters: without it, removing
    // "scan1" would also forget the keys of "scan12".
    forgetKeys("Images/Scans/" + scanID.rawValue() + "/");
}

void ImageCacheManager::removeScanDirectoryIfEmptyOfRequiredFiles(const ScanID& scanID)
{
    const auto folder = scanFolder(scanID);
    // A missing folder or a link in its place is left alone.
    if (!isFolder(folder)) {
        return;
    }
    std::vector<fs::path> names;
    std::error_code error;
    fs::directory_iterator iterator(folder, error);
    for (; !error && iterator != fs::directory_iterator(); iterator.increment(error)) {
        const auto name = iterator->path().filename().native();
        // One required name directly in the folder is enough to keep it. Other files do not count,
        // so a folder holding just "notes.txt" is deleted with its contents.
        if (std::find(std::begin(requiredScanFileNames), std::end(requiredScanFileNames), name) !=
            std::end(requiredScanFileNames)) {
            return;
        }
    }
    removeWhole(folder);
}

std::int64_t ImageCacheManager::purgeScanCompressedMemory()
{
    std::lock_guard lock(m_mutex);
    // Keys are copied first because a removal reports back through noteEviction, and the tracked
    // set must not change while it is being iterated.
    std::vector<std::string> keys;
    for (const auto& key : m_trackedMemoryKeys) {
        if (key == "Images/Scans" || key.starts_with("Images/Scans/")) {
            keys.push_back(key);
        }
    }
    for (const auto& key : keys) {
        m_memory.remove(key);
    }
    // The number of keys, not of bytes.
    return static_cast<std::int64_t>(keys.size());
}

// --- Personal-data clean-up ---

PersonalDataFileCleanupResult ImageCacheManager::removePersonalDataFiles(const PersonalDataPurgeFilePlan& plan,
                                                                         const PersonalDataFileProtection& protection)
{
    PersonalDataFileCleanupResult result;
    // A path that fails or is refused is recorded in the result and does not stop the ones after
    // it.
    for (const auto& path : plan.plannedCleanupPaths()) {
        gather(deletePersonalPath(path, protection), result);
    }
    const auto counts = "personal_data_file_cleanup removed=" + std::to_string(result.removedCount) +
                        " failed=" + std::to_string(result.failures.size());
    // A refused path raises the log level even when no deletion failed. The message carries counts
    // and no paths.
    if (!result.failures.empty() || !result.ignoredProtected.empty()) {
        m_log.error(counts + " ignored_protected=" + std::to_string(result.ignoredProtected.size()));
    } else {
        m_log.info(counts);
    }
    return result;
}

// Earlier failures get no shortcut: their paths go through the same checks again, against the
// protection passed now. What still fails is in the new result and can be handed in again.
PersonalDataFileCleanupResult
ImageCacheManager::retryPersonalDataFileCleanup(const std::vector<PersonalDataPurgeFileCleanupFailure>& failures,
                                                const PersonalDataFileProtection& protection)
{
    PersonalDataFileCleanupResult result;
    for (const auto& previous : failures) {
        gather(deletePersonalPath(previous.relativePath, protection), result);
    }
    m_log.info("personal_data_file_cleanup_retry removed=" + std::to_string(result.removedCount) +
               " failed=" + std::to_string(result.failures.size()));
    return result;
}

void ImageCacheManager::gather(PersonalPathOutcome outcome, PersonalDataFileCleanupResult& result)
{
    switch (outcome.kind) {
    case PersonalPathOutcome::Kind::removed:
        result.removedCount += outcome.count;
        break;
    case PersonalPathOutcome::Kind::partlyRemoved:
        result.removedCount += outcome.count;
        for (auto& item : outcome.failures) {
            result.failures.push_back(std::move(item));
        }
        break;
    case PersonalPathOutcome::Kind::skipped:
        result.ignoredProtected.push_back(std::move(outcome.path));
        break;
    // A path that was already gone is neither a removal nor a failure, so repeating a purge does
    // not raise the counts.
    case PersonalPathOutcome::Kind::missing:
        break;
    }
}

ImageCacheManager::PersonalPathOutcome
ImageCacheManager::deletePersonalPath(const std::string& relativePath, const PersonalDataFileProtection& protection)
{
    using Kind = PersonalPathOutcome::Kind;
    // The order matters: the path is resolved against the root after both text checks have passed,
    // and a refusal by any of the three ends up as skipped.
    const auto url = isSafePersonalRelativePath(relativePath) && !isProtectedCatalogPath(relativePath, protection)
                         ? StoragePath::resolve(m_root, relativePath)
                         : std::nullopt;
    if (!url) {
        return {Kind::skipped, 0, {}, relativePath};
    }
    if (!pathExists(*url)) {
        return {Kind::missing, 0, {}, {}};
    }
    // Taken before deleting, since afterwards there is nothing left to count.
    const auto count = regularFileCount(*url);
    std::error_code error;
    fs::remove_all(*url, error);
    if (!error) {
        std::lock_guard lock(m_mutex);
        // The path may be a folder with many keys below it, so the whole tier is emptied rather
        // than searched.
        emptyMemory();
        // At least 1, so that deleting an empty folder still shows up as a removal.
        return {Kind::removed, std::max<std::int64_t>(count, 1), {}, {}};
    }
    // One stubborn entry can fail the whole deletion, so what is left is tried file by file to
    // find out which paths are the cause.
    auto [removed, failures] = deleteContentsIndividually(*url, relativePath, protection);
    if (!failures.empty()) {
        return {Kind::partlyRemoved, removed, std::move(failures), {}};
    }
    std::error_code ignored;
    fs::remove_all(*url, ignored);
    std::lock_guard lock(m_mutex);
    emptyMemory();
    // The second pass sees just what the first left behind. With 5 files, 3 deleted before the
    // error and 2 after it, removed is 2 and count is 5, so 5 is reported.
    return {Kind::removed, std::max(removed, count), {}, {}};
}

std::pair<std::int64_t, std::vector<PersonalDataPurgeFileCleanupFailure>>
ImageCacheManager::deleteContentsIndividually(const fs::path& url, const std::string& relativeRoot,
                                              const PersonalDataFileProtection& protection)
{
    // The attempt before this one may have deleted the path despite its error; no failures are
    // returned, and the caller falls back on its own count.
    if (!pathExists(url)) {
        return {0, {}};
    }
    std::error_code error;
    if (!isFolder(url)) {
        if (fs::remove(url, error)) {
            forget(relativeRoot);
            return {1, {}};
        }
        return {0, {failure(relativeRoot, error.message())}};
    }
    fs::recursive_directory_iterator entries(url, error);
    if (error) {
        // When the folder cannot be opened no file can be named, so a single failure stands for
        // the whole folder and a retry starts from there.
        return {0, {failure(relativeRoot, AppError::cache("enumerator").errorDescription())}};
    }
    // Collected before the first deletion, so the walk does not run over folders that are changing
    // under it.
    std::vector<fs::path> files;
    for (; !error && entries != fs::recursive_directory_iterator(); entries.increment(error)) {
        if (isHidden(entries->path())) {
            // Skipping the entry alone would still let the walk go down into a hidden folder and
            // list its files.
            entries.disable_recursion_pending();
            continue;
        }
        std::error_code statusError;
        if (fs::is_regular_file(entries->symlink_status(statusError))) {
            files.push_back(entries->path());
        }
    }
    std::int64_t removed = 0;
    std::vector<PersonalDataPurgeFileCleanupFailure> failures;
    for (const auto& file : files) {
        // Both the identifier prefixes and the memory keys are written relative to the root, so
        // the absolute path would match neither.
        const auto relative = relativeToRoot(file);
        const auto card = identifier(relative, "Images/Cards/");
        const auto set = identifier(relative, "Images/Sets/");
        const auto series = identifier(relative, "Images/Series/");
        if ((card &&
             (!card->starts_with(imageCacheManagerCleanupUserCardPrefix) || protection.cardIDs.contains(*card))) ||
            (set && protection.setIDs.contains(*set)) || (series && protection.seriesIDs.contains(*series))) {
            continue;
        }
        std::error_code removeError;
        // The error belongs to this one file, so the loop carries on and bytes are forgotten just
        // for files that are really gone.
        if (fs::remove(file, removeError)) {
            forget(relative);
            ++removed;
        } else {
            failures.push_back(failure(relative, removeError.message()));
        }
    }
    return {removed, std::move(failures)};
}

} // namespace tessavane
