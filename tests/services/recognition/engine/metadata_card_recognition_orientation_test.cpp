#include "data/support/catalog_fixture.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/engine/engine_test_support.h"
#include "services/recognition/engine/metadata_card_recognition_service.h"
#include "services/recognition/ocr/card_ocr_service.h"
#include "services/recognition/ocr/footer_identity_passes.h"
#include "services/recognition/ocr/tesseract_text_recognizer.h"
#include "support/rendered_cards/card_photo_scene.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// The small catalog's Scarlet & Violet Pikachu, as printed.
RenderedCardDesign orientationPikachu()
{
    auto design = renderedCardDesign(3, CardFamily::pokemon, RenderedCardFooterEra::scarletViolet);
    design.name = "Pikachu";
    design.hp = 60;
    design.setCode = "SVI";
    design.language = "EN";
    design.number = "062";
    design.total = "198";
    return design;
}

struct OrientationCase {
    const char* label;
    // How the card lies on the table, degrees clockwise.
    double degrees;
    int quarterTurns;
    // The picture is the card alone, cut to its edges (a scan, a cropped photo), turned as it lies.
    bool cutToTheCard = false;
};

// The card's picture turned by quarter turns clockwise.
std::vector<std::uint8_t> orientationTurned(const std::vector<std::uint8_t>& jpeg, int quarterTurns)
{
    const auto decoded = PlatformImageCodec::orientedImage(jpeg);
    auto image = std::make_optional<ImageBitmap>(*decoded);
    for (int turn = 0; turn < ((quarterTurns % 4) + 4) % 4; ++turn) {
        const int width = image->width();
        const int height = image->height();
        const auto pixels = image->pixels();
        std::vector<std::uint8_t> turned(pixels.size());
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // (x, y) goes to (height - 1 - y, x) in a picture `height` wide.
                const auto from = static_cast<std::size_t>(y * image->bytesPerRow() + x * 4);
                const auto to = static_cast<std::size_t>((x * height + (height - 1 - y)) * 4);
                std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(from), 4,
                            turned.begin() + static_cast<std::ptrdiff_t>(to));
            }
        }
        image.emplace(height, width, image->alpha(), std::move(turned));
    }
    return *PlatformImageCodec::jpegData(*image, 0.92);
}

class MetadataCardRecognitionOrientationTest : public ::testing::TestWithParam<OrientationCase> {
protected:
    testing::CatalogFixture fixture;
};

// However the card lies on the table, its own print says which way up it is read.
TEST_P(MetadataCardRecognitionOrientationTest, ACardLyingAnyWayRoundIsReadTheRightWayUp)
{
    static const auto card = renderCardJPEG(orientationPikachu());
    CardPhotoScene scene;
    scene.width = 1600;
    scene.height = 1600;
    scene.cardSize = 0.8;
    scene.rotationDegrees = GetParam().degrees;
    scene.quarterTurns = GetParam().quarterTurns;
    const auto photo =
        GetParam().cutToTheCard
            ? orientationTurned(card, GetParam().quarterTurns + static_cast<int>(GetParam().degrees / 90))
            : cardPhoto(card, scene).jpeg;
    auto recognizer = std::make_shared<TesseractTextRecognizer>();
    MetadataCardRecognitionService service(
        fixture.database(),
        {.ocr = std::make_shared<CardOCRService>(recognizer, std::make_shared<FooterIdentityPasses>()),
         .frameText = recognizer,
         .catalog = std::make_shared<RecognitionCatalogStore>(fixture.database()),
         .typeSymbols = testing::engineTypeSymbols()});

    const auto payload = service.extractMetadata(photo);

    EXPECT_EQ(payload.metadata.probableName, "Pikachu") << GetParam().label << "\n" << payload.ocr.combinedText;
    EXPECT_EQ(payload.metadata.collectorNumber, "062") << GetParam().label << "\n" << payload.ocr.combinedText;
}

INSTANTIATE_TEST_SUITE_P(Turns, MetadataCardRecognitionOrientationTest,
                         ::testing::Values(OrientationCase{"upside down", 180, 0},
                                           OrientationCase{"cut upside down", 180, 0, true},
                                           OrientationCase{"cut a quarter clockwise", 0, 1, true},
                                           OrientationCase{"cut a quarter anticlockwise", 0, -1, true}),
                         [](const auto& info) {
                             std::string name = info.param.label;
                             std::erase(name, ' ');
                             return name;
                         });

// Counts the passes the service makes.
class OrientationCountingRecognizer final : public TextRecognizer {
public:
    std::vector<OCRObservation> recognize(const ImageBitmap& image, const TextRecognitionRequest& request) override
    {
        ++passes;
        return m_tesseract.recognize(image, request);
    }
    int passes = 0;

private:
    TesseractTextRecognizer m_tesseract;
};

// An upright card the catalog knows nothing of may still lie upside down; but print that reads surely is the right
// way up, and one read turned over is read past its header only when the name there reads better than the upright
// reading did: no second whole reading is made of a card that is the right way up.
TEST(MetadataCardRecognitionOrientationWork, AnUprightCardTheCatalogCannotConfirmIsReadTurnedOverOnlyAsFarAsItMust)
{
    testing::CatalogFixture fixture;
    auto design = orientationPikachu();
    design.name = "Quillowhisk";
    design.number = "173";
    design.total = "176";
    CardPhotoScene scene;
    scene.width = 1600;
    scene.height = 1600;
    scene.cardSize = 0.8;
    const auto photo = cardPhoto(renderCardJPEG(design), scene).jpeg;
    auto recognizer = std::make_shared<OrientationCountingRecognizer>();
    const auto ocr = std::make_shared<CardOCRService>(recognizer, std::make_shared<FooterIdentityPasses>());
    MetadataCardRecognitionService service(fixture.database(),
                                           {.ocr = ocr,
                                            .frameText = recognizer,
                                            .catalog = std::make_shared<RecognitionCatalogStore>(fixture.database()),
                                            .typeSymbols = testing::engineTypeSymbols()});

    const auto payload = service.extractMetadata(photo);
    const int scanPasses = recognizer->passes;
    // Whole readings of the card either way up, nothing settling them, as the scan made them before.
    const auto wholeReading = [&](const std::vector<std::uint8_t>& picture) {
        recognizer->passes = 0;
        ocr->recognizeWithFooterDiagnostics(picture, CancellationToken(), [](const OCRCardResult&) { return false; });
        return recognizer->passes;
    };
    const int upright = wholeReading(payload.images.ocrData);
    const int turnedOver = wholeReading(orientationTurned(payload.images.ocrData, 2));

    EXPECT_EQ(payload.images.normalization.orientationQuarterTurns, 0);
    EXPECT_EQ(payload.metadata.probableName, "Quillowhisk") << payload.ocr.combinedText;
    EXPECT_LT(scanPasses - upright, turnedOver)
        << scanPasses << " passes, " << upright << " upright, " << turnedOver << " turned over";
}

} // namespace
} // namespace tessavane
