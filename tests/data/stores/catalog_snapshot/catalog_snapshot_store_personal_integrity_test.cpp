/*
 * Checks the two integrity counts that CatalogSnapshotStore takes of a user's data: one walks the
 * image folders on disk, the other reads personal rows from the database. Both run on a fresh
 * CatalogFixture.
 */
#include "data/stores/catalog_snapshot/catalog_snapshot_store.h"
#include "data/support/catalog_fixture.h"
#include "models/personal_data/personal_data_integrity_snapshot.h"

#include <gtest/gtest.h>

namespace tessavane::testing {
namespace {

TEST(PersonalAssetIntegritySnapshotTest, CountsVisibleRegularFilesAndScanOriginalsOnly)
{
    CatalogFixture fixture;
    const auto images = fixture.folder() / "Images";
    // Two collection photos and two scan originals should count. The dot file, the file inside a
    // dot folder, the capitalised Original.jpg and normalized.jpg are there to be skipped.
    for (const char* file : {"Collection/item-1/front.jpg", "Collection/item-2/front.jpg", "Collection/.hidden.jpg",
                             "Collection/.cache/front.jpg", "Scans/a/original.jpg", "Scans/b/deep/original.jpg",
                             "Scans/c/Original.jpg", "Scans/c/normalized.jpg", "Scans/.original.jpg"}) {
        std::filesystem::create_directories((images / file).parent_path());
        writeFile(images / file, "1234");
    }
    const auto snapshot =
        CatalogSnapshotStore(fixture.database()).capturePersonalAssetIntegritySnapshot(fixture.folder());
    EXPECT_EQ(snapshot.collectionPhotoFiles, 2);
    EXPECT_EQ(snapshot.scanOriginalFiles, 2);
    // Four counted files of four bytes each give 16, so skipped files add no bytes either.
    EXPECT_EQ(snapshot.fileBytes, 16);

    // A missing Scans folder must yield 0 rather than an error.
    std::filesystem::remove_all(images / "Scans");
    EXPECT_EQ(CatalogSnapshotStore(fixture.database())
                  .capturePersonalAssetIntegritySnapshot(fixture.folder())
                  .scanOriginalFiles,
              0);
}

TEST(PersonalDataIntegritySnapshotTest, CountsTheFixturesPersonalRows)
{
    CatalogFixture fixture;
    const auto snapshot = CatalogSnapshotStore(fixture.database()).capturePersonalDataIntegritySnapshot();
    // This is the sum of the quantities, not the number of rows, so a row with quantity 3 adds 3.
    EXPECT_EQ(snapshot.collectionQuantity, fixture.database().scalarInt("SELECT SUM(quantity) FROM collection_items;"));
    EXPECT_EQ(snapshot.wishlistItems, 1);
    EXPECT_EQ(snapshot.userCreatedCards, CatalogFixture::userCardCount);
}

} // namespace
} // namespace tessavane::testing
