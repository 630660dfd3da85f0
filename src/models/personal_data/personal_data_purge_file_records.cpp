/*
 * Turns a purge plan into the relative paths to remove, and a relative path back into the category
 * it belongs to. The two directions repeat the same folder names, so a folder changed in one must
 * change in the other, or its paths come back as unknown. As they stand, each path the plan yields
 * maps to a category other than unknown. A table links the categories to their stored text.
 */
#include "models/personal_data/personal_data_purge_file_records.h"

#include "foundation/json/enum_names.h"

namespace tessavane {

namespace {

// These strings are the stored form, so changing one stops values already saved under it from
// being read. "unknown" has a row of its own: that text gives the unknown category, not an empty
// optional.
constexpr EnumName<PersonalDataPurgeFileCategory> categoryTable[] = {
    {PersonalDataPurgeFileCategory::collectionPhotos, "collectionPhotos"},
    {PersonalDataPurgeFileCategory::scanImages, "scanImages"},
    {PersonalDataPurgeFileCategory::conditionImages, "conditionImages"},
    {PersonalDataPurgeFileCategory::userCardArtwork, "userCardArtwork"},
    {PersonalDataPurgeFileCategory::userSetArtwork, "userSetArtwork"},
    {PersonalDataPurgeFileCategory::userSeriesArtwork, "userSeriesArtwork"},
    {PersonalDataPurgeFileCategory::unknown, "unknown"},
};
constexpr EnumNames personalDataPurgeFileRecordsCategoryNames(EnumDecoding{"personal data purge file category"},
                                                              categoryTable);

// The slash test keeps a sibling with a longer name out: "Images/CollectionOld" is not below
// "Images/Collection", but "Images/Collection/a.jpg" is. The size comparison comes first so that
// the index after the folder name is in range.
bool isFolderOrBelow(std::string_view path, std::string_view folder)
{
    return path == folder ||
           (path.size() > folder.size() && path.substr(0, folder.size()) == folder && path[folder.size()] == '/');
}

} // namespace

// Whole folders come first, then one folder for each identifier. With removeScanImages set and the
// card "c1", the result is "Images/Scans", "Images/Cards/c1". Identifiers are neither sorted nor
// made unique, and an empty plan gives an empty list.
std::vector<std::string> PersonalDataPurgeFilePlan::plannedCleanupPaths() const
{
    std::vector<std::string> paths;
    if (removeCollectionPhotos) {
        paths.emplace_back("Images/Collection");
    }
    if (removeScanImages) {
        paths.emplace_back("Images/Scans");
    }
    if (removeConditionImages) {
        paths.emplace_back("Images/Condition");
    }
    for (const auto& identifier : userCardIDs) {
        paths.push_back("Images/Cards/" + identifier);
    }
    for (const auto& identifier : userSetIDs) {
        paths.push_back("Images/Sets/" + identifier);
    }
    for (const auto& identifier : userSeriesIDs) {
        paths.push_back("Images/Series/" + identifier);
    }
    return paths;
}

std::string_view toString(PersonalDataPurgeFileCategory category)
{
    return personalDataPurgeFileRecordsCategoryNames.toString(category);
}

std::optional<PersonalDataPurgeFileCategory> personalDataPurgeFileCategoryFromString(std::string_view text)
{
    return personalDataPurgeFileRecordsCategoryNames.fromString(text);
}

PersonalDataPurgeFileCategory personalDataPurgeFileCategory(std::string_view relativePath)
{
    if (isFolderOrBelow(relativePath, "Images/Collection")) {
        return PersonalDataPurgeFileCategory::collectionPhotos;
    }
    if (isFolderOrBelow(relativePath, "Images/Scans")) {
        return PersonalDataPurgeFileCategory::scanImages;
    }
    if (isFolderOrBelow(relativePath, "Images/Condition")) {
        return PersonalDataPurgeFileCategory::conditionImages;
    }
    // From here on only paths below the folder count. A plan removes the three folders above
    // whole, but under these three just the entries it names, so the parent folder itself is no
    // personal item.
    if (relativePath.starts_with("Images/Cards/")) {
        return PersonalDataPurgeFileCategory::userCardArtwork;
    }
    if (relativePath.starts_with("Images/Sets/")) {
        return PersonalDataPurgeFileCategory::userSetArtwork;
    }
    if (relativePath.starts_with("Images/Series/")) {
        return PersonalDataPurgeFileCategory::userSeriesArtwork;
    }
    return PersonalDataPurgeFileCategory::unknown;
}

} // namespace tessavane
