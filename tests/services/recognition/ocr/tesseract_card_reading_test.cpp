#include "foundation/errors/app_error.h"
#include "foundation/logging/app_logger.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/ocr/card_metadata_parser.h"
#include "services/recognition/ocr/card_ocr_service.h"
#include "services/recognition/ocr/footer_identity_passes.h"
#include "services/recognition/ocr/footer_ocr_preprocessor.h"
#include "services/recognition/ocr/tesseract_text_recognizer.h"
#include "support/encoded_pictures/encoded_pictures.h"
#include "support/rendered_cards/card_image_degradation.h"
#include "support/rendered_cards/card_photo_conditions.h"
#include "support/rendered_cards/rendered_card_design.h"
#include "support/rendered_cards/rendered_card_renderer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <latch>
#include <opencv2/imgproc.hpp>
#include <thread>

namespace tessavane {
namespace {

struct PrintedCardLine {
    std::string text;
    // Left edge and baseline in fractions of the card, from the top-left corner.
    double left;
    double baseline;
    // Cap height in fractions of the card's height.
    double capHeight = 0.03;
};

constexpr int printedCardWidth = 630;
constexpr int printedCardHeight = 880;

cv::Mat printedCardImage(const std::vector<PrintedCardLine>& lines)
{
    cv::Mat card(printedCardHeight, printedCardWidth, CV_8UC3, cv::Scalar(255, 255, 255));
    for (const auto& line : lines) {
        const int font = cv::FONT_HERSHEY_DUPLEX;
        // The font's cap height is about 21.5 pixels at scale 1.
        const double scale = line.capHeight * printedCardHeight / 21.5;
        const cv::Point origin(static_cast<int>(line.left * printedCardWidth),
                               static_cast<int>(line.baseline * printedCardHeight));
        cv::putText(card, line.text, origin, font, scale, cv::Scalar(20, 20, 20),
                    std::max(1, static_cast<int>(scale * 1.6)), cv::LINE_AA);
    }
    return card;
}

std::vector<std::uint8_t> printedCardPNG(const std::vector<PrintedCardLine>& lines)
{
    return testing::pngOf(printedCardImage(lines));
}

ImageBitmap printedCardBitmap(const std::vector<PrintedCardLine>& lines)
{
    cv::Mat rgba;
    cv::cvtColor(printedCardImage(lines), rgba, cv::COLOR_BGR2RGBA);
    return {rgba.cols, rgba.rows, BitmapAlpha::opaque,
            std::vector<std::uint8_t>(rgba.data, rgba.data + rgba.total() * 4)};
}

std::vector<std::string> printedCardTexts(const OCRCardResult& result)
{
    std::vector<std::string> texts;
    for (const auto& observation : result.observations) {
        texts.push_back(observation.text);
    }
    return texts;
}

// Reports the seeds' texts, after waiting until `overlapping` recognitions have all reached it.
class OverlapFooterStage final : public FooterIdentityStage {
public:
    explicit OverlapFooterStage(std::ptrdiff_t overlapping)
        : m_arrived(overlapping)
    {
    }

    FooterIdentityStageOutput observeFooterIdentity(const CardOCRService&,
                                                    const FooterIdentityStageInput& input) override
    {
        std::string log;
        for (const auto& seed : input.seeds) {
            log += seed.text + "\n";
        }
        m_arrived.arrive_and_wait();
        return {.diagnostics = {.acquisitionLog = log}};
    }

private:
    std::latch m_arrived;
};

class TesseractCardReadingTest : public ::testing::Test {
protected:
    static std::shared_ptr<TesseractTextRecognizer> sharedRecognizer()
    {
        static const auto recognizer = std::make_shared<TesseractTextRecognizer>();
        return recognizer;
    }

