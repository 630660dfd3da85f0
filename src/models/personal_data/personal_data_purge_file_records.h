#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// Which personal image folders a purge removes, and the folders of the user-created catalog entries it names.
struct PersonalDataPurgeFilePlan {
    bool removeCollectionPhotos = false;
    bool removeScanImages = false;
    bool removeConditionImages = false;
    // In the order the database returned them.
    std::vector<std::string> userCardIDs;
    std::vector<std::string> userSetIDs;
    std::vector<std::string> userSeriesIDs;

    // The relative paths the clean-up removes, in the order it removes them.
    std::vector<std::string> plannedCleanupPaths() const;

    friend bool operator==(const PersonalDataPurgeFilePlan&, const PersonalDataPurgeFilePlan&) = default;
};

// The identifiers of every card, set and series still in the database, whose artwork folders must survive.
struct PersonalDataFileProtection {
    std::set<std::string> cardIDs;
    std::set<std::string> setIDs;
    std::set<std::string> seriesIDs;

    // Nothing listed: used when the protection cannot be read.
    static PersonalDataFileProtection none() { return {}; }
};

// What kind of personal file a relative path names; stored as the case name.
enum class PersonalDataPurgeFileCategory {
    collectionPhotos,
    scanImages,
    conditionImages,
    userCardArtwork,
    userSetArtwork,
    userSeriesArtwork,
    unknown,
};

std::string_view toString(PersonalDataPurgeFileCategory category);
// Exact, case-sensitive case names; anything else gives none.
std::optional<PersonalDataPurgeFileCategory> personalDataPurgeFileCategoryFromString(std::string_view text);
// Exact, case-sensitive prefixes; the bare "Images/Cards", "Images/Sets" and "Images/Series" are unknown.
PersonalDataPurgeFileCategory personalDataPurgeFileCategory(std::string_view relativePath);

// One personal file or folder that could not be removed; identified in lists by its relative path.
struct PersonalDataPurgeFileCleanupFailure {
    PersonalDataPurgeFileCategory category = PersonalDataPurgeFileCategory::unknown;
    std::string relativePath;
    // The last component of the path.
    std::string displayName;
    // The description of the file-system error.
    std::string systemError;

    friend bool operator==(const PersonalDataPurgeFileCleanupFailure&,
                           const PersonalDataPurgeFileCleanupFailure&) = default;
};

// What the image files' clean-up removed, failed to remove and refused to touch.
struct PersonalDataFileCleanupResult {
    std::int64_t removedCount = 0;
    std::vector<PersonalDataPurgeFileCleanupFailure> failures;
    // Relative paths skipped as unsafe or protected.
    std::vector<std::string> ignoredProtected;

    friend bool operator==(const PersonalDataFileCleanupResult&, const PersonalDataFileCleanupResult&) = default;
};

} // namespace tessavane
