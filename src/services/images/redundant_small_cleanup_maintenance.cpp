/*
 * Keeps two small number files and an in-memory count per storage root to tell whether a clean-up
 * has to run again. Eligible events raise the epoch file and delete the completion marker. A
 * number taken from epoch() before a walk and handed to markCompleteIfCurrent afterwards is
 * recorded only if it still equals the epoch and nothing is being published. The public reads and
 * writes of single markers take no lock themselves, while the operations built on them do, and the
 * mutex is not recursive.
 */
#include "services/images/redundant_small_cleanup_maintenance.h"

#include "foundation/files/atomic_file.h"
#include "foundation/files/file_contents.h"

#include <charconv>
#include <limits>
#include <mutex>
#include <string>
#include <system_error>

namespace tessavane {
namespace {

std::string_view trimmedToken(std::string_view text)
{
    constexpr std::string_view blanks = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    // For "\t 42\n" the first kept character is at 2 and the last at 3, so 3 - 2 + 1 = 2
    // characters remain.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

void deleteCompletionMarker(const std::filesystem::path& storageRoot)
{
    // With the error code a missing marker or a failed removal does not throw, so callers need no
    // handling of their own.
    std::error_code ignored;
    std::filesystem::remove(storageRoot / RedundantSmallCleanupMaintenance::completionPath, ignored);
}

// A counter at its largest stays there rather than wrap to a value the completion marker may already hold.
std::int64_t raised(std::int64_t value)
{
    return value == std::numeric_limits<std::int64_t>::max() ? value : value + 1;
}

} // namespace

MaintenanceLockRegistry& RedundantSmallCleanupMaintenance::locks()
{
    // One registry serves the whole process, so all calls for a root meet at the same mutex and
    // count; other processes are not held back by it.
    static MaintenanceLockRegistry registry;
    return registry;
}

std::optional<std::int64_t> RedundantSmallCleanupMaintenance::readToken(const std::filesystem::path& storageRoot,
                                                                        std::string_view relativePath)
{
    std::string text;
    try {
        const auto contents = readFileContents(storageRoot / relativePath);
        if (!contents) {
            return std::nullopt;
        }
        text = *contents;
    } catch (...) {
        return std::nullopt;
    }
    auto token = trimmedToken(text);
    // std::from_chars takes a minus but no plus, so one plus is removed by hand. A second sign is
    // refused, or "+-5" would pass as -5.
    if (token.starts_with('+')) {
        token.remove_prefix(1);
        if (token.starts_with('-') || token.starts_with('+')) {
            return std::nullopt;
        }
    }
    std::int64_t value = 0;
    const auto* end = token.data() + token.size();
    const auto [stop, error] = std::from_chars(token.data(), end, value);
    // The number must fill the whole token: "12x" stops at the x and gives none, as does a value
    // too large for 64 bits.
    if (token.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

void RedundantSmallCleanupMaintenance::writeToken(std::int64_t value, const std::filesystem::path& storageRoot,
                                                  std::string_view relativePath)
{
    const auto file = storageRoot / relativePath;
    // The marker folder may not exist yet under a new root. Failures here reach the caller, and
    // each caller decides whether they matter.
    std::filesystem::create_directories(file.parent_path());
    AtomicFile::replace(file, std::to_string(value));
}

void RedundantSmallCleanupMaintenance::beginEligiblePublication(const std::filesystem::path& storageRoot)
{
    const auto root = locks().lock(storageRoot);
    std::lock_guard guard(root->mutex);
    // The old count is kept so that a failed epoch write can restore it. A begin that throws must
    // therefore not be paired with an end, while one that returns needs exactly one.
    const auto before = root->activePublications;
    root->activePublications = raised(before);
    try {
        // A missing or unreadable epoch counts as 0, so the first event writes 1.
        writeToken(raised(readToken(storageRoot, epochPath).value_or(0)), storageRoot, epochPath);
    } catch (...) {
        root->activePublications = before;
        throw;
    }
    deleteCompletionMarker(storageRoot);
}

void RedundantSmallCleanupMaintenance::endEligiblePublication(const std::filesystem::path& storageRoot)
{
    const auto root = locks().lock(storageRoot);
    std::lock_guard guard(root->mutex);
    // An end without a matching begin leaves the count at 0 instead of -1, which would block
    // isSatisfied and markCompleteIfCurrent.
    root->activePublications = std::max<std::int64_t>(root->activePublications - 1, 0);
}

void RedundantSmallCleanupMaintenance::noteEligibleArtwork(const std::filesystem::path& storageRoot)
{
    const auto root = locks().lock(storageRoot);
    std::lock_guard guard(root->mutex);
    try {
        writeToken(raised(readToken(storageRoot, epochPath).value_or(0)), storageRoot, epochPath);
    } catch (...) {
        // The completion marker still goes, so the clean-up runs again anyway.
    }
    deleteCompletionMarker(storageRoot);
}

std::int64_t RedundantSmallCleanupMaintenance::epoch(const std::filesystem::path& storageRoot)
{
    const auto root = locks().lock(storageRoot);
    std::lock_guard guard(root->mutex);
    return readToken(storageRoot, epochPath).value_or(0);
}

bool RedundantSmallCleanupMaintenance::isSatisfied(const std::filesystem::path& storageRoot)
{
    const auto root = locks().lock(storageRoot);
    std::lock_guard guard(root->mutex);
    if (root->activePublications != 0) {
        return false;
    }
    const auto completion = readToken(storageRoot, completionPath);
    // Without a completion marker the answer is false, even when the epoch is missing too. A
    // marker of 4 beside an epoch of 5 is also unsatisfied.
    return completion && *completion == readToken(storageRoot, epochPath).value_or(0);
}

bool RedundantSmallCleanupMaintenance::markCompleteIfCurrent(const std::filesystem::path& storageRoot,
                                                             std::int64_t epoch)
{
    const auto root = locks().lock(storageRoot);
    std::lock_guard guard(root->mutex);
    // The count alone would miss a publication that began and ended during the walk. If the walk
    // started at 7 and the file now says 8, nothing is recorded.
    if (root->activePublications != 0 || readToken(storageRoot, epochPath).value_or(0) != epoch) {
        return false;
    }
    try {
        writeToken(epoch, storageRoot, completionPath);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace tessavane