    CancellationToken cancellation;
};

TEST_F(TesseractCardReadingTest, ATitleAndItsHitPointsAtTheFarRightComeBackApart)
{
    CardOCRService service(sharedRecognizer());
    const auto result =
        service.recognize(printedCardPNG({{"Pikachu", 0.08, 0.11, 0.035}, {"HP 60", 0.79, 0.11, 0.025}}), cancellation);

    const auto texts = printedCardTexts(result);
    ASSERT_EQ(texts, (std::vector<std::string>{"Pikachu", "HP 60"}));
    const auto& title = result.observations[0];
    const auto& hitPoints = result.observations[1];
    EXPECT_LT(title.x + title.width, hitPoints.x);
    // Lower-left origin: a line near the top has its lower edge high up.
    EXPECT_NEAR(title.y, 1 - 0.11, 0.02);
    EXPECT_NEAR(title.height, 0.035, 0.015);
    EXPECT_GT(result.averageConfidence, 0.5);
    EXPECT_LE(result.averageConfidence, 1.0);
}

TEST_F(TesseractCardReadingTest, RegionPassesTagWhatTheyReadWithTheirRegion)
{
    CardOCRService service(sharedRecognizer());
    const auto bitmap = printedCardBitmap({{"Thunder Shock", 0.12, 0.60, 0.025}});

    const auto moves = service.observe(bitmap, service.layout().moves, CardOCRRegionKind::moves, 0.012F, true, {});
    ASSERT_EQ(moves.size(), 1U);
    EXPECT_EQ(moves[0].text, "Thunder Shock");
    EXPECT_EQ(moves[0].sourceRegion, CardOCRRegionKind::moves);
    EXPECT_EQ(moves[0].region(service.layout()), CardOCRRegionKind::moves);
    // Whole-card fractions, not fractions of the region.
    EXPECT_NEAR(moves[0].x, 0.12, 0.02);
    EXPECT_NEAR(moves[0].y, 1 - 0.60, 0.02);

    // A region that misses the text reads nothing.
    EXPECT_TRUE(service.observe(bitmap, service.layout().title, CardOCRRegionKind::title, 0.014F, true, {}).empty());
    // Text lower than the minimum height is dropped.
    EXPECT_TRUE(service.observe(bitmap, std::nullopt, std::nullopt, 0.05F, true, {}).empty());
}

TEST_F(TesseractCardReadingTest, ABlankCardGivesNoObservations)
{
    CardOCRService service(sharedRecognizer());
    const auto result = service.recognize(printedCardPNG({}), cancellation);
    EXPECT_TRUE(result.observations.empty());
    EXPECT_EQ(result.combinedText, "");
    EXPECT_EQ(result.averageConfidence, 0);
}

TEST_F(TesseractCardReadingTest, BytesThatAreNoPictureFailAsAnUnrecognizedCard)
{
    CardOCRService service(sharedRecognizer());
    const std::string text = "Pikachu HP 60";
    try {
        service.recognize(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), cancellation);
        FAIL() << "expected unrecognizedCard";
    } catch (const AppError& error) {
        EXPECT_EQ(error.kind(), AppError::Kind::unrecognizedCard);
    }
}

TEST_F(TesseractCardReadingTest, OverlappingRecognitionsEachGetTheirOwnFooterDiagnostics)
{
    CardOCRService service(sharedRecognizer(), std::make_shared<OverlapFooterStage>(2));
    const auto pikachu = printedCardPNG({{"Pikachu", 0.08, 0.11, 0.035}});
    const auto eevee = printedCardPNG({{"Eevee", 0.08, 0.11, 0.035}});

    CardOCRRecognition first;
    CardOCRRecognition second;
    std::thread other([&] { second = service.recognizeWithFooterDiagnostics(eevee, cancellation); });
    first = service.recognizeWithFooterDiagnostics(pikachu, cancellation);
    other.join();

    EXPECT_EQ(first.result.combinedText, "Pikachu");
    EXPECT_EQ(first.footerDiagnostics.acquisitionLog, "Pikachu\n");
    EXPECT_EQ(second.result.combinedText, "Eevee");
    EXPECT_EQ(second.footerDiagnostics.acquisitionLog, "Eevee\n");
}

TEST_F(TesseractCardReadingTest, ReadsWithAndWithoutDictionariesAndWithCustomWords)
{
    CardOCRService service(sharedRecognizer());
    const auto bitmap = printedCardBitmap({{"SV3a 025/198", 0.05, 0.95, 0.03}});

    for (const bool correction : {false, true}) {
        for (const auto& words : {std::vector<std::string>{}, std::vector<std::string>{"SV3a", "PAL"}}) {
            const auto observations = service.observe(bitmap, std::nullopt, std::nullopt, 0.02F, correction, words);
            ASSERT_EQ(observations.size(), 1U) << correction << words.size();
            EXPECT_EQ(observations[0].text, "SV3a 025/198") << correction << words.size();
        }
    }
}

struct RenderedCardReadingCase {
    CardFamily family;
    std::uint64_t seed;
};

class TesseractRenderedCardReadingTest : public TesseractCardReadingTest,
                                         public ::testing::WithParamInterface<RenderedCardReadingCase> {};

TEST_P(TesseractRenderedCardReadingTest, TheNameComesBackAsALineOfItsOwnAndTheFooterLineWhole)
{
    const auto design = renderedCardDesign(GetParam().seed, GetParam().family, RenderedCardFooterEra::scarletViolet);
    const auto truth = renderedCardTruth(design);
    CardOCRService service(sharedRecognizer());

    const auto result = service.recognize(renderCardPNG(design), cancellation);

    const auto texts = printedCardTexts(result);
    EXPECT_NE(std::find(texts.begin(), texts.end(), truth.name), texts.end()) << result.combinedText;
    EXPECT_NE(result.combinedText.find(truth.footerLine), std::string::npos) << result.combinedText;
    for (const auto& observation : result.observations) {
        EXPECT_GT(observation.confidence, 0.0);
        EXPECT_LE(observation.confidence, 1.0);
        EXPECT_GT(observation.height, 0.0);
        EXPECT_GE(observation.x, 0.0);
        EXPECT_LE(observation.x + observation.width, 1.0 + 1e-9);
    }
}

// Recognition reads the energy symbols printed before an attack's name as "©O", "000" or "0O0O": only the name is
// the attack's, or no catalog attack would match it.
TEST_F(TesseractCardReadingTest, AnAttacksEnergySymbolsAreNoPartOfItsName)
{
    CardOCRService service(sharedRecognizer());
    const CardMetadataParser parser(AppLogger(AppLogCategory::recognition), {}, CardOCRRegionLayout::standardPokemon(),
                                    {});
    for (const std::uint64_t seed : {3, 5, 12}) {
        for (const auto layout : {RenderedCardLayout::standard, RenderedCardLayout::alternate}) {
            auto design = renderedCardDesign(seed, CardFamily::pokemon, RenderedCardFooterEra::scarletViolet);
            design.layout = layout;
            const auto metadata = parser.parse(service.recognize(renderCardPNG(design), cancellation));
            for (const auto& attack : design.attacks) {
                ASSERT_GT(attack.cost, 0);
                EXPECT_THAT(metadata.attackNames, ::testing::Contains(attack.name))
                    << "seed " << seed << " layout " << static_cast<int>(layout) << " in\n"
                    << metadata.rawText;
            }
        }
    }
}

// Blur melts a bold serif title into blobs the line finder takes for a picture: no line is found in the header, and
// the rules text below was taken as the name.
TEST_F(TesseractCardReadingTest, ABlurredTrainersTitleIsReadAsItsName)
{
    CardOCRService service(sharedRecognizer());
    const CardMetadataParser parser(AppLogger(AppLogCategory::recognition), {}, CardOCRRegionLayout::standardPokemon(),
                                    {});
    for (const std::uint64_t seed : {1, 2, 4}) {
        auto design = renderedCardDesign(seed, CardFamily::trainer, RenderedCardFooterEra::scarletViolet);
        design.layout = RenderedCardLayout::alternate;
        const auto card = degraded(renderCardPNG(design), {.blurSigma = 4, .jpegQuality = 85});
        const auto metadata = parser.parse(service.recognize(card, cancellation));
        EXPECT_EQ(metadata.probableName, design.name) << "seed " << seed << " in\n" << metadata.rawText;
    }
}

// The rendered card as a camera's BGR picture, to spoil as a photo would; empty when it cannot be drawn.
cv::Mat renderedCardPhoto(const RenderedCardDesign& design)
{
    const auto drawn = PlatformImageCodec::orientedImage(renderCardPNG(design));
    cv::Mat card;
    if (drawn) {
        cv::cvtColor(cv::Mat(drawn->height(), drawn->width(), CV_8UC4,
                             const_cast<std::uint8_t*>(drawn->pixels().data()), drawn->bytesPerRow()),
                     card, cv::COLOR_RGBA2BGR);
    }
    return card;
}

// A lens out of focus spreads every point of the card over a disc, until its name and moves read as nothing: the disc
// the card's spectrum shows is undone over them, and both come back.
TEST_F(TesseractCardReadingTest, ADefocusedCardsNameAndMovesAreRead)
{
    CardOCRService service(sharedRecognizer());
    const CardMetadataParser parser(AppLogger(AppLogCategory::recognition), {}, CardOCRRegionLayout::standardPokemon(),
                                    {});
    for (const std::uint64_t seed : {1, 2, 3}) {
        const auto design = renderedCardDesign(seed, CardFamily::pokemon, RenderedCardFooterEra::scarletViolet);
        cv::Mat card = renderedCardPhoto(design);
        ASSERT_FALSE(card.empty());
        CardPhotoConditions::defocus(card, 0.0075 * card.rows);
        const auto metadata = parser.parse(service.recognize(testing::jpegOf(card, 90), cancellation));
        EXPECT_EQ(metadata.probableName, design.name) << "seed " << seed << " in\n" << metadata.rawText;
        ASSERT_FALSE(design.attacks.empty());
        EXPECT_THAT(metadata.attackNames, ::testing::Contains(design.attacks.front().name))
            << "seed " << seed << " in\n"
            << metadata.rawText;
    }
}

// Under a wider disc in a grainy photo the undone title keeps a speckle over its ground, and the layout analysis takes
// the name with it for a picture: read as one block, most names come back.
TEST_F(TesseractCardReadingTest, AStronglyDefocusedGrainyCardsNameIsReadMostly)
{
    CardOCRService service(sharedRecognizer());
    const CardMetadataParser parser(AppLogger(AppLogCategory::recognition), {}, CardOCRRegionLayout::standardPokemon(),
                                    {});
    int named = 0;
    std::string readings;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        const auto design = renderedCardDesign(seed, CardFamily::pokemon, RenderedCardFooterEra::scarletViolet);
        cv::Mat card = renderedCardPhoto(design);
        ASSERT_FALSE(card.empty());
        CardPhotoConditions::defocus(card, 0.009 * card.rows);
        const auto grainy = degraded(testing::pngOf(card), {.noiseSigma = 5, .noiseSeed = seed, .jpegQuality = 80});
        const auto metadata = parser.parse(service.recognize(grainy, cancellation));
        named += metadata.probableName == design.name ? 1 : 0;
        readings +=
            "seed " + std::to_string(seed) + ": " + metadata.probableName.value_or("-") + " for " + design.name + "\n";
    }
    EXPECT_GE(named, 9) << readings;
}

