/*
 * Checks the cleanups that delete a card's spare picture files once a better picture lies beside
 * them, and the bookkeeping that decides whether the small-thumbnail cleanup has to run.
 * Publishing an eligible thumbnail raises an epoch and removes the completion mark, both small
 * files under the root. A walk over the card folders deletes what is redundant, clears the
 * matching rows and writes the mark if nothing failed and no publication came in between. The gate
 * reads that mark to skip a walk or to run one again. An open publication is counted in memory per
 * folder, so each begin needs its end before a mark can be written.
 */
#include "data/stores/artwork/artwork_store.h"
#include "services/images/catalog_recognition_derivative_cleanup.h"
#include "services/images/catalog_redundant_small_thumbnail_cleanup.h"
#include "services/images/cleanup_gate.h"
#include "services/images/decoded_image_memory_cache.h"
#include "services/images/redundant_small_cleanup_maintenance.h"
#include "services/recognition/visual/visual_catalog_fixture.h"
#include "support/captured_log.h"
#include "support/test_environment.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace fs = std::filesystem;
using Maintenance = RedundantSmallCleanupMaintenance;
using testing::VisualCatalogFixture;

TEST(RedundantSmallCleanupMaintenanceTest, MarkersReadOneDecimalIntegerAndTrackTheEpoch)
{
    testing::TemporaryDirectory folder;
    const auto& root = folder.path();
    // Without any file the epoch reads as 0, but the cleanup does not count as done: that takes a
    // mark.
    EXPECT_EQ(Maintenance::epoch(root), 0);
    EXPECT_FALSE(Maintenance::isSatisfied(root));
    EXPECT_TRUE(Maintenance::markCompleteIfCurrent(root, 0));
    EXPECT_TRUE(Maintenance::isSatisfied(root));
    // The mark holds the epoch it was written for, which is how a later publication makes it out
    // of date.
    EXPECT_EQ(testing::readFile(root / Maintenance::completionPath), "0");

    // Space around the number and a single sign are accepted. Everything else, a second number
    // included, reads as 0, the same as no file.
    const struct {
        const char* text;
        std::int64_t epoch;
    } cases[] = {{" 7\n", 7}, {"+7", 7}, {"-3", -3}, {"seven", 0}, {"", 0}, {"7 7", 0}, {"++7", 0}};
    for (const auto& entry : cases) {
        testing::writeFile(root / Maintenance::epochPath, entry.text);
        EXPECT_EQ(Maintenance::epoch(root), entry.epoch) << '"' << entry.text << '"';
    }
    testing::writeFile(root / Maintenance::epochPath, "letters");
    // Unreadable text counts as 0, so the new epoch is 1. The old mark is removed at the start of
    // the publication, not at its end.
    Maintenance::beginEligiblePublication(root);
    EXPECT_EQ(testing::readFile(root / Maintenance::epochPath), "1");
    EXPECT_FALSE(fs::exists(root / Maintenance::completionPath));
    // The epoch matches, yet the mark is refused because a publication is still open.
    EXPECT_FALSE(Maintenance::markCompleteIfCurrent(root, 1));
    Maintenance::endEligiblePublication(root);
    // One end more than there were begins: the marking at epoch 1 below must still work, so the
    // surplus call may not upset the count.
    Maintenance::endEligiblePublication(root);
    // The epoch has moved on to 1, so a walk that began at 0 can no longer vouch for the folder.
    EXPECT_FALSE(Maintenance::markCompleteIfCurrent(root, 0));
    EXPECT_TRUE(Maintenance::markCompleteIfCurrent(root / "." / "", 1));
    EXPECT_TRUE(Maintenance::isSatisfied(root));
    // Raises the epoch from 1 to 2 and voids the mark in one call, with no begin and end around
    // it.
    Maintenance::noteEligibleArtwork(root);
    EXPECT_EQ(Maintenance::epoch(root), 2);
    EXPECT_FALSE(Maintenance::isSatisfied(root));
}

