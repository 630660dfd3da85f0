/*
 * Runs the recognition service end to end on badges drawn in memory: template building, cropping,
 * classification, scoring and the inspection images. The badges come from the same canvas code
 * that can draw any type, placed on a paper background, and go through classifyCrop or inspectCrop
 * as a cut-out crop would. Most tests share one service because building templates is slow; the
 * shared instance is const, so the tests cannot disturb each other through its public interface.
 * Header regions work at 96 pixels and the energy centre at 64, and much of what is checked here
 * follows from keeping those two sizes apart.
 */
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/type_symbols/type_symbol_canvas.h"
#include "services/recognition/type_symbols/type_symbol_palette.h"
#include "services/recognition/type_symbols/type_symbol_recognition_service.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace tessavane {
namespace {

using RecognitionType = PokemonTypeClassification;

// Built once: the templates cost a few dozen milliseconds.
const TypeSymbolRecognitionService& recognitionServiceUnderTest()
{
    // A function-local static is built on the first call and lives until the program ends, so the
    // returned reference stays valid in every test.
    static const TypeSymbolRecognitionService service;
    return service;
}

// All pixels are the same colour, so the crop has neither glyph nor edges.
ImageBitmap recognitionPaper(int width, int height)
{
    std::vector<std::uint8_t> pixels;
    for (int index = 0; index < width * height; ++index) {
        pixels.insert(pixels.end(), {240, 236, 222, 255});
    }
    return ImageBitmap(width, height, BitmapAlpha::opaque, std::move(pixels));
}

// A badge as a card prints it: disc and glyph on light paper, opaque, at `side` pixels.
ImageBitmap recognitionBadgeOnPaper(RecognitionType type, int side)
{
    auto canvas = TypeSymbolCanvas::make(side);
    // The paper has to go down first, since the badge is drawn over it. The inset leaves a margin
    // of 8 percent on each side, 4.8 pixels at side 60, where the paper stays visible.
    canvas->fill(TypeSymbolColor{0.94, 0.92, 0.87});
    canvas->drawBadge(type, canvas->bounds().insetBy(side * 0.08, side * 0.08));
    auto bitmap = canvas->bitmap();
    return ImageBitmap(side, side, BitmapAlpha::premultiplied, std::move(bitmap.rgba));
}

TEST(TypeSymbolRecognitionServiceTest, BuildsItsTemplatesOnce)
{
    const auto& service = recognitionServiceUnderTest();
    // The counts pin the template sets: adding or dropping a variant changes them, and with them
    // which references a crop is scored against.
    EXPECT_EQ(service.headerTemplates().size(), 25u);
    EXPECT_EQ(service.centerTemplates().size(), 36u);
    EXPECT_EQ(service.diagnosticTemplates().size(), 14u);
    EXPECT_EQ(service.templates().size(), 18u);
    // The published template of fire has the header size and that of ghost the centre size, so
    // callers cannot assume one width for the whole map.
    EXPECT_EQ(service.templates().at(RecognitionType::fire)->width(), 96);
    EXPECT_EQ(service.templates().at(RecognitionType::ghost)->width(), 64);
    const auto& header = service.headerTemplates();
    EXPECT_EQ(
        std::count_if(header.begin(), header.end(),
                      [](const TypeSymbolPreparedTemplate& reference) { return reference.kind == "header-dark"; }),
        3);
    // A glyph mask holds one value per canvas pixel. Its length has to agree with canvasSize for
    // the region, because masks of different lengths score 0 against each other.
    EXPECT_EQ(header.front().glyph.size(), 96u * 96u);
    EXPECT_EQ(service.centerTemplates().front().glyph.size(), 64u * 64u);
    EXPECT_EQ(TypeSymbolRecognitionService::canvasSize(TypeSymbolRegion::hpTypeBadge), 96);
    EXPECT_EQ(TypeSymbolRecognitionService::canvasSize(TypeSymbolRegion::energyCenter), 64);
}

TEST(TypeSymbolRecognitionServiceTest, BlankPaperIsAWeakNormalThatIsIgnored)
{
    const auto result = recognitionServiceUnderTest().classifyCrop(recognitionPaper(40, 40),
                                                                   TypeSymbolRegion::headerRow, CardFamily::pokemon);
    // Blank paper still yields a result instead of nothing, so callers have to look at usage
    // before acting on the type.
    ASSERT_TRUE(result);
    EXPECT_EQ(result->type, RecognitionType::normal);
    EXPECT_LT(result->confidence, 0.48);
    ASSERT_TRUE(result->diagnostics);
    EXPECT_EQ(result->diagnostics->usage, TypeSymbolUsage::ignored);
    // With no foreground the glyph and edge comparisons contribute nothing; the weak score for
    // normal comes from what is left, such as the light, pale colour.
    EXPECT_EQ(result->diagnostics->glyphScore, 0);
    EXPECT_EQ(result->diagnostics->edgeScore, 0);
    EXPECT_EQ(result->diagnostics->occupancy, 0);
}

TEST(TypeSymbolRecognitionServiceTest, ReadsPrintedBadgesOnPaper)
{
    for (const auto type : TypeSymbolScoring::printedTypes()) {
        // The badge is 60 pixels wide and the header canvas 96, so the crop is also scaled up on
        // the way to the comparison.
        const auto result = recognitionServiceUnderTest().classifyCrop(
            recognitionBadgeOnPaper(type, 60), TypeSymbolRegion::headerRow, CardFamily::pokemon);
        // ASSERT leaves the test at the first type without a result, as the next lines dereference
        // it; a wrong type only records a failure and the loop goes on.
        ASSERT_TRUE(result) << toString(type);
        EXPECT_EQ(result->type, type) << toString(type) << " read as " << toString(result->type);
        EXPECT_EQ(result->method, TypeSymbolMethod::fusedFeatures);
        EXPECT_EQ(result->region, TypeSymbolRegion::headerRow);
    }
}

TEST(TypeSymbolRecognitionServiceTest, ACentreSizedCanvasAgainstHeaderTemplatesScoresOnlyRadialAndColour)
{
    // Analysed at 64, the crop has 4096 values per map, while the header templates have 9216.
    // Comparisons pixel by pixel are then impossible and must score 0 rather than read past the
    // shorter map.
    const auto canvas = recognitionBadgeOnPaper(RecognitionType::water, 64);
    const auto crop = TypeSymbolCropAnalysis::analyze(canvas, 64);
    ASSERT_TRUE(crop);
    // Passing false leaves the types that are not printed on cards out of the scoring, which
    // reduces eighteen to eleven.
    const auto scores = recognitionServiceUnderTest().scoreTypes(*crop, false, TypeSymbolRegion::headerRow);
    ASSERT_EQ(scores.size(), 11u);
    bool anyRadial = false;
    for (const auto& score : scores) {
        EXPECT_EQ(score.glyph, 0) << toString(score.type);
        EXPECT_EQ(score.edge, 0) << toString(score.type);
        EXPECT_EQ(score.grayscale, 0);
        // The radial profile has a fixed number of bins whatever the canvas size, so it can still
        // be compared.
        anyRadial = anyRadial || score.radial > 0;
    }
    EXPECT_TRUE(anyRadial);
    // Centre regions with the non-printed types score all eighteen.
    EXPECT_EQ(recognitionServiceUnderTest().scoreTypes(*crop, true, TypeSymbolRegion::energyCenter).size(), 18u);
}

TEST(TypeSymbolRecognitionServiceTest, CropsUnderEightPixelsGiveNothing)
{
    const auto image = recognitionPaper(600, 800);
    // The rectangle is given in fractions of the image: 0.01 of 600 is 6 pixels, under the minimum
    // of 8, so the crop is refused although its height of 80 would do.
    EXPECT_FALSE(TypeSymbolRecognitionService::crop(image, {0.5, 0.5, 0.01, 0.1}));
    // A tenth of each side gives 60 by 80 pixels, so the crop keeps the image's proportions and is
    // not made square here.
    const auto crop = TypeSymbolRecognitionService::crop(image, {0.5, 0.5, 0.1, 0.1});
    ASSERT_TRUE(crop);
    EXPECT_EQ(crop->width(), 60);
    EXPECT_EQ(crop->height(), 80);
}

TEST(TypeSymbolRecognitionServiceTest, InspectionShowsTheCanvasMaskEdgesAndRawRanking)
{
    const auto& service = recognitionServiceUnderTest();
    const auto frame = service.inspectCrop(recognitionBadgeOnPaper(RecognitionType::fire, 80),
                                           TypeSymbolRegion::headerRow, CardFamily::pokemon);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->region, TypeSymbolRegion::headerRow);
    ASSERT_EQ(frame->topScores.size(), 3u);
    EXPECT_EQ(frame->topScores.front().type, RecognitionType::fire);
    // The scores must arrive in descending order, since the front entry is read as the best match.
    EXPECT_GE(frame->topScores[0].combined, frame->topScores[1].combined);
    EXPECT_GE(frame->topScores[1].combined, frame->topScores[2].combined);
    EXPECT_GT(frame->occupancy, 0.02);
    // Each picture is optional, so the loop takes pointers to the optionals: one dereference
    // reaches the optional, the second the JPEG bytes.
    for (const auto* jpeg : {&frame->cropJPEG, &frame->maskJPEG, &frame->edgeJPEG}) {
        ASSERT_TRUE(*jpeg);
        const auto decoded = PlatformImageCodec::orientedImage(**jpeg);
        ASSERT_TRUE(decoded);
        // The crop was 80 pixels wide; 96 shows that the pictures are taken from the scaled canvas
        // and not from the input.
        EXPECT_EQ(decoded->width(), 96);
    }
    // The mask is white on the glyph and black elsewhere; the edge map is black on its outermost pixels.
    const auto mask = PlatformImageCodec::orientedImage(*frame->maskJPEG);
    // The first byte is a colour channel of the top left pixel. The limit is 16 rather than 0
    // because JPEG is lossy and may lift pure black a little.
    EXPECT_LT(mask->pixels()[0], 16);
    const auto edges = PlatformImageCodec::orientedImage(*frame->edgeJPEG);
    EXPECT_LT(edges->pixels()[0], 16);

