#include "data/stores/artwork/artwork_store.h"
#include "domain/services/images/local_catalog_artwork_service.h"
#include "recognition/visual/visual_catalog_fixture.h"
#include "support/captured_log.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using ArtworkStatus = ArtworkValidationResult::Status;

class LocalCatalogArtworkServiceTest : public ::testing::Test {
protected:
    void SetUp() override { fixture.addCard("card.a", "Alpha"); }

    std::optional<CardImageRecord> row(ImageKind kind)
    {
        return ArtworkStore(fixture.database()).imageRecord(ImageID("card.a.image." + std::string(toString(kind))));
    }

    testing::VisualCatalogFixture fixture;
    LocalCatalogArtworkService service{fixture.database(), fixture.root()};
    const std::string largePath = "Images/Cards/card.a/large.webp";
};

TEST_F(LocalCatalogArtworkServiceTest, MissingEmptyAndUndecodableFilesAreRefusedWithoutTouchingTheRow)
{
    EXPECT_EQ(service.registerArtwork(largePath, CardID("card.a"), ImageKind::cardLarge).status,
              ArtworkStatus::missing);
    fixture.writeFile(largePath, {});
    EXPECT_EQ(service.registerArtwork(largePath, CardID("card.a"), ImageKind::cardLarge).status,
              ArtworkStatus::corrupt);
    fixture.writeFile(largePath, {'n', 'o', 'p', 'e'});
    EXPECT_EQ(service.validate(largePath), (ArtworkValidationResult{ArtworkStatus::corrupt, {}, {}, {}}));
    EXPECT_EQ(service.validate("../outside.png").status, ArtworkStatus::missing);
    EXPECT_FALSE(row(ImageKind::cardLarge)->localRelativePath);
}

TEST_F(LocalCatalogArtworkServiceTest, ValidFileIsRecordedOnceAndAChangedFileAgain)
{
    ::tessavane::testing::CapturedLog log;
    fixture.writeFile(largePath, testing::VisualCatalogFixture::artworkPNG(1, 60, 84));
    const auto first = service.registerArtwork(largePath, CardID("card.a"), ImageKind::cardLarge);
    ASSERT_EQ(first.status, ArtworkStatus::valid);
    ASSERT_EQ(first.checksum->size(), 64U);
    EXPECT_EQ(first.width, 60);
    EXPECT_EQ(first.height, 84);
    const auto recorded = row(ImageKind::cardLarge);
    EXPECT_EQ(recorded->localRelativePath, largePath);
    EXPECT_EQ(recorded->checksumSHA256, first.checksum);
    EXPECT_EQ(recorded->width, 60);

    EXPECT_EQ(service.registerArtwork(largePath, CardID("card.a"), ImageKind::cardLarge), first);
    fixture.writeFile(largePath, testing::VisualCatalogFixture::artworkPNG(2, 30, 42));
    const auto changed = service.registerArtwork(largePath, CardID("card.a"), ImageKind::cardLarge);
    EXPECT_NE(changed.checksum, first.checksum);
    EXPECT_EQ(row(ImageKind::cardLarge)->checksumSHA256, changed.checksum);
    EXPECT_EQ(row(ImageKind::cardLarge)->height, 42);
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"Registered catalog artwork card=card.a kind=cardLarge",
                                                        "Registered catalog artwork card=card.a kind=cardLarge"}));
}

TEST_F(LocalCatalogArtworkServiceTest, LocalArtworkIsRegisteredForEachSizeOnDiskAndCounted)
{
    fixture.addCard("card.b", "Beta");
    fixture.writeFile("Images/Cards/card.a/small.webp", testing::VisualCatalogFixture::artworkPNG(3, 40, 56));
    service.registerLocalArtworkIfPresent(CardID("card.a"));
    service.registerLocalArtworkIfPresent(CardID("card.b"));
    EXPECT_FALSE(row(ImageKind::cardLarge)->localRelativePath);
    EXPECT_EQ(row(ImageKind::cardSmall)->localRelativePath, "Images/Cards/card.a/small.webp");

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
