/*
 * Names, finds, dates and removes the database copies that a restore leaves behind. Both removal
 * functions list the folder through inFolder, so a file whose name fails isSafetyCopyName is out
 * of their reach. Age means the file's write time: markMade sets it, inFolder sorts by it, and
 * keepNewest deletes in that order.
 */
#include "services/portability/restore_safety_copies.h"

#include "foundation/ids/uuid.h"
#include "foundation/logging/app_logger.h"

#include <algorithm>
#include <chrono>

namespace tessavane::RestoreSafetyCopies {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view safetyPrefix = "catalog.safety-";
constexpr std::string_view safetySuffix = ".sqlite";
constexpr std::size_t uuidLength = 36;

} // namespace

std::string newName()
{
    return std::string(safetyPrefix) + UUID::random().uuidString() + std::string(safetySuffix);
}

bool isSafetyCopyName(std::string_view name)
{
    // The length is checked first so that the substr below covers exactly what lies between prefix
    // and suffix: 15 + 36 + 7 = 58 characters.
    if (name.size() != safetyPrefix.size() + uuidLength + safetySuffix.size() || !name.starts_with(safetyPrefix) ||
        !name.ends_with(safetySuffix)) {
        return false;
    }
    const auto uuid = name.substr(safetyPrefix.size(), uuidLength);
    return UUID::fromString(uuid).has_value() &&
           std::none_of(uuid.begin(), uuid.end(), [](char c) { return c >= 'a' && c <= 'f'; });
}

std::vector<fs::path> inFolder(const fs::path& folder)
{
    std::vector<std::pair<fs::file_time_type, fs::path>> found;
    std::error_code error;
    // A folder that cannot be opened gives an empty list; an error on a later step ends the walk
    // with the copies found so far.
    for (fs::directory_iterator entry(folder, error); !error && entry != fs::directory_iterator();
         entry.increment(error)) {
        std::error_code statusError;
        if (!isSafetyCopyName(entry->path().filename().string()) || !entry->is_regular_file(statusError)) {
            continue;
        }
        const auto made = fs::last_write_time(entry->path(), statusError);
        // A copy whose time cannot be read counts as the oldest, so it is among the first that
        // keepNewest drops.
        found.emplace_back(statusError ? fs::file_time_type::min() : made, entry->path());
    }
    // Pairs compare by time and then by path, so copies with equal times still have a fixed order.
    std::sort(found.begin(), found.end(), [](const auto& left, const auto& right) { return left > right; });
    std::vector<fs::path> copies;
    for (auto& [made, path] : found) {
        copies.push_back(std::move(path));
    }
    return copies;
}

void markMade(const fs::path& copy)
{
    std::error_code error;
    fs::last_write_time(copy, fs::file_time_type::clock::now(), error);
    if (error) {
        AppLogger(AppLogCategory::database).error("restore safety copy could not be dated: " + error.message());
    }
}

void keepNewest(const fs::path& folder, std::size_t kept)
{
    const auto copies = inFolder(folder);
    // With kept 2 and five copies, indexes 2 to 4 are removed; with kept 0 all of them are.
    for (std::size_t index = kept; index < copies.size(); ++index) {
        std::error_code error;
        fs::remove(copies[index], error);
        if (error) {
            AppLogger(AppLogCategory::database)
                .error("older restore safety copy could not be removed: " + error.message());
        }
    }
}

void removeSecondNamesOf(const fs::path& databasePath)
{
    for (const auto& copy : inFolder(databasePath.parent_path())) {
        std::error_code error;
        // This compares the files behind the paths, not the path texts; removing one of two names
        // leaves the data reachable under databasePath.
        if (fs::equivalent(copy, databasePath, error) && !error) {
            fs::remove(copy, error);
        }
        if (error) {
            AppLogger(AppLogCategory::database).error("restore safety copy could not be checked: " + error.message());
        }
    }
}

} // namespace tessavane::RestoreSafetyCopies