// A trainer's printings differ only in their footer, whose small print a lens's defocus melts into blobs that a
// Gaussian deconvolution leaves merged: undone as the disc the card shows, most number lines read whole again.
TEST_F(TesseractCardReadingTest, ADefocusedTrainersNumberAndTotalAreReadMostly)
{
    CardOCRService service(sharedRecognizer(), std::make_shared<FooterIdentityPasses>());
    const CardMetadataParser parser(AppLogger(AppLogCategory::recognition), {}, CardOCRRegionLayout::standardPokemon(),
                                    {});
    int readWhole = 0;
    std::string readings;
    for (const std::uint64_t seed : {1, 2, 3, 4, 5, 6}) {
        const auto design = renderedCardDesign(seed, CardFamily::trainer, RenderedCardFooterEra::scarletViolet);
        cv::Mat card = renderedCardPhoto(design);
        ASSERT_FALSE(card.empty());
        CardPhotoConditions::defocus(card, 0.004 * card.rows);
        const auto metadata = parser.parse(service.recognize(testing::jpegOf(card, 90), cancellation));
        const bool whole = metadata.collectorNumber == design.number && metadata.setTotal == design.total;
        readWhole += whole ? 1 : 0;
        readings += "seed " + std::to_string(seed) + ": " + metadata.collectorNumber.value_or("-") + "/" +
                    metadata.setTotal.value_or("-") + " for " + design.number + "/" + design.total.value_or("-") + "\n";
    }
    EXPECT_GE(readWhole, 4) << readings;
}