TEST(RedundantSmallCleanupMaintenanceTest, PathsNamingOneFolderShareOneLockAndCount)
{
    testing::TemporaryDirectory folder;
    const auto& root = folder.path();
    // The link lies beside the temporary folder and not in it, so the test removes it by hand at
    // the end. That removes the link, not the folder it names.
    fs::create_directory_symlink(root, root.parent_path() / (root.filename().string() + "-link"));
    const auto linked = root.parent_path() / (root.filename().string() + "-link");
    auto& locks = Maintenance::locks();
    EXPECT_EQ(locks.lock(root), locks.lock(root / "."));
    EXPECT_EQ(locks.lock(root), locks.lock(linked));
    // Begins through the link, asks through the plain path and ends through a third spelling. If
    // the count were kept by the text of the path, the mark would be granted too early.
    Maintenance::beginEligiblePublication(linked);
    EXPECT_FALSE(Maintenance::markCompleteIfCurrent(root, Maintenance::epoch(root)));
    Maintenance::endEligiblePublication(root / ".");
    EXPECT_TRUE(Maintenance::markCompleteIfCurrent(root, Maintenance::epoch(root)));
    fs::remove(linked);
}

TEST(CatalogRedundantSmallThumbnailCleanupTest, OnlyCatalogSmallThumbnailPathsAreEligible)
{
    const struct {
        const char* path;
        bool eligible;
    } cases[] = {{"Images/Cards/card.x/small.webp", true},     {"Images/Cards/card.user.x/small.webp", false},
                 {"Images/Cards/card.x/large.webp", false},    {"Images/Sets/card.x/small.webp", false},
                 {"Images/Cards/card.x/../small.webp", false}, {"Images/Cards/../card.x/small.webp", false}};
    // The file name alone is not enough: the folder must be a catalog card's under Images/Cards.
    // Cards made by the user are excluded, and so is a path with a step upwards in it.
    for (const auto& entry : cases) {
        EXPECT_EQ(CatalogRedundantSmallThumbnailCleanup::storesEligibleSmallThumbnail(entry.path), entry.eligible)
            << entry.path;
    }
}

class RedundantSmallThumbnailWalkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* id : {"card.both", "card.small", "card.broken"}) {
            fixture.addCard(id, id);
            fixture.storeArtwork(id, ImageKind::cardSmall, VisualCatalogFixture::artworkPNG(1, 30, 42));
        }
        fixture.storeArtwork("card.both", ImageKind::cardLarge, VisualCatalogFixture::artworkPNG(2, 60, 84));
        // Written straight to disk, so unlike the stored pictures it has no recorded path.
        fixture.writeFile("Images/Cards/card.broken/large.webp", {'b', 'a', 'd'});
        fixture.writeFile("Images/Cards/card.user.u/small.webp", VisualCatalogFixture::artworkPNG(3, 30, 42));
        fixture.writeFile("Images/Cards/card.user.u/large.webp", VisualCatalogFixture::artworkPNG(4, 60, 84));
        fixture.writeFile("Images/Cards/other/small.webp", VisualCatalogFixture::artworkPNG(5, 30, 42));
        fixture.writeFile("Images/Cards/loose.txt", {'x'});
    }

    RedundantSmallThumbnailCleanupReport walk(DecodedImageMemoryCache* decoded = nullptr)
    {
        return CatalogRedundantSmallThumbnailCleanup::removeRedundantThumbnails(*fixture.cache(), fixture.database(),
                                                                                decoded, {});
    }

    VisualCatalogFixture fixture;
};

