#include "data/database/statement_values.h"
#include "data/stores/artwork/artwork_store.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/engine/picture_settled_reading.h"
#include "services/recognition/visual/image_feature_generation_service.h"
#include "services/recognition/visual/visual_index_fixture.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Printings of one name, each with its own artwork; the scan is a photo of one of them.
class PictureSettledReadingTest : public ::testing::Test, protected testing::VisualIndexFixture {
protected:
    void addPrinting(const std::string& id, const std::string& name, const std::string& number,
                     std::optional<std::uint32_t> artworkSeed)
    {
        fixture.addCard(id, name);
        fixture.database().run("UPDATE cards SET collector_number = ? WHERE id = ?;", bindValues(number, id));
        if (!artworkSeed) {
            return;
        }
        StoredImageFeature feature;
        feature.id = ImageFeatureGenerationService::rowID(CardID(id), provider->algorithm(), 1);
        feature.cardID = CardID(id);
        feature.algorithm = provider->algorithm();
        feature.wholeFeature = provider->feature(artwork(*artworkSeed)).data;
        feature.lastGeneratedAt = std::chrono::system_clock::now();
        ArtworkStore(fixture.database()).upsertFeature(feature);
    }
    static std::vector<std::uint8_t> artwork(std::uint32_t seed)
    {
        return testing::VisualCatalogFixture::artworkPNG(seed);
    }
    // The scan as the extraction hands it over: the artwork as a normalized JPEG.
    static std::vector<std::uint8_t> scanOf(std::uint32_t seed)
    {
        const auto picture = PlatformImageCodec::orientedImage(artwork(seed));
        return *PlatformImageCodec::jpegData(*picture, 0.9);
    }
    bool settles(std::uint32_t scanSeed, const ReadingLeftOpen& reading)
    {
        const auto scan = scanOf(scanSeed);
        PictureSettledReading picture(index, *provider, scan);
        return picture.settles(reading);
    }
};

TEST_F(PictureSettledReadingTest, ThePictureNamesThePrintingOnlyWhenEveryPrintingTheReadingLeavesOpenHasOne)
{
    addPrinting("card.a", "Lucario", "12", 11);
    addPrinting("card.b", "Lucario", "40", 23);
    addPrinting("card.c", "Lucario", "77", 37);
    addPrinting("card.d", "Riolu", "12", 11);

    // Every namesake pictured: the photo of one is far from the others.
    EXPECT_TRUE(settles(23, {.name = "Lucario"}));
    // The name in another letter case is the same name.
    EXPECT_TRUE(settles(23, {.name = "LUCARIO"}));
    // A number read that the photographed printing does not carry leaves only printings the picture is far from.
    EXPECT_FALSE(settles(23, {.name = "Lucario", .number = "12"}));
    // No printing bears the name read.
    EXPECT_FALSE(settles(23, {.name = "Lucari0"}));
    // Sets read leave none of the name's printings open.
    EXPECT_FALSE(settles(23, {.name = "Lucario", .sets = {"set.other"}}));

    // A printing without a picture could be the card photographed.
    addPrinting("card.e", "Lucario", "90", std::nullopt);
    EXPECT_FALSE(settles(23, {.name = "Lucario"}));
    // Unless the number read leaves it out.
    EXPECT_TRUE(settles(23, {.name = "Lucario", .number = "40"}));
}

TEST_F(PictureSettledReadingTest, TwoPrintingsOfOneArtworkLeaveTheReadingOpen)
{
    addPrinting("card.a", "Ultra Ball", "150", 5);
    addPrinting("card.b", "Ultra Ball", "186", 5);
    addPrinting("card.c", "Ultra Ball", "196", 61);

    EXPECT_FALSE(settles(5, {.name = "Ultra Ball"}));
    // The number read tells the reprints apart.
    EXPECT_TRUE(settles(5, {.name = "Ultra Ball", .number = "186"}));
    // A photo like none of them settles nothing.
    EXPECT_FALSE(settles(97, {.name = "Ultra Ball", .number = "186"}));
}

} // namespace
} // namespace tessavane
