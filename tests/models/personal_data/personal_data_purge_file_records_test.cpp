/*
 * Pins down how a purge sorts stored files by relative path, how category names are read and
 * written, and which paths a plan will clean up. Paths are built and matched as plain text; no
 * file is touched.
 */
#include "models/personal_data/personal_data_purge_file_records.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(PersonalDataPurgeFileRecordsTest, CategoryOfRelativePaths)
{
    using Category = PersonalDataPurgeFileCategory;
    // Matching goes by whole path components and exact letter case, so CollectionX is not
    // Collection and images is not Images. The collection and condition folders count by
    // themselves, but Images/Cards needs a card's folder below it. Sets has to follow Images
    // directly, which keeps the catalog's own artwork out of the user's categories.
    const std::pair<std::string, Category> cases[] = {
        {"Images/Collection", Category::collectionPhotos},
        {"Images/Collection/a.jpg", Category::collectionPhotos},
        {"Images/CollectionX/a.jpg", Category::unknown},
        {"Images/Scans/s1/original.jpg", Category::scanImages},
        {"images/scans/s1/original.jpg", Category::unknown},
        {"Images/Condition", Category::conditionImages},
        {"Images/Cards/card.tcgdex.sv1-1/large.webp", Category::userCardArtwork},
        {"Images/Cards", Category::unknown},
        {"Images/Sets/S1", Category::userSetArtwork},
        {"Images/Series/swsh/logo.png", Category::userSeriesArtwork},
        {"Images/CatalogArtwork/Sets/x/logo.png", Category::unknown},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(personalDataPurgeFileCategory(path), expected) << path;
    }
}

TEST(PersonalDataPurgeFileRecordsTest, CategoryNamesRoundTripAndRefuseOthers)
{
    // unknown has a name of its own that reads back, whereas a text that names no category gives
    // no value. Callers can tell the two apart.
    for (const auto category :
         {PersonalDataPurgeFileCategory::collectionPhotos, PersonalDataPurgeFileCategory::userSeriesArtwork,
          PersonalDataPurgeFileCategory::unknown}) {
        EXPECT_EQ(personalDataPurgeFileCategoryFromString(toString(category)), category);
    }
    EXPECT_EQ(toString(PersonalDataPurgeFileCategory::userSetArtwork), "userSetArtwork");
    EXPECT_FALSE(personalDataPurgeFileCategoryFromString("ScanImages"));
}

TEST(PersonalDataPurgeFileRecordsTest, PlannedCleanupPathsKeepTheRemovalOrder)
{
    PersonalDataPurgeFilePlan plan;
    EXPECT_TRUE(plan.plannedCleanupPaths().empty());

    // Only what is chosen appears: one flag and one set id give two paths, with the id used
    // unchanged as the folder name.
    plan.removeScanImages = true;
    plan.userSetIDs = {"S1"};
    EXPECT_EQ(plan.plannedCleanupPaths(), (std::vector<std::string>{"Images/Scans", "Images/Sets/S1"}));

    // Values are given by position, three flags and then the id lists for cards, sets and series.
    // Swapped lists would put an id under the wrong folder below. The expected order is fixed by
    // the plan, whole folders first, and ids keep the order in which they were listed.
    plan = {true, true, true, {"card.user.a", "card.user.b"}, {"set.user.s"}, {"series.user.r"}};
    EXPECT_EQ(plan.plannedCleanupPaths(),
              (std::vector<std::string>{"Images/Collection", "Images/Scans", "Images/Condition",
                                        "Images/Cards/card.user.a", "Images/Cards/card.user.b",
                                        "Images/Sets/set.user.s", "Images/Series/series.user.r"}));
}

} // namespace
} // namespace tessavane