TEST_F(RedundantSmallThumbnailWalkTest, DeletesOnlySmallThumbnailsBesideAValidLargePictureAndMarksComplete)
{
    testing::CapturedLog log;
    // Measured before the walk, since the file is gone afterwards.
    const auto smallSize =
        static_cast<std::int64_t>(fs::file_size(fixture.root() / "Images/Cards/card.both/small.webp"));
    // The walk deletes from card.both, keeps card.small as small only, skips card.broken for its
    // large picture and card.user.u as the user's own. The five folders include other; the loose
    // file is no folder.
    const auto report = walk();
    EXPECT_EQ(report.deletedCount, 1);
    EXPECT_EQ(report.reclaimedBytes, smallSize);
    EXPECT_EQ(report.preservedSmallOnly, 1);
    EXPECT_EQ(report.skippedCorruptOrUnreadableLarge, 1);
    EXPECT_EQ(report.skippedUserCreated, 1);
    EXPECT_EQ(report.directoriesInspected, 5);
    EXPECT_EQ(report.filesInspected, 4);
    EXPECT_EQ(report.databasePathsCleared, 1);
    EXPECT_EQ(report.skippedRemovalFailure, 0);
    EXPECT_FALSE(fs::exists(fixture.root() / "Images/Cards/card.both/small.webp"));
    EXPECT_TRUE(fs::exists(fixture.root() / "Images/Cards/card.user.u/small.webp"));
    EXPECT_FALSE(ArtworkStore(fixture.database()).imageRecord(ImageID("card.both.image.cardSmall"))->localRelativePath);
    EXPECT_TRUE(ArtworkStore(fixture.database()).imageRecord(ImageID("card.small.image.cardSmall"))->localRelativePath);
    EXPECT_TRUE(Maintenance::isSatisfied(fixture.root()));
    EXPECT_EQ(log.messages(),
              std::vector<std::string>{"[Artwork] redundant-small deleted=1 bytes=" + std::to_string(smallSize) +
                                       " dirs=5 files=4 smallOnly=1 corruptLarge=1 userCreated=1 "
                                       "failed=0 dbCleared=1 interrupted=false"});

    // Satisfied: the gate does not walk and writes no line.
    testing::CapturedLog quiet;
    EXPECT_TRUE(
        CleanupGate::shared().runIfNeeded(*fixture.cache(), fixture.database(), nullptr).skippedBecauseComplete);
    EXPECT_TRUE(quiet.messages().empty());
}

TEST_F(RedundantSmallThumbnailWalkTest, AFailedRemovalWritesNoCompletionMarkSoTheGateWalksAgain)
{
    // A folder where the small thumbnail should be: it cannot be removed as a file.
    fixture.addCard("card.folder", "Folder");
    fixture.writeFile("Images/Cards/card.folder/large.webp", VisualCatalogFixture::artworkPNG(6, 60, 84));
    // The inner folder matters: std::filesystem::remove would delete an empty folder but fails on
    // one that has content.
    fs::create_directories(fixture.root() / "Images/Cards/card.folder/small.webp/inner");
    const auto report = walk();
    EXPECT_EQ(report.skippedRemovalFailure, 1);
    EXPECT_FALSE(fs::exists(fixture.root() / Maintenance::completionPath));
    // With no mark the gate walks again and meets the same failure, so the cleanup stays open
    // until the obstacle is gone.
    const auto again = CleanupGate::shared().runIfNeeded(*fixture.cache(), fixture.database(), nullptr);
    EXPECT_FALSE(again.skippedBecauseComplete);
    EXPECT_EQ(again.skippedRemovalFailure, 1);
}

TEST_F(RedundantSmallThumbnailWalkTest, APublicationDuringTheWalkMakesTheGateWalkOnceMore)
{
    // The hook publishes a thumbnail after the deletions, so the epoch no longer fits and the mark
    // is refused. The same happens on the second walk, where the gate stops, so steady publishing
    // cannot keep it looping.
    int walks = 0;
    const auto report = CleanupGate::shared().runIfNeeded(*fixture.cache(), fixture.database(), nullptr, [&] {
        // Right before the mark of each walk, a small thumbnail is published.
        ++walks;
        fixture.cache()->storeLocal(VisualCatalogFixture::artworkPNG(7, 30, 42), "Images/Cards/card.both/small.webp");
    });
    EXPECT_EQ(walks, 2);
    // Both walks find a thumbnail to delete, so 1 is the count of a single walk and not the sum.
    EXPECT_EQ(report.deletedCount, 1);
    EXPECT_FALSE(Maintenance::isSatisfied(fixture.root()));
}

