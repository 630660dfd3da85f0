/*
 * Checks that image rows in the catalog database stay in step with the picture files on disk. The
 * tests put files under the fixture's root, call the service, and read the rows back through a
 * separate ArtworkStore on the same database, so they judge the stored state as well as the
 * returned result. Registration goes from file to row for one path; reconciling goes both ways,
 * taking up files that have no recorded path and clearing paths whose file is gone or damaged. The
 * order of writing, registering and deleting files matters, because it decides whether a row
 * already holds a path when the service looks.
 */
#include "data/stores/artwork/artwork_store.h"
#include "services/images/local_catalog_artwork_service.h"
#include "services/recognition/visual/visual_catalog_fixture.h"
#include "support/captured_log.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using ArtworkStatus = ArtworkValidationResult::Status;

class LocalCatalogArtworkServiceTest : public ::testing::Test {
protected:
    void SetUp() override { fixture.addCard("card.a", "Alpha"); }

    // Builds the row's ID from the kind, such as card.a.image.cardLarge, so it answers for card.a
    // alone. The tests dereference the result unchecked: they count on the row existing once the
    // card is added, with no path until a file is registered.
    std::optional<CardImageRecord> row(ImageKind kind)
    {
        return ArtworkStore(fixture.database()).imageRecord(ImageID("card.a.image." + std::string(toString(kind))));
    }

    // Must stay declared before the service, whose initialiser asks the fixture for its database
    // and root; members are built in the order of declaration.
    testing::VisualCatalogFixture fixture;
    LocalCatalogArtworkService service{fixture.database(), fixture.root()};
    const std::string largePath = "Images/Cards/card.a/large.webp";
};

TEST_F(LocalCatalogArtworkServiceTest, MissingEmptyAndUndecodableFilesAreRefusedWithoutTouchingTheRow)
{
    EXPECT_EQ(service.registerArtwork(largePath, CardID("card.a"), ImageKind::cardLarge).status,
              ArtworkStatus::missing);
    // An empty file exists, so the answer changes from missing to corrupt.
    fixture.writeFile(largePath, {});
    EXPECT_EQ(service.registerArtwork(largePath, CardID("card.a"), ImageKind::cardLarge).status,
              ArtworkStatus::corrupt);
    fixture.writeFile(largePath, {'n', 'o', 'p', 'e'});
    EXPECT_EQ(service.validate(largePath), (ArtworkValidationResult{ArtworkStatus::corrupt, {}, {}, {}}));
    // A path that climbs out of the root gets the same answer as an absent file.
    EXPECT_EQ(service.validate("../outside.png").status, ArtworkStatus::missing);
    EXPECT_FALSE(row(ImageKind::cardLarge)->localRelativePath);
}

TEST_F(LocalCatalogArtworkServiceTest, ValidFileIsRecordedOnceAndAChangedFileAgain)
{
    ::tessavane::testing::CapturedLog log;
    fixture.writeFile(largePath, testing::VisualCatalogFixture::artworkPNG(1, 60, 84));
    const auto first = service.registerArtwork(largePath, CardID("card.a"), ImageKind::cardLarge);
    ASSERT_EQ(first.status, ArtworkStatus::valid);
    // A SHA-256 digest has 32 bytes, written here as two hex digits per byte.
    ASSERT_EQ(first.checksum->size(), 64U);
    EXPECT_EQ(first.width, 60);
    EXPECT_EQ(first.height, 84);
    const auto recorded = row(ImageKind::cardLarge);
    EXPECT_EQ(recorded->localRelativePath, largePath);
    EXPECT_EQ(recorded->checksumSHA256, first.checksum);
    EXPECT_EQ(recorded->width, 60);

    // With the file unchanged, a second registration must return an equal result, checksum and
    // size included.
    EXPECT_EQ(service.registerArtwork(largePath, CardID("card.a"), ImageKind::cardLarge), first);
    // Both the content and the size change, so a stale checksum or a stale height in the row would
    // show.
    fixture.writeFile(largePath, testing::VisualCatalogFixture::artworkPNG(2, 30, 42));
    const auto changed = service.registerArtwork(largePath, CardID("card.a"), ImageKind::cardLarge);
    EXPECT_NE(changed.checksum, first.checksum);
    EXPECT_EQ(row(ImageKind::cardLarge)->checksumSHA256, changed.checksum);
    EXPECT_EQ(row(ImageKind::cardLarge)->height, 42);
    // A registration reports only through its result.
    EXPECT_TRUE(log.messages().empty());
}