    // Inspection has to work without any glyph too: the counts are 0, yet three scores and the
    // pictures are still delivered, now at the centre size of 64.
    const auto blank =
        service.inspectCrop(recognitionPaper(30, 30), TypeSymbolRegion::energyCenter, CardFamily::energy);
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->holeCount, 0);
    EXPECT_EQ(blank->occupancy, 0);
    EXPECT_EQ(blank->topScores.size(), 3u);
    EXPECT_EQ(PlatformImageCodec::orientedImage(*blank->cropJPEG)->width(), 64);
}

TEST(TypeSymbolRecognitionServiceTest, CustomTemplatesAreMeasuredAtBothSizes)
{
    // Two images go in and each is prepared once per size, giving two header and two centre
    // templates. Supplied images replace the built-in set, so no diagnostic templates exist and
    // templates() holds just these two types.
    const TypeSymbolRecognitionService::TemplateImages images{
        {RecognitionType::fire,
         std::make_shared<const ImageBitmap>(recognitionBadgeOnPaper(RecognitionType::fire, 50))},
        {RecognitionType::water,
         std::make_shared<const ImageBitmap>(recognitionBadgeOnPaper(RecognitionType::water, 50))},
    };
    const TypeSymbolRecognitionService service(images);
    EXPECT_EQ(service.headerTemplates().size(), 2u);
    EXPECT_EQ(service.centerTemplates().size(), 2u);
    EXPECT_TRUE(service.diagnosticTemplates().empty());
    EXPECT_EQ(service.headerTemplates().front().kind, "custom-header");
    EXPECT_EQ(service.centerTemplates().front().kind, "custom-center");
    EXPECT_EQ(service.templates().size(), 2u);
}

} // namespace
} // namespace tessavane
