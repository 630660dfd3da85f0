/*
 * Checks which picture file on disk becomes a card's reference image, in what form it is returned
 * and whether it gets registered in the artwork store. Each test writes files below the fixture's
 * root, asks the provider for the card's row and compares the bytes, the checksum and the recorded
 * path. The fixture, the artwork service and the provider work on the same database and folder, so
 * a registration made by the provider can be read back through ArtworkStore.
 */
#include "data/stores/artwork/artwork_store.h"
#include "foundation/checksum/checksum.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/images/local_catalog_artwork_service.h"
#include "services/recognition/visual/cached_candidate_image_provider.h"
#include "services/recognition/visual/visual_catalog_fixture.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

std::string candidateTestChecksum(const std::vector<std::uint8_t>& bytes)
{
    // The view borrows the vector's bytes without copying them, which is enough because it is used
    // only within this call.
    return Checksum::sha256(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

class CachedCandidateImageProviderTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the card has to be added again each time
    // and no file or record carries over.
    void SetUp() override { fixture.addCard("card.a", "Alpha"); }

    RecognitionCatalogRow row(std::string id = "card.a")
    {
        RecognitionCatalogRow value;
        value.id = CardID(std::move(id));
        return value;
    }
    std::optional<std::string> recordedPath(ImageKind kind)
    {
        // The record is dereferenced directly, so the card must have been added first. An empty
        // result means that the record exists but has no local file registered.
        return ArtworkStore(fixture.database())
            .imageRecord(ImageID("card.a.image." + std::string(toString(kind))))
            ->localRelativePath;
    }

    // The order of these members matters: artwork is initialised from fixture, and provider from
    // both. Destruction runs the other way, so the provider goes before what it uses.
    testing::VisualCatalogFixture fixture;
    std::shared_ptr<LocalCatalogArtworkService> artwork =
        std::make_shared<LocalCatalogArtworkService>(fixture.database(), fixture.root());
    CachedCandidateImageProvider provider{fixture.cache(), artwork};
};

TEST_F(CachedCandidateImageProviderTest, LargeArtworkIsPreferredRegisteredAndStretchedToTheReferenceSize)
{
    const auto large = testing::VisualCatalogFixture::artworkPNG(1, 600, 825);
    fixture.writeFile("Images/Cards/card.a/large.webp", large);
    fixture.writeFile("Images/Cards/card.a/small.webp", testing::VisualCatalogFixture::artworkPNG(2, 60, 80));
    const auto image = provider.referenceImage(row(), false);
    ASSERT_TRUE(image);
    // The checksum belongs to the file as stored, not to the JPEG returned, so it still identifies
    // the source after conversion.
    EXPECT_EQ(image->checksum, candidateTestChecksum(large));
    EXPECT_EQ(PlatformImageCodec::format(image->data), PlatformImageCodec::ImageFormat::jpeg);
    // 600 by 825 is not quite the proportion of 750 by 1050; the picture is stretched to fit, not
    // padded or cropped.
    EXPECT_EQ(PlatformImageCodec::pixelSize(image->data), (PlatformImageCodec::PixelSize{750, 1050}));
    EXPECT_EQ(recordedPath(ImageKind::cardLarge), "Images/Cards/card.a/large.webp");
    EXPECT_FALSE(recordedPath(ImageKind::cardSmall));
}

TEST_F(CachedCandidateImageProviderTest, OlderRecognitionPictureIsUsedUnregisteredAndUndecodableBytesComeBackAsRead)
{
    // A landscape picture makes the stretching plain: 400 by 200 also ends up as 750 by 1050.
    const auto landscape = testing::VisualCatalogFixture::artworkPNG(3, 400, 200);
    fixture.writeFile("Images/Cards/card.a/recognition.jpg", landscape);
    const auto image = provider.referenceImage(row(), false);
    ASSERT_TRUE(image);
    EXPECT_EQ(PlatformImageCodec::pixelSize(image->data), (PlatformImageCodec::PixelSize{750, 1050}));
    EXPECT_FALSE(recordedPath(ImageKind::cardLarge));

    const std::vector<std::uint8_t> garbage{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    // The older picture is still on disk, so this also shows that small.webp is tried before it,
    // even when its bytes cannot be decoded.
    fixture.writeFile("Images/Cards/card.a/small.webp", garbage);
    EXPECT_EQ(provider.referenceImage(row(), false),
              (CandidateReferenceImage{garbage, candidateTestChecksum(garbage)}));
}

TEST_F(CachedCandidateImageProviderTest, NothingOnDiskOrAnIdentifierOutsideTheFolderGivesNoImage)
{
    // Puts a real picture where "../secret" would lead from the cards folder. Without it the
    // lookup would come back empty simply because nothing was there.
    fixture.writeFile("Images/secret/large.webp", testing::VisualCatalogFixture::artworkPNG(4));
    auto remote = row();
    remote.largeImageURL = "http://127.0.0.1:1/card.png";
    // A row that has an image address but no file gives no image with either value of the flag.
    EXPECT_FALSE(provider.referenceImage(remote, false));
    EXPECT_FALSE(provider.referenceImage(remote, true));
    EXPECT_FALSE(provider.referenceImage(row("../secret"), false));
    EXPECT_FALSE(provider.referenceImage(row(".."), false));
}

} // namespace
} // namespace tessavane