// A camera moving while the shutter was open draws every letter out along one line, until the name and the moves read
// as nothing: the streak the card shows is undone before any pass, and both come back.
TEST_F(TesseractCardReadingTest, AStreakedCardsNameAndMovesAreRead)
{
    CardOCRService service(sharedRecognizer());
    const CardMetadataParser parser(AppLogger(AppLogCategory::recognition), {}, CardOCRRegionLayout::standardPokemon(),
                                    {});
    const struct {
        std::uint64_t seed;
        double length;
        double degrees;
    } cases[] = {{1, 0.014, 10}, {2, 0.018, 100}, {3, 0.012, 40}};
    for (const auto& testCase : cases) {
        const auto design =
            renderedCardDesign(testCase.seed, CardFamily::pokemon, RenderedCardFooterEra::scarletViolet);
        auto card = testing::decodedBGR(renderCardPNG(design));
        ASSERT_FALSE(card.empty());
        CardPhotoConditions::streak(card, testCase.length * card.rows, testCase.degrees);
        const auto metadata = parser.parse(service.recognize(testing::jpegOf(card, 90), cancellation));
        EXPECT_EQ(metadata.probableName, design.name) << "seed " << testCase.seed << " in\n" << metadata.rawText;
        ASSERT_FALSE(design.attacks.empty());
        EXPECT_THAT(metadata.attackNames, ::testing::Contains(design.attacks.front().name))
            << "seed " << testCase.seed << " in\n"
            << metadata.rawText;
    }
}