TEST_F(LocalCatalogArtworkServiceTest, ReconcileRegistersRecognisedFilesAndClearsRowsWhoseFileWentBad)
{
    ::tessavane::testing::CapturedLog log;
    fixture.addCard("card.b", "Beta");
    fixture.addCard("card.c", "Gamma");
    fixture.addCard("card.d", "Delta");
    fixture.writeFile(largePath, testing::VisualCatalogFixture::artworkPNG(1, 60, 84));
    fixture.storeArtwork("card.b", ImageKind::cardLarge, testing::VisualCatalogFixture::artworkPNG(2, 60, 84));
    fixture.storeArtwork("card.c", ImageKind::cardLarge, testing::VisualCatalogFixture::artworkPNG(3, 60, 84));
    // Overwrites the file after its row was recorded, which leaves a path in the row that leads to
    // undecodable bytes.
    fixture.writeFile("Images/Cards/card.c/large.webp", {'b', 'a', 'd'});
    fixture.storeArtwork("card.d", ImageKind::cardSmall, testing::VisualCatalogFixture::artworkPNG(4, 30, 42));
    std::filesystem::remove(fixture.root() / "Images/Cards/card.d/small.webp");
    fixture.writeFile("Images/Cards/card.gone/large.webp", testing::VisualCatalogFixture::artworkPNG(5, 60, 84));
    fixture.writeFile("Images/Cards/card.a/.hidden", {'x'});
    fixture.writeFile("Images/Cards/other/large.webp", testing::VisualCatalogFixture::artworkPNG(6, 60, 84));
    fixture.writeFile("Images/Cards/loose.webp", {'x'});

    // card.a registered now; card.b already recorded; card.c damaged; card.d's file gone; card.gone not in the catalog.
    EXPECT_EQ(
        service.reconcile(),
        (ArtworkReconciliationResult{
            .scanned = 5, .matched = 1, .registered = 1, .skipped = 3, .corrupt = 1, .missing = 1, .cleared = 2}));
    // The two rows cleared are those of card.c, whose file is damaged, and card.d, whose file is
    // gone; the row of card.a has gained its path.
    EXPECT_EQ(row(ImageKind::cardLarge)->localRelativePath, largePath);
    EXPECT_FALSE(ArtworkStore(fixture.database()).imageRecord(ImageID("card.c.image.cardLarge"))->localRelativePath);
    EXPECT_FALSE(ArtworkStore(fixture.database()).imageRecord(ImageID("card.d.image.cardSmall"))->localRelativePath);
    EXPECT_EQ(log.messages(),
              std::vector<std::string>{"artwork_reconcile scanned=5 matched=1 registered=1 corrupt=1 missing=1"});

    ::tessavane::testing::CapturedLog again;
    // The first run already cleared card.d's path, so nothing is missing now. The damaged file of
    // card.c still lies on disk and is counted as corrupt again.
    EXPECT_EQ(service.reconcile().registered, 2);
    EXPECT_EQ(again.messages(),
              std::vector<std::string>{"artwork_reconcile scanned=5 matched=0 registered=2 corrupt=1 missing=0"});
}

TEST_F(LocalCatalogArtworkServiceTest, ReconcileVisitsEveryRowWhenEarlierPagesAreCleared)
{
    // More rows than two pages of the sweep, every file gone.
    for (int index = 0; index < 300; ++index) {
        // Starting at 1000 gives every number four digits, card.p1000 to card.p1299, so text order
        // and number order agree.
        const auto id = "card.p" + std::to_string(1000 + index);
        fixture.addCard(id, id);
        fixture.storeArtwork(id, ImageKind::cardSmall, testing::VisualCatalogFixture::artworkPNG(1, 8, 8));
    }
    std::filesystem::remove_all(fixture.root() / "Images/Cards");
    const auto result = service.reconcile();
    // Clearing a row takes it out of the set of rows that have a path. A sweep that paged by
    // offset over that set would step past rows that had moved forward, and the count would fall
    // short of 300.
    EXPECT_EQ(result.missing, 300);
    EXPECT_EQ(ArtworkStore(fixture.database()).countRegisteredArtworkRecords(), 0);
}

TEST_F(LocalCatalogArtworkServiceTest, LocalArtworkIsRegisteredForEachSizeOnDiskAndCounted)
{
    fixture.addCard("card.b", "Beta");
    fixture.writeFile("Images/Cards/card.a/small.webp", testing::VisualCatalogFixture::artworkPNG(3, 40, 56));
    // Only the small file exists for card.a, and card.b has none, so one row gains a path and the
    // second call changes nothing.
    service.registerLocalArtworkIfPresent(CardID("card.a"));
    service.registerLocalArtworkIfPresent(CardID("card.b"));
    EXPECT_FALSE(row(ImageKind::cardLarge)->localRelativePath);
    EXPECT_EQ(row(ImageKind::cardSmall)->localRelativePath, "Images/Cards/card.a/small.webp");

    // Deleted after registration: the status still counts the row as registered, and reports the
    // lost file separately as a missing referenced file. The one missing artwork is card.b, which
    // never had a picture.
    std::filesystem::remove(fixture.root() / "Images/Cards/card.a/small.webp");
    const auto status = service.status("hue-gradient-grid", 1);
    EXPECT_EQ(status, (ArtworkIndexStatus{.catalogCards = 2,
                                          .artworkRegistered = 1,
                                          .artworkRecords = 1,
                                          .featurePrints = 0,
                                          .pendingFeatures = 1,
                                          .staleFeatures = 0,
                                          .missingArtwork = 1,
                                          .missingReferencedFiles = 1}));
}

} // namespace
} // namespace tessavane