TEST_F(RedundantSmallThumbnailWalkTest, ACancelledGateWalkStopsAndLeavesTheThumbnailsAndNoMark)
{
    CancellationToken cancellation;
    // Cancelled before the start, so the walk must notice it before its first deletion. A mark
    // written now would make the gate skip work that was never done.
    cancellation.cancel();
    const auto report =
        CleanupGate::shared().runIfNeeded(*fixture.cache(), fixture.database(), nullptr, {}, cancellation);
    EXPECT_TRUE(report.interrupted);
    EXPECT_EQ(report.deletedCount, 0);
    EXPECT_TRUE(fs::exists(fixture.root() / "Images/Cards/card.both/small.webp"));
    EXPECT_FALSE(Maintenance::isSatisfied(fixture.root()));
}

TEST(RedundantSmallThumbnailCleanupWithoutCardsTest, AMissingCardFolderIsNothingToCleanAndMarksComplete)
{
    // No card is added, so there is no card folder. The mark is written all the same, which spares
    // later runs the look.
    VisualCatalogFixture fixture;
    testing::CapturedLog log;
    const auto report = CatalogRedundantSmallThumbnailCleanup::removeRedundantThumbnails(
        *fixture.cache(), fixture.database(), nullptr, {});
    EXPECT_EQ(report, RedundantSmallThumbnailCleanupReport{});
    EXPECT_TRUE(log.messages().empty());
    EXPECT_TRUE(Maintenance::isSatisfied(fixture.root()));
}

TEST(CatalogRecognitionDerivativeCleanupTest, RemovesDerivativesOnlyBesideAUsablePicture)
{
    testing::TemporaryDirectory folder;
    const auto cards = folder.path() / "Cards";
    const auto png = VisualCatalogFixture::artworkPNG(1, 20, 28);
    // The helper takes text; building the string from iterators keeps the zero bytes that a PNG
    // contains.
    const std::string picture(png.begin(), png.end());
    testing::writeFile(cards / "card.a/recognition.jpg", "jpg");
    testing::writeFile(cards / "card.a/large.webp", picture);
    testing::writeFile(cards / "card.b/recognition.jpg", "jpg");
    testing::writeFile(cards / "card.b/large.webp", "");
    testing::writeFile(cards / "card.b/small.webp", picture);
    testing::writeFile(cards / "card.c/recognition.jpg", "jpg");
    testing::writeFile(cards / "card.c/large.webp", "not an image");
    testing::writeFile(cards / "anything/recognition.jpg", "jpg");
    testing::writeFile(cards / "anything/small.webp", picture);
    testing::writeFile(cards / "recognition.jpg", "jpg");

    // Three go: card.a has a good large picture, card.b an empty large one but a good small one,
    // and the folder named anything counts although it is no card's. In card.c no picture decodes,
    // so its derivative is the last usable trace and stays.
    EXPECT_EQ(CatalogRecognitionDerivativeCleanup::removeRedundantDerivatives(cards), 3);
    EXPECT_FALSE(fs::exists(cards / "card.a/recognition.jpg"));
    EXPECT_FALSE(fs::exists(cards / "card.b/recognition.jpg"));
    EXPECT_TRUE(fs::exists(cards / "card.c/recognition.jpg"));
    // Lies directly in the cards folder, not in a card's own, so no picture is beside it and it is
    // left alone.
    EXPECT_TRUE(fs::exists(cards / "recognition.jpg"));
    EXPECT_EQ(CatalogRecognitionDerivativeCleanup::removeRedundantDerivatives(folder.path() / "missing"), 0);
}

} // namespace
} // namespace tessavane
