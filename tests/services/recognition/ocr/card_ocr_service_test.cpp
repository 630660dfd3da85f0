#include "foundation/errors/app_error.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/ocr/card_ocr_service.h"
#include "services/recognition/ocr/footer_ocr_preprocessor.h"
#include "support/encoded_pictures/encoded_pictures.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <opencv2/imgproc.hpp>

namespace tessavane {
namespace {

// A blank card picture: the scripted recogniser reads whatever it is told to.
std::vector<std::uint8_t> visionServiceBlankCardPNG()
{
    return testing::pngOf(cv::Mat(88, 63, CV_8UC3, cv::Scalar(255, 255, 255)));
}

OCRObservation visionServiceObservation(std::string text, double x, double y, double confidence = 0.8)
{
    return {.text = std::move(text), .confidence = confidence, .x = x, .y = y, .width = 0.2, .height = 0.03};
}

// Answers each pass by its region with fixed observations (or an error) and records every request.
class ScriptedTextRecognizer final : public TextRecognizer {
public:
    // Key: the pass's region kind; none for the whole card.
    std::map<std::optional<CardOCRRegionKind>, std::vector<OCRObservation>> answers;
    // What a region (none for the whole card) read as one block answers, when it answers otherwise than read
    // automatically.
    std::map<std::optional<CardOCRRegionKind>, std::vector<OCRObservation>> oneBlockAnswers;
    std::optional<CardOCRRegionKind> failingRegion;

    std::vector<OCRObservation> recognize(const ImageBitmap& image, const TextRecognitionRequest& request) override
    {
        const auto kind = regionKind(request);
        {
            const std::lock_guard guard(m_lock);
            m_requests.push_back(request);
            m_pictures.emplace_back(image.pixels().begin(), image.pixels().end());
        }
        if (failingRegion && kind == failingRegion) {
            throw AppError::featureUnavailable();
        }
        if (const auto block = oneBlockAnswers.find(kind);
            request.layout == TextRecognitionLayout::oneBlock && block != oneBlockAnswers.end()) {
            return block->second;
        }
        const auto found = answers.find(kind);
        return found == answers.end() ? std::vector<OCRObservation>{} : found->second;
    }

    std::vector<TextRecognitionRequest> requests() const
    {
        const std::lock_guard guard(m_lock);
        return m_requests;
    }

    // The pixels each request was given, in request order.
    std::vector<std::vector<std::uint8_t>> pictures() const
    {
        const std::lock_guard guard(m_lock);
        return m_pictures;
    }

private:
    static std::optional<CardOCRRegionKind> regionKind(const TextRecognitionRequest& request)
    {
        if (!request.region) {
            return std::nullopt;
        }
        for (const auto& pass : CardOCRService::regionPasses) {
            if (CardOCRRegionLayout::standardPokemon().rect(pass.region) == *request.region) {
                return pass.region;
            }
        }
        return CardOCRRegionKind::unknown;
    }

    mutable std::mutex m_lock;
    std::vector<TextRecognitionRequest> m_requests;
    std::vector<std::vector<std::uint8_t>> m_pictures;
};

// Reports what it was given and answers with a fixed batch.
class RecordingFooterStage final : public FooterIdentityStage {
public:
    std::vector<std::vector<OCRObservation>> batches;
    std::vector<std::string> seenSeeds;
    std::set<std::string> seenVocabulary;
    bool fails = false;
    bool numberAndTotalRead = false;
    std::vector<std::string> setAsideLines;