// A full-art card: busy artwork over the whole face, its name and text printed in white over it.
std::vector<std::uint8_t> fullArtCardPNG(const std::string& name, std::uint64_t seed)
{
    cv::Mat card(printedCardHeight, printedCardWidth, CV_8UC3);
    cv::RNG random(seed);
    card.setTo(cv::Scalar(90, 120, 150));
    for (int shape = 0; shape < 60; ++shape) {
        const std::array<cv::Point, 3> corners{
            cv::Point(random.uniform(-100, printedCardWidth + 100), random.uniform(-100, printedCardHeight + 100)),
            cv::Point(random.uniform(-100, printedCardWidth + 100), random.uniform(-100, printedCardHeight + 100)),
            cv::Point(random.uniform(-100, printedCardWidth + 100), random.uniform(-100, printedCardHeight + 100))};
        // Mid-tone colours, some near the white of the print.
        cv::fillConvexPoly(card, corners.data(), 3,
                           cv::Scalar(random.uniform(40, 230), random.uniform(40, 230), random.uniform(40, 230)),
                           cv::LINE_AA);
    }
    const auto put = [&](const std::string& text, double left, double baseline, double capHeight) {
        const double scale = capHeight * printedCardHeight / 21.5;
        cv::putText(
            card, text,
            cv::Point(static_cast<int>(left * printedCardWidth), static_cast<int>(baseline * printedCardHeight)),
            cv::FONT_HERSHEY_DUPLEX, scale, cv::Scalar(250, 250, 250), std::max(2, static_cast<int>(scale * 2.4)),
            cv::LINE_AA);
    };
    put(name, 0.06, 0.10, 0.032);
    put("Aqua Bullet 30", 0.08, 0.70, 0.022);
    put("Illus. Someone", 0.05, 0.96, 0.014);
    return testing::pngOf(card);
}

// White print over the artwork reads as part of the picture to a reader looking for dark letters: the name is still
// read, from a copy of the header that takes light strokes for ink.
TEST_F(TesseractCardReadingTest, AFullArtCardsWhiteNameOverItsArtworkIsReadAsItsName)
{
    CardOCRService service(sharedRecognizer());
    const CardMetadataParser parser(AppLogger(AppLogCategory::recognition), {}, CardOCRRegionLayout::standardPokemon(),
                                    {});
    for (const std::uint64_t seed : {1, 3, 4, 7, 9, 10, 11, 12}) {
        const auto metadata = parser.parse(service.recognize(fullArtCardPNG("Lapras", seed), cancellation));
        EXPECT_EQ(metadata.probableName, "Lapras") << "seed " << seed << " in\n" << metadata.rawText;
    }
}

INSTANTIATE_TEST_SUITE_P(Cards, TesseractRenderedCardReadingTest,
                         ::testing::Values(RenderedCardReadingCase{CardFamily::pokemon, 1},
                                           RenderedCardReadingCase{CardFamily::pokemon, 5},
                                           RenderedCardReadingCase{CardFamily::trainer, 1}));

} // namespace
} // namespace tessavane