    FooterIdentityStageOutput observeFooterIdentity(const CardOCRService&,
                                                    const FooterIdentityStageInput& input) override
    {
        for (const auto& seed : input.seeds) {
            seenSeeds.push_back(seed.text);
        }
        seenVocabulary = input.setCodeVocabulary;
        if (fails) {
            throw AppError::notFound("footer");
        }
        // As the real stage does, the card is judged settled on the seeds with what its passes read.
        auto read = input.seeds;
        for (const auto& batch : batches) {
            read.insert(read.end(), batch.begin(), batch.end());
        }
        return {.batches = batches,
                .complete = true,
                .settled = input.settlesCard && input.settlesCard(read),
                .numberAndTotalRead = numberAndTotalRead,
                .setAsideLines = setAsideLines,
                .diagnostics = {.contactSheet = FooterContactSheet::drawn({1, 2, 3}),
                                .ocrMS = 12.5,
                                .acquisitionLog = "pass tight-2x-color"}};
    }
};

// The card's body read as one block: the whole width from within the artwork's lower half, above the moves, to the
// card's bottom.
bool cardOCRTestBodyBelowTheArtwork(const std::optional<NormalizedRect>& region)
{
    const auto& layout = CardOCRRegionLayout::standardPokemon();
    return region && region->x == 0 && region->width == 1 && std::abs(region->maxY() - 1) < 1e-9 &&
           region->y > layout.artwork.y + layout.artwork.height / 2 && region->y < layout.moves.y;
}

class CardOCRServiceTest : public ::testing::Test {
protected:
    std::shared_ptr<ScriptedTextRecognizer> recognizer = std::make_shared<ScriptedTextRecognizer>();
    std::shared_ptr<RecordingFooterStage> footerStage = std::make_shared<RecordingFooterStage>();
    std::vector<std::uint8_t> card = visionServiceBlankCardPNG();
    CancellationToken cancellation;
};

TEST_F(CardOCRServiceTest, RunsTheWholeCardThenTheFiveRegionsInOrderWithTheirSettings)
{
    CardOCRService service(recognizer);
    service.recognize(card, cancellation);

    // With nothing read, the title is read once more between the first regions and the others, for light print, and
    // the card's body once more as one block after them.
    const auto requests = recognizer->requests();
    ASSERT_EQ(requests.size(), 8U);
    EXPECT_FALSE(requests[0].region.has_value());
    EXPECT_TRUE(cardOCRTestBodyBelowTheArtwork(requests[7].region));
    EXPECT_EQ(requests[7].layout, TextRecognitionLayout::oneBlock);
    const auto& layout = CardOCRRegionLayout::standardPokemon();
    const std::vector<CardOCRRegionKind> expectedRegions{CardOCRRegionKind::header, CardOCRRegionKind::classification,
                                                         CardOCRRegionKind::title,  CardOCRRegionKind::title,
                                                         CardOCRRegionKind::moves,  CardOCRRegionKind::footerStats};
    for (std::size_t index = 0; index < expectedRegions.size(); ++index) {
        EXPECT_EQ(requests[index + 1].region, layout.rect(expectedRegions[index])) << index;
    }
    for (const auto& request : requests) {
        // Each pass reads down to the smallest text any region keeps, so its lines can serve the regions inside it.
        EXPECT_EQ(request.minimumTextHeight, 0.010F);
        EXPECT_TRUE(request.languageCorrection);
        EXPECT_TRUE(request.customWords.empty());
        EXPECT_EQ(request.sizing, TextRecognitionSizing::card);
    }
}

// Blur can leave a bold title unfound while the body reads: the header is then read once more, and only then.
TEST_F(CardOCRServiceTest, TheHeaderIsReadAgainOnlyWhereNoSureTitleLineWasRead)
{
    struct Case {
        const char* what;
        std::vector<OCRObservation> titleLines;
        std::size_t headerPasses;
    };
    // Lower edges at 0.885: lines centred at 0.1 of the height from the top, in the title area. The header pass reads
    // on its own where the whole card's pass left it empty or unsure; the header is read again after the passes.
    const std::vector<Case> cases{
        {"no title line", {}, 2},
        {"a sure title", {visionServiceObservation("Pikachu", 0.1, 0.885, 0.95)}, 0},
        {"an unsure title", {visionServiceObservation("Pikachu", 0.1, 0.885, 0.6)}, 2},
        {"a sure piece too short for a name", {visionServiceObservation("Ve", 0.1, 0.885, 0.97)}, 1},
    };
    for (const auto& testCase : cases) {
        auto scripted = std::make_shared<ScriptedTextRecognizer>();
        scripted->answers[std::nullopt] = testCase.titleLines;
        scripted->answers[std::nullopt].push_back(visionServiceObservation("Draw 3 cards.", 0.1, 0.485, 0.95));
        CardOCRService service(scripted);
        service.recognize(card, cancellation);

        const auto& header = CardOCRRegionLayout::standardPokemon().header;
        const auto requests = scripted->requests();
        const auto headerPasses = std::ranges::count_if(
            requests, [&](const TextRecognitionRequest& request) { return request.region == header; });
        EXPECT_EQ(static_cast<std::size_t>(headerPasses), testCase.headerPasses) << testCase.what;
    }
}

TEST_F(CardOCRServiceTest, EachBatchKeepsItsOwnMinimumTextHeightAndReusedLinesTakeTheirRegion)
{
    const auto line = [](std::string text, double topDownCenter, double height) {
        return OCRObservation{.text = std::move(text),
                              .confidence = 0.95,
                              .x = 0.1,
                              .y = 1 - topDownCenter - height / 2,
                              .width = 0.3,
                              .height = height};
    };
    // Weakness at 0.011 is too low for the whole card (0.015) but not for the footer stats (0.010); the artwork's
    // line lies in no region pass.
    recognizer->answers[std::nullopt] = {line("Pikachu", 0.1, 0.03), line("Weakness", 0.78, 0.011),
                                         line("Illus. Someone", 0.3, 0.012)};
    CardOCRService service(recognizer);

    const auto result = service.recognize(card, cancellation);

    std::map<std::string, std::optional<CardOCRRegionKind>> regions;
    for (const auto& observation : result.observations) {
        regions[observation.text] = observation.sourceRegion;
    }
    const std::map<std::string, std::optional<CardOCRRegionKind>> expected{
        {"Pikachu", std::nullopt}, {"Weakness", CardOCRRegionKind::footerStats}};
    EXPECT_EQ(regions, expected);
}

struct VisionServiceReuseCase {
    const char* name;
    std::vector<OCRObservation> wholeCard;
    std::vector<OCRObservation> header;
    std::vector<OCRObservation> strip;
    std::vector<std::optional<CardOCRRegionKind>> expectedRequests;
    const char* expectedText = "Basic\nPikachu";
};

// A stage line in the classification strip and a name line in the title strip, both inside the header.
OCRObservation visionServiceStageLine(double confidence)
{
    return visionServiceObservation("Basic", 0.1, 1 - 0.03 - 0.015, confidence);
}

OCRObservation visionServiceNameLine(double confidence)
{
    return visionServiceObservation("Pikachu", 0.1, 1 - 0.1 - 0.015, confidence);
}

class CardOCRServiceReuseTest : public CardOCRServiceTest,
                                public ::testing::WithParamInterface<VisionServiceReuseCase> {};

TEST_P(CardOCRServiceReuseTest, ARegionReadsOnlyWhatTheLatestPassOverAllOfItDidNotReadConfidently)
{
    const auto& sample = GetParam();
    recognizer->answers[std::nullopt] = sample.wholeCard;
    recognizer->answers[CardOCRRegionKind::header] = sample.header;
    recognizer->answers[CardOCRRegionKind::unknown] = sample.strip;
    CardOCRService service(recognizer);

    const auto result = service.recognize(card, cancellation);

    // A strip around an unsure line matches no region: unknown.
    std::vector<std::optional<CardOCRRegionKind>> requested;
    for (const auto& request : recognizer->requests()) {
        std::optional<CardOCRRegionKind> kind;
        if (request.region) {
            kind = CardOCRRegionKind::unknown;
        }
        for (const auto& pass : CardOCRService::regionPasses) {
            if (request.region == service.layout().rect(pass.region)) {
                kind = pass.region;
            }
        }
        requested.push_back(kind);
    }
    EXPECT_EQ(requested, sample.expectedRequests);
    EXPECT_EQ(result.combinedText, sample.expectedText);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CardOCRServiceReuseTest,
    ::testing::Values(
        VisionServiceReuseCase{"ConfidentWholeCardServesTheHeaderAndItsStrips",
                               {visionServiceStageLine(0.9), visionServiceNameLine(0.95)},
                               {},
                               {},
                               {std::nullopt, CardOCRRegionKind::moves, CardOCRRegionKind::footerStats}},
        // The strip also reaches the name's line; what it reads there is not the unsure line's and is dropped.
        VisionServiceReuseCase{
            "AnUnsureLineIsReadAgainInAStripWhoseReadingServesTheStripsInside",
            {visionServiceStageLine(0.89), visionServiceNameLine(0.95)},
            {},
            {visionServiceStageLine(0.93), visionServiceObservation("Pika", 0.1, 0.885, 0.99)},
            {std::nullopt, CardOCRRegionKind::unknown, CardOCRRegionKind::moves, CardOCRRegionKind::footerStats}},
        VisionServiceReuseCase{"NoConfidentLineReadsTheWholeRegion",
                               {visionServiceStageLine(0.5), visionServiceNameLine(0.5)},
                               {visionServiceStageLine(0.8), visionServiceNameLine(0.97)},
                               {},
                               {std::nullopt, CardOCRRegionKind::header, CardOCRRegionKind::classification,
                                CardOCRRegionKind::moves, CardOCRRegionKind::footerStats}},
        VisionServiceReuseCase{
            "AStripWithNoLineReadIsReadOnItsOwn",
            {visionServiceNameLine(0.95)},
            {},
            {},
            {std::nullopt, CardOCRRegionKind::classification, CardOCRRegionKind::moves, CardOCRRegionKind::footerStats},
            "Pikachu"}),
    [](const auto& info) { return info.param.name; });

TEST_F(CardOCRServiceTest, RegionObservationsCarryTheirPassWhateverTheirBoxAndAFailedRegionIsSkipped)
{
    recognizer->answers[std::nullopt] = {visionServiceObservation("Pikachu", 0.05, 0.9)};
    // Boxes far from their region: the tag follows the pass, not the box.
    recognizer->answers[CardOCRRegionKind::header] = {visionServiceObservation("Basic", 0.05, 0.1)};
    recognizer->answers[CardOCRRegionKind::title] = {visionServiceObservation("lost", 0.5, 0.5)};
    recognizer->answers[CardOCRRegionKind::moves] = {visionServiceObservation("Thunder Shock", 0.1, 0.4)};
    recognizer->failingRegion = CardOCRRegionKind::title;
    CardOCRService service(recognizer);

    const auto result = service.recognize(card, cancellation);

    std::map<std::string, std::optional<CardOCRRegionKind>> regions;
    for (const auto& observation : result.observations) {
        regions[observation.text] = observation.sourceRegion;
    }
    const std::map<std::string, std::optional<CardOCRRegionKind>> expected{
        {"Pikachu", std::nullopt}, {"Basic", CardOCRRegionKind::header}, {"Thunder Shock", CardOCRRegionKind::moves}};
    EXPECT_EQ(regions, expected);
}

struct VisionServiceTieCase {
    const char* name;
    double wholeCardConfidence;
    double regionConfidence;
    std::optional<CardOCRRegionKind> expectedSource;
};

class CardOCRServiceTieTest : public CardOCRServiceTest, public ::testing::WithParamInterface<VisionServiceTieCase> {};

TEST_P(CardOCRServiceTieTest, TheEarlierPassKeepsASameReadingUnlessALaterOneIsStrictlySurer)
{
    const auto& sample = GetParam();
    recognizer->answers[std::nullopt] = {visionServiceObservation("Pikachu", 0.1, 0.9, sample.wholeCardConfidence)};
    recognizer->answers[CardOCRRegionKind::title] = {
        visionServiceObservation("pikachu ", 0.11, 0.9, sample.regionConfidence)};
    CardOCRService service(recognizer);

    const auto result = service.recognize(card, cancellation);

    ASSERT_EQ(result.observations.size(), 1U);
    EXPECT_EQ(result.observations[0].sourceRegion, sample.expectedSource);
}

INSTANTIATE_TEST_SUITE_P(Cases, CardOCRServiceTieTest,
                         ::testing::Values(VisionServiceTieCase{"EqualKeepsWholeCard", 0.7, 0.7, std::nullopt},
                                           VisionServiceTieCase{"SurerRegionWins", 0.7, 0.9, CardOCRRegionKind::title},
                                           VisionServiceTieCase{"LessSureRegionLoses", 0.9, 0.7, std::nullopt}),
                         [](const auto& info) { return info.param.name; });

// Dark strokes blurred into their white surround, as a photo out of focus shows printed text.
std::vector<std::uint8_t> visionServiceBlurredStrokesPNG()
{
    cv::Mat card(352, 252, CV_8UC3, cv::Scalar(255, 255, 255));
    for (int column = 20; column < 230; column += 9) {
        cv::rectangle(card, cv::Rect(column, 20, 3, 60), cv::Scalar(20, 20, 20), cv::FILLED);
    }
    cv::GaussianBlur(card, card, cv::Size(0, 0), 2.5);
    return testing::pngOf(card);
}

// A title's strokes on a card of the recognition's size, sharp or spread by a defocus of 7 pixels.
std::vector<std::uint8_t> visionServiceTitleStrokesPNG(double blur)
{
    cv::Mat card(1050, 750, CV_8UC3, cv::Scalar(255, 255, 255));
    for (int column = 60; column < 500; column += 24) {
        cv::rectangle(card, cv::Rect(column, 70, 8, 60), cv::Scalar(20, 20, 20), cv::FILLED);
    }
    if (blur > 0) {
        cv::GaussianBlur(card, card, cv::Size(0, 0), blur);
    }
    return testing::pngOf(card);
}

// A defocused photo spreads a title's strokes until no line is found there: with no sure title read, the title's rows
// are read once more deconvolved (grey, where the thresholded copies are black and white), as the layout analysis
// finds their lines and, where that gives no fair title, as one block; a fair title read so ends the header's
// reading; a sharp card's title is not deconvolved.
TEST_F(CardOCRServiceTest, ABlurredTitleLeftUnsureIsReadOnceMoreFromItsRowsDeconvolved)
{
    const struct {
        const char* what;
        std::vector<std::uint8_t> card;
        std::vector<OCRObservation> title;
        std::size_t deconvolved;
        std::size_t thresholded;
    } cases[] = {
        {"blurred, nothing read", visionServiceTitleStrokesPNG(7), {}, 2, 1},
        {"blurred, a fair title", visionServiceTitleStrokesPNG(7), {visionServiceNameLine(0.7)}, 1, 0},
        {"sharp, nothing read", visionServiceTitleStrokesPNG(0), {}, 0, 1},
    };
    for (const auto& testCase : cases) {
        auto scripted = std::make_shared<ScriptedTextRecognizer>();
        scripted->answers[CardOCRRegionKind::title] = testCase.title;
        CardOCRService service(scripted);
        service.recognize(testCase.card, cancellation);

        const auto decoded = PlatformImageCodec::orientedImage(testCase.card);
        ASSERT_TRUE(decoded);
        const std::vector<std::uint8_t> original(decoded->pixels().begin(), decoded->pixels().end());
        const auto& title = service.layout().title;
        const auto rowBytes = static_cast<std::size_t>(decoded->bytesPerRow());
        const auto row = [&](const std::vector<std::uint8_t>& pixels, double at) {
            const auto first = static_cast<std::size_t>(at * decoded->height()) * rowBytes;
            return std::vector<std::uint8_t>(pixels.begin() + static_cast<std::ptrdiff_t>(first),
                                             pixels.begin() + static_cast<std::ptrdiff_t>(first + rowBytes));
        };
        const double titleRow = title.y + title.height / 2;
        const auto requests = scripted->requests();
        const auto pictures = scripted->pictures();
        std::size_t deconvolved = 0;
        std::size_t thresholded = 0;
        for (std::size_t index = 0; index < requests.size(); ++index) {
            const auto& picture = pictures[index];
            if (requests[index].region != title || picture.size() != original.size() ||
                row(picture, titleRow) == row(original, titleRow) || row(picture, 0.9) != row(original, 0.9)) {
                continue;
            }
            const auto pixels = row(picture, titleRow);
            const bool grey =
                std::ranges::any_of(pixels, [](std::uint8_t level) { return level != 0 && level != 255; });
            ++(grey ? deconvolved : thresholded);
        }
        EXPECT_EQ(deconvolved, testCase.deconvolved) << testCase.what;
        EXPECT_EQ(thresholded, testCase.thresholded) << testCase.what;
    }
}

TEST_F(CardOCRServiceTest, WhatIsReadAgainForAnUnsureLineIsReadWithTheBlurredStrokesParted)
{
    const auto blurred = visionServiceBlurredStrokesPNG();
    const auto decoded = PlatformImageCodec::orientedImage(blurred);
    ASSERT_TRUE(decoded);
    const auto parted = FooterOCRPreprocessor::partBlurredStrokes(*decoded);
    ASSERT_TRUE(parted);
    const std::vector<std::uint8_t> original(decoded->pixels().begin(), decoded->pixels().end());
    const std::vector<std::uint8_t> sharpened(parted->pixels().begin(), parted->pixels().end());
    ASSERT_NE(original, sharpened);
    // Unsure name and stage lines: the header is read again whole; the regions without any line read the original.
    recognizer->answers[std::nullopt] = {visionServiceStageLine(0.5), visionServiceNameLine(0.5)};
    recognizer->answers[CardOCRRegionKind::header] = {visionServiceStageLine(0.95), visionServiceNameLine(0.97)};
    CardOCRService service(recognizer);

    service.recognize(blurred, cancellation);

    const auto requests = recognizer->requests();
    const auto pictures = recognizer->pictures();
    ASSERT_EQ(requests.size(), pictures.size());
    const auto& layout = service.layout();
    // Only the rows a request reads need their strokes parted; every other row keeps the card's own pixels.
    const auto rowBytes = static_cast<std::size_t>(decoded->bytesPerRow());
    const auto rowsOf = [&](const std::vector<std::uint8_t>& pixels, int first, int end) {
        return std::vector<std::uint8_t>(pixels.begin() + static_cast<std::ptrdiff_t>(first * rowBytes),
                                         pixels.begin() + static_cast<std::ptrdiff_t>(end * rowBytes));
    };
    std::map<std::string, bool> readParted;
    for (std::size_t index = 0; index < requests.size(); ++index) {
        const auto& picture = pictures[index];
        ASSERT_EQ(picture.size(), original.size()) << index;
        for (int row = 0; row < decoded->height(); ++row) {
            const auto pixels = rowsOf(picture, row, row + 1);
            ASSERT_TRUE(pixels == rowsOf(original, row, row + 1) || pixels == rowsOf(sharpened, row, row + 1))
                << index << " row " << row;
        }
        std::string name = "whole card";
        const auto region = requests[index].region.value_or(NormalizedRect{0, 0, 1, 1});
        for (const auto& pass : CardOCRService::regionPasses) {
            if (requests[index].region == layout.rect(pass.region)) {
                name = std::string(toString(pass.region));
            }
        }
        const int first = static_cast<int>(std::floor(region.y * decoded->height()));
        const int end = static_cast<int>(std::ceil(region.maxY() * decoded->height()));
        readParted[name] = picture != original && rowsOf(picture, first, end) == rowsOf(sharpened, first, end);
    }
    const std::map<std::string, bool> expected{{"whole card", false},
                                               {std::string(toString(CardOCRRegionKind::header)), true},
                                               {std::string(toString(CardOCRRegionKind::moves)), false},
                                               {std::string(toString(CardOCRRegionKind::footerStats)), false}};
    EXPECT_EQ(readParted, expected);
}

TEST_F(CardOCRServiceTest, JoinsTheTextsInReadingOrderAndAveragesTheirConfidences)
{
    recognizer->answers[std::nullopt] = {visionServiceObservation("HP 60", 0.75, 0.9, 1.0),
                                         visionServiceObservation("Pikachu", 0.05, 0.9, 0.5)};
    CardOCRService service(recognizer);

    const auto result = service.recognize(card, cancellation);

    EXPECT_EQ(result.combinedText, "Pikachu\nHP 60");
    EXPECT_DOUBLE_EQ(result.averageConfidence, 0.75);
}

TEST_F(CardOCRServiceTest, FailsBeforeAnyPassOnBytesThatAreNoPictureOrACancelledTask)
{
    CardOCRService service(recognizer, footerStage);
    const std::vector<std::uint8_t> text{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    try {
        service.recognize(text, cancellation);
        FAIL() << "expected unrecognizedCard";
    } catch (const AppError& error) {
        EXPECT_EQ(error.kind(), AppError::Kind::unrecognizedCard);
    }
    EXPECT_THROW(service.recognize(std::vector<std::uint8_t>{}, cancellation), AppError);

    CancellationToken cancelled;
    cancelled.cancel();
    EXPECT_THROW(service.recognize(card, cancelled), CancellationError);

    EXPECT_TRUE(recognizer->requests().empty());
    EXPECT_TRUE(footerStage->seenSeeds.empty());
}

TEST_F(CardOCRServiceTest, AFailingWholeCardPassFailsTheRecognition)
{
    class FailingRecognizer final : public TextRecognizer {
    public:
        std::vector<OCRObservation> recognize(const ImageBitmap&, const TextRecognitionRequest& request) override
        {
            if (!request.region) {
                throw AppError::featureUnavailable();
            }
            return {};
        }
    };
    CardOCRService service(std::make_shared<FailingRecognizer>());
    EXPECT_THROW(service.recognize(card, cancellation), AppError);
}

TEST_F(CardOCRServiceTest, ObserveSendsCustomWordsOnlyWithLanguageCorrection)
{
    CardOCRService service(recognizer);
    const ImageBitmap image(2, 2, BitmapAlpha::opaque, std::vector<std::uint8_t>(16, 255));
    const std::vector<std::string> words{"PAL", "SV3a"};

    service.observe(image, std::nullopt, std::nullopt, 0.02F, false, words);
    service.observe(image, std::nullopt, std::nullopt, 0.02F, true, words);

    const auto requests = recognizer->requests();
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_FALSE(requests[0].languageCorrection);
    EXPECT_TRUE(requests[0].customWords.empty());
    EXPECT_TRUE(requests[1].languageCorrection);
    EXPECT_EQ(requests[1].customWords, words);
}

TEST_F(CardOCRServiceTest, FooterVocabularyKeepsCodesOfThreeOrFourCharactersUnchanged)
{
    CardOCRService service(recognizer);
    service.setFooterSetCodeVocabulary({"PAL", "sv", "SV3a", "ABCDE", "  PR", "Pé1"});
    EXPECT_EQ(service.setCodeVocabulary(), (std::set<std::string>{"PAL", "SV3a", "  PR", "Pé1"}));

    service.setFooterSetCodeVocabulary({});
    EXPECT_TRUE(service.setCodeVocabulary().empty());
}

TEST_F(CardOCRServiceTest, FooterStageGetsTheSeedsAndVocabularyAndItsBatchesMergeLast)
{
    recognizer->answers[std::nullopt] = {visionServiceObservation("SVI", 0.05, 0.02, 0.6)};
    recognizer->answers[CardOCRRegionKind::title] = {visionServiceObservation("Pikachu", 0.05, 0.9)};
    // The same code read again surer replaces the seed in place; a new reading is appended.
    footerStage->batches = {{visionServiceObservation("SVI", 0.06, 0.02, 0.9)},
                            {visionServiceObservation("025/198", 0.3, 0.02, 0.9)}};
    footerStage->setAsideLines = {"O25/I98"};
    CardOCRService service(recognizer, footerStage);
    service.setFooterSetCodeVocabulary({"SVI", "PAL"});

    const auto recognition = service.recognizeWithFooterDiagnostics(card, cancellation);

    EXPECT_EQ(footerStage->seenSeeds, (std::vector<std::string>{"SVI", "Pikachu"}));
    EXPECT_EQ(footerStage->seenVocabulary, (std::set<std::string>{"PAL", "SVI"}));
    EXPECT_EQ(recognition.result.combinedText, "Pikachu\nSVI\n025/198");
    EXPECT_DOUBLE_EQ(recognition.result.observations[1].confidence, 0.9);
    EXPECT_EQ(recognition.footerDiagnostics.acquisitionLog, "pass tight-2x-color");
    // Lines the stage set aside travel beside the reading, never in it.
    EXPECT_EQ(recognition.result.setAsideFooterLines, std::vector<std::string>{"O25/I98"});
}

TEST_F(CardOCRServiceTest, TheMovesAndStatsAreReadAfterTheFooterAndAgainOnlyWhileItLeftTheNumberOpen)
{
    const auto& layout = CardOCRRegionLayout::standardPokemon();
    const auto confidentMove = visionServiceObservation("Thunder Shock", 0.1, 1 - 0.55 - 0.015, 0.95);
    const auto unsureMove = visionServiceObservation("Qu1ck Attack", 0.1, 1 - 0.65 - 0.015, 0.5);
    for (const bool numberAndTotalRead : {false, true}) {
        recognizer = std::make_shared<ScriptedTextRecognizer>();
        recognizer->answers[std::nullopt] = {visionServiceNameLine(0.95), confidentMove, unsureMove};
        recognizer->answers[CardOCRRegionKind::unknown] = {visionServiceObservation("Quick Attack", 0.1, 0.335, 0.9)};
        footerStage->numberAndTotalRead = numberAndTotalRead;
        footerStage->seenSeeds.clear();
        CardOCRService service(recognizer, footerStage);

        const auto result = service.recognize(card, cancellation);

        // The footer's seeds are the whole card and the header's regions; the body's regions come after the footer.
        EXPECT_EQ(footerStage->seenSeeds, (std::vector<std::string>{"Pikachu", "Thunder Shock", "Qu1ck Attack"}));
        std::vector<std::optional<NormalizedRect>> expected{std::nullopt, layout.classification};
        if (!numberAndTotalRead) {
            // The unsure line's strip: its height again, half above and half below.
            expected.push_back(NormalizedRect{layout.moves.x, 0.62, layout.moves.width, 0.06});
            expected.push_back(layout.footerStats);
        }
        std::vector<std::optional<NormalizedRect>> requested;
        for (const auto& request : recognizer->requests()) {
            requested.push_back(request.region);
        }
        ASSERT_EQ(requested.size(), expected.size()) << numberAndTotalRead;
        for (std::size_t index = 0; index < requested.size(); ++index) {
            ASSERT_EQ(requested[index].has_value(), expected[index].has_value()) << index;
            if (requested[index]) {
                EXPECT_NEAR(requested[index]->y, expected[index]->y, 1e-9) << numberAndTotalRead << " " << index;
                EXPECT_NEAR(requested[index]->height, expected[index]->height, 1e-9)
                    << numberAndTotalRead << " " << index;
            }
        }
        EXPECT_EQ(result.combinedText.find("Quick Attack") != std::string::npos, !numberAndTotalRead);
        EXPECT_NE(result.combinedText.find("Thunder Shock"), std::string::npos);
    }
}

// On a noisy far card the layout analysis can take the move names for artwork and read only the damage beside them.
TEST_F(CardOCRServiceTest, MovesReadAsFiguresAloneAreReadOnceMoreAsOneBlock)
{
    const auto damage = visionServiceObservation("20", 0.7, 1 - 0.55 - 0.015, 0.97);
    const auto move = visionServiceObservation("Gnaw", 0.1, 1 - 0.6 - 0.015, 0.9);
    const struct {
        const char* what;
        std::vector<OCRObservation> moves;
        bool numberAndTotalRead;
        bool readAsOneBlock;
    } cases[] = {
        {"figures alone", {damage}, false, true},
        {"a move name read", {damage, move}, false, false},
        {"nothing read there", {}, false, false},
        {"figures alone, the footer's number and total read", {damage}, true, false},
    };
    for (const auto& testCase : cases) {
        recognizer = std::make_shared<ScriptedTextRecognizer>();
        recognizer->answers[std::nullopt] = {visionServiceNameLine(0.95)};
        recognizer->answers[CardOCRRegionKind::moves] = testCase.moves;
        recognizer->oneBlockAnswers[CardOCRRegionKind::moves] = {
            damage, visionServiceObservation("Water Gun", 0.1, 0.335, 0.9)};
        footerStage->numberAndTotalRead = testCase.numberAndTotalRead;
        CardOCRService service(recognizer, footerStage);

        const auto result = service.recognize(card, cancellation);

        const auto requests = recognizer->requests();
        const auto oneBlock = std::ranges::count_if(requests, [](const TextRecognitionRequest& request) {
            return request.layout == TextRecognitionLayout::oneBlock;
        });
        EXPECT_EQ(oneBlock, testCase.readAsOneBlock ? 1 : 0) << testCase.what;
        if (testCase.readAsOneBlock) {
            EXPECT_EQ(requests.back().region, CardOCRRegionLayout::standardPokemon().moves) << testCase.what;
        }
        EXPECT_EQ(result.combinedText.find("Water Gun") != std::string::npos, testCase.readAsOneBlock) << testCase.what;
    }
}

// The layout analysis can take a whole card for one picture and give no line of it, though read as one block its
// body's lines come, with marks read as lines beside them: unsure fragments, and stray figures read surely. The
// artwork above the body is not read so. Once the footer gave the number with its total, nothing more is read.
TEST_F(CardOCRServiceTest, AWholeCardThatGivesNoLineHasItsBodyReadOnceMoreAsOneBlockWhileTheNumberIsOpen)
{
    const auto move = visionServiceObservation("Hydro Pump", 0.1, 0.4, 0.9);
    const auto marks = visionServiceObservation("ue QO", 0.1, 0.7, 0.3);
    const auto figure = visionServiceObservation("4", 0.1, 0.85, 0.9);
    const struct {
        const char* what;
        bool wholeCardRead;
        bool numberAndTotalRead;
        bool readAsOneBlock;
    } cases[] = {
        {"nothing read on the whole card", false, false, true},
        {"a line read on the whole card", true, false, false},
        {"the footer's number and total read", false, true, false},
    };
    for (const auto& testCase : cases) {
        recognizer = std::make_shared<ScriptedTextRecognizer>();
        if (testCase.wholeCardRead) {
            recognizer->answers[std::nullopt] = {visionServiceNameLine(0.95)};
        }
        recognizer->oneBlockAnswers[CardOCRRegionKind::unknown] = {move, marks, figure};
        footerStage->numberAndTotalRead = testCase.numberAndTotalRead;
        CardOCRService service(recognizer, footerStage);

        const auto result = service.recognize(card, cancellation);

        const auto requests = recognizer->requests();
        const auto bodyAsOneBlock = std::ranges::count_if(requests, [](const TextRecognitionRequest& request) {
            return cardOCRTestBodyBelowTheArtwork(request.region) && request.layout == TextRecognitionLayout::oneBlock;
        });
        const auto wholeCardAsOneBlock = std::ranges::count_if(requests, [](const TextRecognitionRequest& request) {
            return !request.region && request.layout == TextRecognitionLayout::oneBlock;
        });
        EXPECT_EQ(bodyAsOneBlock, testCase.readAsOneBlock ? 1 : 0) << testCase.what;
        EXPECT_EQ(wholeCardAsOneBlock, 0) << testCase.what;
        EXPECT_EQ(result.combinedText.find("Hydro Pump") != std::string::npos, testCase.readAsOneBlock)
            << testCase.what;
        EXPECT_EQ(result.combinedText.find("ue QO"), std::string::npos) << testCase.what;
        EXPECT_EQ(result.combinedText.find('4'), std::string::npos) << testCase.what;
    }
}

TEST_F(CardOCRServiceTest, WithASettledCheckTheHeaderAndFooterComeFirstAndNothingIsReadOnceTheCardIsSettled)
{
    const auto& layout = CardOCRRegionLayout::standardPokemon();
    struct Case {
        const char* label;
        // The text whose reading settles the card.
        std::string settledBy;
        std::vector<std::optional<NormalizedRect>> requested;
        std::string text;
    };
    // The header holds the name confidently; the whole card adds a move; nothing else is read anywhere.
    const Case cases[] = {
        {"the footer settles it", "025/198", {layout.header}, "Pikachu\nSVI 025/198"},
        // Once the whole card's lines settle the card, no region is read.
        {"the whole card settles it",
         "Thunder Shock",
         {layout.header, std::nullopt},
         "Pikachu\nThunder Shock\nSVI 025/198"},
        // The header is not read again the same way, and its reading serves the title inside it; the regions no
        // pass read a line in are read.
        {"nothing settles it",
         "never read",
         {layout.header, std::nullopt, layout.classification, layout.footerStats},
         "Pikachu\nThunder Shock\nSVI 025/198"},
    };
    for (const auto& testCase : cases) {
        recognizer = std::make_shared<ScriptedTextRecognizer>();
        recognizer->answers[CardOCRRegionKind::header] = {visionServiceNameLine(0.95)};
        recognizer->answers[std::nullopt] = {visionServiceObservation("Thunder Shock", 0.1, 1 - 0.55 - 0.015, 0.95)};
        footerStage->batches = {{visionServiceObservation("SVI 025/198", 0.05, 0.02, 0.9)}};
        footerStage->seenSeeds.clear();
        CardOCRService service(recognizer, footerStage);
        std::vector<std::string> judged;
        const CardOCRService::SettledReadingCheck settled = [&](const OCRCardResult& reading) {
            judged.push_back(reading.combinedText);
            return reading.combinedText.find(testCase.settledBy) != std::string::npos;
        };

        const auto recognition = service.recognizeWithFooterDiagnostics(card, cancellation, settled);

        std::vector<std::optional<NormalizedRect>> requested;
        for (const auto& request : recognizer->requests()) {
            requested.push_back(request.region);
        }
        EXPECT_EQ(requested, testCase.requested) << testCase.label;
        // A stage that read no crop of its own runs once, on the header's lines alone.
        EXPECT_EQ(footerStage->seenSeeds, std::vector<std::string>{"Pikachu"}) << testCase.label;
        EXPECT_EQ(recognition.result.combinedText, testCase.text) << testCase.label;
        EXPECT_EQ(recognition.footerDiagnostics.acquisitionLog, "pass tight-2x-color") << testCase.label;
        ASSERT_FALSE(judged.empty()) << testCase.label;
        EXPECT_EQ(judged.front(), "Pikachu\nSVI 025/198") << testCase.label;
    }
}

TEST_F(CardOCRServiceTest, ALineTheHeaderReadSurelyOnItsOwnIsNotReadAgainWhereTheWholeCardWasUnsureOfIt)
{
    const auto& header = CardOCRRegionLayout::standardPokemon().header;
    struct Case {
        const char* what;
        double headerNameConfidence;
        // Reads of the header's rows, whole or around an unsure line: its own first read among them.
        std::ptrdiff_t headerReads;
    };
    const Case cases[] = {
        {"the header read the name surely", 0.95, 1},
        // Read again with its strokes parted, then thresholded, as no sure title was read.
        {"the header was unsure of it too", 0.6, 3},
    };
    for (const auto& testCase : cases) {
        recognizer = std::make_shared<ScriptedTextRecognizer>();
        recognizer->answers[CardOCRRegionKind::header] = {visionServiceNameLine(testCase.headerNameConfidence)};
        // The whole card reads the same name on the same spot, unsure.
        recognizer->answers[std::nullopt] = {visionServiceNameLine(0.5),
                                             visionServiceObservation("Thunder Shock", 0.1, 1 - 0.55 - 0.015, 0.95)};
        footerStage->batches = {{visionServiceObservation("SVI 025/198", 0.05, 0.02, 0.9)}};
        CardOCRService service(recognizer, footerStage);
        const CardOCRService::SettledReadingCheck neverSettled = [](const OCRCardResult&) { return false; };

        const auto recognition = service.recognizeWithFooterDiagnostics(card, cancellation, neverSettled);

        const auto requests = recognizer->requests();
        const auto headerReads = std::ranges::count_if(requests, [&](const TextRecognitionRequest& request) {
            const bool aPassRegion = std::ranges::any_of(CardOCRService::regionPasses, [&](const auto& pass) {
                return CardOCRRegionLayout::standardPokemon().rect(pass.region) == request.region;
            });
            return request.region == header || (request.region && !aPassRegion && request.region->y >= header.y &&
                                                request.region->maxY() <= header.maxY());
        });
        EXPECT_EQ(headerReads, testCase.headerReads) << testCase.what;
        // The surest reading of the name stands, as reading it again would have left it.
        const auto& lines = recognition.result.observations;
        const auto name =
            std::ranges::find(lines, std::string("Pikachu"), [](const OCRObservation& line) { return line.text; });
        ASSERT_NE(name, lines.end()) << testCase.what;
        EXPECT_DOUBLE_EQ(name->confidence, testCase.headerNameConfidence) << testCase.what;
    }
}

TEST_F(CardOCRServiceTest, FooterDiagnosticsStayUntilClearedAndAFailingStageFailsTheRecognition)
{
    CardOCRService service(recognizer, footerStage);
    service.recognize(card, cancellation);
    EXPECT_EQ(service.lastFooterDebugJPEG(), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_DOUBLE_EQ(service.lastFooterOCRMS(), 12.5);
    EXPECT_EQ(service.lastFooterAcquisitionLog(), "pass tight-2x-color");

    service.clearFooterDiagnostics();
    EXPECT_FALSE(service.lastFooterDebugJPEG().has_value());
    EXPECT_DOUBLE_EQ(service.lastFooterOCRMS(), 0);
    EXPECT_EQ(service.lastFooterAcquisitionLog(), "");

    footerStage->fails = true;
    EXPECT_THROW(service.recognize(card, cancellation), AppError);
}

TEST_F(CardOCRServiceTest, WithoutAFooterStageNoFooterPassRunsAndNoDiagnosticsAppear)
{
    recognizer->answers[std::nullopt] = {visionServiceObservation("Pikachu", 0.05, 0.9)};
    CardOCRService service(recognizer);

    const auto recognition = service.recognizeWithFooterDiagnostics(card, cancellation);

    EXPECT_EQ(recognition.result.combinedText, "Pikachu");
    EXPECT_EQ(recognition.footerDiagnostics, FooterOCRDiagnostics{});
    EXPECT_FALSE(service.lastFooterDebugJPEG().has_value());
}

} // namespace
} // namespace tessavane
