/*
 * Drives the staged footer reading of a card picture with scripted recognition results, so the
 * tests can check which crops are read, in what order and when reading stops, without real text
 * recognition. Each test writes card lines in card coordinates, and the scripted recogniser
 * converts them into the crop being read. The stage under test converts them back, so matching
 * positions prove the round trip. The fixture collects the stage's log lines, and the order of
 * passes is taken from them. Answers are handed out by call number and not by crop, so a script
 * must list them in the order the passes run.
 */
#include "foundation/errors/app_error.h"
#include "foundation/logging/app_logger.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/ocr/card_ocr_service.h"
#include "services/recognition/ocr/footer_identity_passes.h"
#include "support/rendered_cards/card_photo_conditions.h"
#include "support/rendered_cards/rendered_card_design.h"
#include "support/rendered_cards/rendered_card_renderer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace tessavane {
namespace {

// Both crops end at 0.990 of the card's height, measured from the top; the expanded one starts
// higher, at 0.905 instead of 0.928, and is a little wider. Scripted lines are converted with
// these rectangles and the stage converts them back with its own, so a difference between the two
// would shift the positions that the tests compare to within 1e-9.
constexpr NormalizedRect footerPassesTightCrop{.x = 0.018, .y = 0.928, .width = 0.52, .height = 0.062};
constexpr NormalizedRect footerPassesExpandedCrop{.x = 0.014, .y = 0.905, .width = 0.56, .height = 0.085};

// A line whose box starts at (left, top), measured from the card's top-left corner.
OCRObservation footerPassesLine(std::string text, double left, double top, double width)
{
    // Observations measure y from the bottom edge up to the box's lower side, while crops measure
    // y from the top. A top of 0.94 with this height therefore gives y = 1 - 0.94 - 0.025 = 0.035.
    constexpr double height = 0.025;
    return {
        .text = std::move(text), .confidence = 0.9, .x = left, .y = 1 - top - height, .width = width, .height = height};
}

// The code covers x 0.05 to 0.15 and the number 0.16 to 0.26 on the same row, so together they
// form one footer line. The code is also in the fixture's vocabulary.
const OCRObservation footerPassesCode = footerPassesLine("OBF EN", 0.05, 0.94, 0.1);
const OCRObservation footerPassesNumber = footerPassesLine("047/198", 0.16, 0.94, 0.1);
const OCRObservation footerPassesWholeLine = footerPassesLine("OBF EN 047/198", 0.05, 0.94, 0.2);
// Older cards print number and total at the bottom right, above the copyright line, without a set code.
const OCRObservation footerPassesClassicNumber = footerPassesLine("58/102", 0.8, 0.83, 0.1);
// Runs from 0.80 to 0.88 of the height, which holds the classic number's box from 0.83 to 0.855.
constexpr NormalizedRect footerPassesClassicCrop{.x = 0.50, .y = 0.80, .width = 0.47, .height = 0.08};

// A card line as the recogniser sees it in a crop: the inverse of moving a crop's observation onto the card.
OCRObservation footerPassesInCrop(const OCRObservation& line, const NormalizedRect& crop)
{
    // The crop's lower edge, 1 - maxY, becomes the zero of y. For the number line in the tight
    // crop, x = (0.16 - 0.018) / 0.52 ≈ 0.273 and y = (0.035 - 0.010) / 0.062 ≈ 0.403. A line
    // lying outside the crop would come out below 0 or above 1, as nothing is clamped.
    return {.text = line.text,
            .confidence = line.confidence,
            .x = (line.x - crop.x) / crop.width,
            .y = (line.y - (1 - crop.maxY())) / crop.height,
            .width = line.width / crop.width,
            .height = line.height / crop.height};
}

// The band the anchored passes read around the number line on a card-shaped picture.
NormalizedRect footerPassesBandAround(const OCRObservation& anchor)
{
    // The anchor is turned back into a box measured from the top, 1 - 0.035 - 0.025 = 0.94 for the
    // number line, because the preprocessor works with crops. Asking the preprocessor itself keeps
    // the scripted band in step with the one the stage cuts; the second rectangle says that the
    // card fills the picture.
    return FooterOCRPreprocessor::collectorAnchoredBand(
        {.x = anchor.x, .y = 1 - anchor.y - anchor.height, .width = anchor.width, .height = anchor.height},
        {.x = 0, .y = 0, .width = 1, .height = 1});
}

// Answers the footer passes in turn with scripted card lines, each moved into its pass's crop, and records the
// requests.
class FooterPassesScriptedRecognizer final : public TextRecognizer {
public:
    // The crop is used just to convert the lines. It is not compared with the picture received, so
    // an answer given for the wrong crop shows up as shifted positions and not as an error.
    struct Answer {
        NormalizedRect crop;
        std::vector<OCRObservation> cardLines;
    };

    std::vector<Answer> answers;
    // Counts from zero over the ordinary requests. While it is empty it equals no call number, so
    // no request fails.
    std::optional<std::size_t> failingCall;
    std::vector<TextRecognitionRequest> requests;
    // Filled together with the requests, so the same index in both lists belongs to the same pass.
    std::vector<std::pair<int, int>> imageSizes;
    // A crop read once more as one column is answered from these in turn, apart from the passes' own answers.
    std::vector<Answer> columnAnswers;
    // Kept apart from the request count, because an extra column reading between two passes would
    // otherwise shift the scripted answers of the later ones.
    std::size_t columnReads = 0;

    std::vector<OCRObservation> recognize(const ImageBitmap& image, const TextRecognitionRequest& request) override
    {
        // Column readings return before anything is recorded, so the number of requests stays the
        // number of crops read in the ordinary way. Calls beyond the script get an empty reading,
        // as ordinary ones do further down.
        if (request.layout == TextRecognitionLayout::singleColumn) {
            const auto call = columnReads++;
            return call < columnAnswers.size() ? inCrop(columnAnswers[call]) : std::vector<OCRObservation>{};
        }
        // The call number is the count of requests already recorded, so clearing that list starts
        // the script again from its first answer.
        const auto call = requests.size();
        requests.push_back(request);
        imageSizes.emplace_back(image.width(), image.height());
        // The request is recorded before the failure is thrown, so a failing second call still
        // leaves two requests behind.
        if (failingCall == call) {
            throw AppError::featureUnavailable();
        }
        return call < answers.size() ? inCrop(answers[call]) : std::vector<OCRObservation>{};
    }

private:
    static std::vector<OCRObservation> inCrop(const Answer& answer)
    {
        std::vector<OCRObservation> read;
        for (const auto& line : answer.cardLines) {
            read.push_back(footerPassesInCrop(line, answer.crop));
        }
        return read;
    }
};

// Fully white and four bytes to a pixel. Such a picture is neither dim nor blurred, so the tests
// using it see no flattened or deblurred pass between the regular ones. The width is widened
// before multiplying, so the size is computed as std::size_t.
ImageBitmap footerPassesBlankImage(int width, int height)
{
    return {width, height, BitmapAlpha::opaque,
            std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 255)};
}

// Soft dark bars across the footer band, their edges spread like a strongly blurred photo's.
ImageBitmap footerPassesBlurredImage(int width, int height)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 255);
    // At a height of 880 the bars start at row 792, above both footer crops, so the whole height
    // of either crop is covered.
    for (int row = static_cast<int>(0.90 * height); row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            // The bars repeat every 40 columns, with the offset running from -20 to 19. At offset
            // 0 the level is 255 - 200 = 55; at -20 the exponential is about 0.0003, so the value
            // is cut to 254. The wide slope between them gives the band no sharp edge at all.
            const double offset = (column % 40) - 20.0;
            const auto level = static_cast<std::uint8_t>(255 - 200 * std::exp(-offset * offset / (2 * 5.0 * 5.0)));
            // The fourth channel keeps its 255, as the bitmap is declared opaque.
            for (int channel = 0; channel < 3; ++channel) {
                pixels[(static_cast<std::size_t>(row) * width + column) * 4 + channel] = level;
            }
        }
    }
    return {width, height, BitmapAlpha::opaque, std::move(pixels)};
}

// GoogleTest builds a new fixture for every test, so the script, the log lines and the vocabulary
// start fresh there. Tests that loop over cases have to reset whatever they reuse between two
// cases.
class FooterIdentityPassesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Keeps the stage's own lines and drops other log output, so tests can count lines
        // exactly: one for each pass and, when the stage ends normally, one summary.
        m_observer = AppLogger::addObserver([this](const AppLogRecord& record) {
            if (record.message.starts_with("[ScanFooterOCR]")) {
                logLines.push_back(record.message);
            }
        });
    }

    // The observer captures the fixture, so it must be gone before the fixture is destroyed; a
    // later log record would otherwise reach a dead object.
    void TearDown() override { AppLogger::removeObserver(m_observer); }

    // Runs the stage without a memo and without the caller's checks, so the passes stop on what
    // was read alone. The service is built here from the current recogniser, which lets a test
    // replace the recogniser between two calls.
    FooterIdentityStageOutput observe(const std::vector<OCRObservation>& seeds = {}, int width = 630, int height = 880)
    {
        const CardOCRService service(recognizer, nullptr);
        const auto image = footerPassesBlankImage(width, height);
        return FooterIdentityPasses().observeFooterIdentity(
            service, {.image = image, .seeds = seeds, .setCodeVocabulary = vocabulary});
    }

    std::vector<std::string> passNames() const
    {
        // The name runs from just after "pass=" to the next space. The summary line has
        // "identity=" in that place and is skipped, so the result lists the passes in the order
        // they were logged.
        std::vector<std::string> names;
        for (const auto& line : logLines) {
            if (line.starts_with("[ScanFooterOCR] pass=")) {
                const auto start = std::string("[ScanFooterOCR] pass=").size();
                names.push_back(line.substr(start, line.find(' ', start) - start));
            }
        }
        return names;
    }

    std::shared_ptr<FooterPassesScriptedRecognizer> recognizer = std::make_shared<FooterPassesScriptedRecognizer>();
    // A std::set iterates in sorted order, which is why the custom words of the inverted pass can
    // be compared with a fixed list.
    std::set<std::string> vocabulary{"OBF", "PAL"};
    std::vector<std::string> logLines;

private:
    // The handle that the logger gave out for this fixture's observer, needed to remove it again.
    int m_observer = 0;
};

// The cases fill this by position, so the order of the fields matters: first what the recogniser
// answers, then what the earlier card-wide reading supplied, then what is expected.
struct FooterPassesScriptCase {
    const char* label;
    std::vector<FooterPassesScriptedRecognizer::Answer> answers;
    std::vector<OCRObservation> seeds;
    std::vector<std::string> passes;
    bool complete;
    bool numberAndTotalRead;
};

TEST_F(FooterIdentityPassesTest, PassesRunInOrderUntilTheIdentityIsStrong)
{
    const auto band = footerPassesBandAround(footerPassesNumber);
    const auto tightCrop = footerPassesTightCrop;
    const auto expandedCrop = footerPassesExpandedCrop;
    // A number with no slash and total. It is enough to anchor the local and inverted passes, but
    // it does not count as number and total read.
    const auto bareNumber = footerPassesLine("047", 0.16, 0.94, 0.05);
    const std::string tight = "tight-2x-color";
    const std::string expanded = "expanded-2x-color";
    const std::string local = "collector-anchor-3x-local";
    const std::string inverted = "collector-anchor-3x-inverted";
    const std::string classic = "classic-number-2x-color";
    // The two flags differ in what they count. With the number from the tight pass and the code
    // from the inverted one, the identity is complete. With the number from the seeds and the code
    // from the local pass, the stage stops early too, yet the result stays incomplete, while
    // number and total do count as read. Where an anchor exists the classic crop is not read;
    // without one it takes the place of the two anchored passes.
    const FooterPassesScriptCase footerPassesCases[] = {
        {"the tight pass reads it all", {{tightCrop, {footerPassesWholeLine}}}, {}, {tight}, true, true},
        {"the expanded pass completes it",
         {{tightCrop, {}}, {expandedCrop, {footerPassesWholeLine}}},
         {},
         {tight, expanded},
         true,
         true},
        {"nothing read and no anchor", {}, {}, {tight, expanded, classic}, false, false},
        {"a code without a number, no anchor",
         {{tightCrop, {footerPassesCode}}, {expandedCrop, {footerPassesCode}}},
         {},
         {tight, expanded, classic},
         false,
         false},
        {"a number read with stray letters is read again expanded",
         {{tightCrop, {footerPassesLine("WENW047/198", 0.16, 0.94, 0.12)}}, {expandedCrop, {}}},
         {},
         {tight, expanded, local, inverted},
         false,
         false},
        {"a number without its total read tight is read again expanded",
         {{tightCrop, {bareNumber}}, {expandedCrop, {bareNumber}}},
         {},
         {tight, expanded, local, inverted},
         false,
         false},
        {"a number with its total read tight is read again expanded",
         {{tightCrop, {footerPassesNumber}}, {expandedCrop, {}}, {band, {}}, {band, {footerPassesCode}}},
         {},
         {tight, expanded, local, inverted},
         true,
         true},
        {"the local pass reads the set code",
         {{tightCrop, {}}, {expandedCrop, {}}, {band, {footerPassesCode}}},
         {footerPassesNumber},
         {tight, expanded, local},
         false,
         true},
        // Only the inverted reading, with the known codes as words, may still find the set code.
        {"a local pass that reads the number with its total but no set code is followed by the inverted one",
         {{tightCrop, {}}, {expandedCrop, {}}, {band, {footerPassesNumber}}},
         {footerPassesNumber},
         {tight, expanded, local, inverted},
         false,
         true},
        {"the seeds supply the anchor", {}, {footerPassesNumber}, {tight, expanded, local, inverted}, false, true},
        {"a number the seeds read at the bottom right, the older way, gets no inverted pass",
         {},
         {footerPassesClassicNumber},
         {tight, expanded, local},
         false,
         true},
        {"an older card's number read at the bottom right",
         {{tightCrop, {}}, {expandedCrop, {}}, {footerPassesClassicCrop, {footerPassesClassicNumber}}},
         {},
         {tight, expanded, classic},
         false,
         true},
        // Above the credit the expanded crop would find no number either.
        {"an illustrator's credit alone on the card's lowest line at the left",
         {{tightCrop, {footerPassesLine("Illus. Ken Sugimori", 0.05, 0.94, 0.3)}},
          {footerPassesClassicCrop, {footerPassesClassicNumber}}},
         {},
         {tight, classic},
         false,
         true},
    };
    for (const auto& testCase : footerPassesCases) {
        // A new recogniser begins again at call zero. With the old one, the recorded requests
        // would make this case start in the middle of its script.
        recognizer = std::make_shared<FooterPassesScriptedRecognizer>();
        recognizer->answers = testCase.answers;
        logLines.clear();

        const auto output = observe(testCase.seeds);

        EXPECT_EQ(passNames(), testCase.passes) << testCase.label;
        EXPECT_EQ(output.batches.size(), testCase.passes.size()) << testCase.label;
        EXPECT_EQ(output.complete, testCase.complete) << testCase.label;
        EXPECT_EQ(output.numberAndTotalRead, testCase.numberAndTotalRead) << testCase.label;
        // Asserted rather than expected, because back() on an empty list is undefined.
        ASSERT_FALSE(logLines.empty()) << testCase.label;
        EXPECT_TRUE(logLines.back().starts_with(std::string("[ScanFooterOCR] identity=") +
                                                (testCase.complete ? "complete" : "incomplete") +
                                                " passes=" + std::to_string(testCase.passes.size()) + " totalMS="))
            << testCase.label << ": " << logLines.back();
    }
}

TEST_F(FooterIdentityPassesTest, AFooterTheCardWidePassesReadThatNamesOnePrintingRunsNoFooterPass)
{
    const CardOCRService service(recognizer, nullptr);
    const auto image = footerPassesBlankImage(630, 880);
    const std::vector<OCRObservation> seeds{footerPassesWholeLine};
    // Both answers of the check are tried on the same seeds. The recogniser has no script, so when
    // the passes do run they read nothing, and just the check decides whether they run.
    for (const bool onePrinting : {true, false}) {
        logLines.clear();
        std::vector<std::string> asked;
        const std::function<bool(const EnergyFooterMetadata&)> check = [&](const EnergyFooterMetadata& identity) {
            asked.push_back(identity.normalizedSetCode.value_or("") + " " + identity.collectorNumber.value_or(""));
            return onePrinting;
        };
        const auto output = FooterIdentityPasses().observeFooterIdentity(
            service, {.image = image, .seeds = seeds, .setCodeVocabulary = vocabulary, .namesOnePrinting = check});

        // Asked once in both rounds. When the check says no, the passes follow, but they add
        // nothing to the identity, so there is no new question.
        EXPECT_EQ(asked, std::vector<std::string>{"OBF 047"});
        // Comparing with the flag covers both directions: no pass at all when one printing is
        // named, and at least one when several are.
        EXPECT_EQ(passNames().empty(), onePrinting);
        EXPECT_EQ(output.batches.empty(), onePrinting);
        if (onePrinting) {
            EXPECT_TRUE(output.complete);
        }
    }
}

TEST_F(FooterIdentityPassesTest, OnceThePassesAndTheCardWideLinesNameOnePrintingNoLaterPassRuns)
{
    const std::string tight = "tight-2x-color";
    const std::string expanded = "expanded-2x-color";
    const std::string local = "collector-anchor-3x-local";
    const std::string inverted = "collector-anchor-3x-inverted";
    const auto band = footerPassesBandAround(footerPassesNumber);
    // Indexed by pass: tight, expanded, local, inverted. The last two share the band around the
    // number, so it stands here twice, and a case may script at most four passes.
    const std::vector<NormalizedRect> crops{footerPassesTightCrop, footerPassesExpandedCrop, band, band};
    struct Case {
        const char* label;
        std::vector<std::vector<OCRObservation>> linesPerPass;
        bool onePrinting;
        std::vector<std::string> passes;
    };
    // The card-wide passes read the set code only; the footer passes read the number beside it.
    const Case cases[] = {
        {"the tight pass's number settles it", {{footerPassesNumber}}, true, {tight}},
        {"the expanded pass's number settles it", {{}, {footerPassesNumber}}, true, {tight, expanded}},
        {"a number naming several printings reads on",
         {{footerPassesNumber}},
         false,
         {tight, expanded, local, inverted}},
    };
    const auto image = footerPassesBlankImage(630, 880);
    // The seed gives code and language and the scripted line gives number and total, so the
    // identity asked about below, "OBF EN 047/198", exists once the two are put together.
    const std::vector<OCRObservation> seeds{footerPassesCode};
    for (const auto& testCase : cases) {
        recognizer = std::make_shared<FooterPassesScriptedRecognizer>();
        for (std::size_t pass = 0; pass < testCase.linesPerPass.size(); ++pass) {
            recognizer->answers.push_back({.crop = crops[pass], .cardLines = testCase.linesPerPass[pass]});
        }
        // Built after the recogniser was replaced, since a service made earlier would go on asking
        // the previous one.
        const CardOCRService scripted(recognizer, nullptr);
        logLines.clear();
        std::vector<std::string> asked;
        const std::function<bool(const EnergyFooterMetadata&)> check = [&](const EnergyFooterMetadata& identity) {
            asked.push_back(identity.normalizedSetCode.value_or("") + " " + identity.languageCode.value_or("") + " " +
                            identity.collectorNumber.value_or("") + "/" + identity.collectorTotal.value_or(""));
            return testCase.onePrinting;
        };

        const auto output = FooterIdentityPasses().observeFooterIdentity(
            scripted, {.image = image, .seeds = seeds, .setCodeVocabulary = vocabulary, .namesOnePrinting = check});

        EXPECT_EQ(passNames(), testCase.passes) << testCase.label;
        EXPECT_EQ(output.batches.size(), testCase.passes.size()) << testCase.label;
        // The same identity read again is not asked of the catalog again.
        EXPECT_EQ(asked, std::vector<std::string>{"OBF EN 047/198"}) << testCase.label;
        // Here the check decides completeness: the same code, number and total count as complete
        // when they name one printing and as incomplete when they name several.
        EXPECT_EQ(output.complete, testCase.onePrinting) << testCase.label;
    }
}

TEST_F(FooterIdentityPassesTest, APassAfterWhichTheCardIsSettledIsTheLastOne)
{
    const std::string tight = "tight-2x-color";
    const std::string expanded = "expanded-2x-color";
    const auto band = footerPassesBandAround(footerPassesNumber);
    struct Case {
        const char* label;
        // Whether the lines read so far settle the card, as the caller judges them.
        std::function<bool(const std::vector<OCRObservation>&)> settles;
        std::vector<std::string> passes;
        bool settled;
    };
    // The inner function copies the text, because it is stored in the table and outlives the
    // argument it was made from.
    const auto holds = [](const std::string& text) {
        return [text](const std::vector<OCRObservation>& read) {
            return std::ranges::any_of(read, [&](const OCRObservation& line) { return line.text == text; });
        };
    };
    // The tight pass reads the number alone, which is no strong footer; the seeds hold the name.
    const Case cases[] = {
        {"settled by the tight pass's number", holds("047/198"), {tight}, true},
        {"never settled",
         holds("nothing read"),
         {tight, expanded, "collector-anchor-3x-local", "collector-anchor-3x-inverted"},
         false},
        {"no check", {}, {tight, expanded, "collector-anchor-3x-local", "collector-anchor-3x-inverted"}, false},
    };
    const auto image = footerPassesBlankImage(630, 880);
    const std::vector<OCRObservation> seeds{footerPassesLine("Pikachu", 0.05, 0.08, 0.2)};
    for (const auto& testCase : cases) {
        recognizer = std::make_shared<FooterPassesScriptedRecognizer>();
        recognizer->answers = {{.crop = footerPassesTightCrop, .cardLines = {footerPassesNumber}},
                               {.crop = footerPassesExpandedCrop, .cardLines = {}},
                               {.crop = band, .cardLines = {}}};
        const CardOCRService scripted(recognizer, nullptr);
        logLines.clear();
        std::vector<std::size_t> askedWith;
        std::function<bool(const std::vector<OCRObservation>&)> settles;
        // The check is wrapped only when the case has one. Otherwise the wrapper would be a
        // callable function around an empty one, and the "no check" case would throw when asked
        // instead of passing no check to the stage.
        if (testCase.settles) {
            settles = [&](const std::vector<OCRObservation>& read) {
                // One seed and one line from the tight pass make two. A question before the first
                // pass would add a 1 to this list, and a question after each empty pass would add
                // further 2s.
                askedWith.push_back(read.size());
                return testCase.settles(read);
            };
        }

        const auto output = FooterIdentityPasses().observeFooterIdentity(
            scripted, {.image = image, .seeds = seeds, .setCodeVocabulary = vocabulary, .settlesCard = settles});

        EXPECT_EQ(passNames(), testCase.passes) << testCase.label;
        EXPECT_EQ(output.settled, testCase.settled) << testCase.label;
        if (testCase.settles) {
            // Asked with the seeds beside what the passes read, and not again while no pass read anything new.
            EXPECT_EQ(askedWith, std::vector<std::size_t>{2}) << testCase.label;
        }
    }
}

TEST_F(FooterIdentityPassesTest, RunAgainWithAMemoTheStageReadsNoCropItReadBefore)
{
    const auto band = footerPassesBandAround(footerPassesNumber);
    const auto image = footerPassesBlankImage(630, 880);
    // Lives in the test and is handed over by address, so what the first run stores is there for
    // the second.
    FooterPassMemo memo;
    // First without seeds: the number read alone anchors the later crops.
    recognizer->answers = {{.crop = footerPassesTightCrop, .cardLines = {footerPassesNumber}},
                           {.crop = footerPassesExpandedCrop, .cardLines = {}},
                           {.crop = band, .cardLines = {}},
                           {.crop = band, .cardLines = {}}};
    const CardOCRService scripted(recognizer, nullptr);
    const auto first = FooterIdentityPasses().observeFooterIdentity(
        scripted, {.image = image, .seeds = {}, .setCodeVocabulary = vocabulary, .memo = &memo});
    // The second run is judged by this number not growing, so it has to be certain that the first
    // run really read four crops and stored four readings.
    ASSERT_EQ(recognizer->requests.size(), 4U);
    ASSERT_EQ(memo.reads.size(), 4U);

    // Again with a seed that changes nothing about the crops: every crop comes from the memo, with what it read.
    logLines.clear();
    const std::vector<OCRObservation> seeds{footerPassesLine("Pikachu", 0.05, 0.08, 0.2)};
    const auto again = FooterIdentityPasses().observeFooterIdentity(
        scripted, {.image = image, .seeds = seeds, .setCodeVocabulary = vocabulary, .memo = &memo});
    EXPECT_EQ(recognizer->requests.size(), 4U);
    // Equal batches show that the memo gives back the lines as well as saving the requests. The
    // contact sheet is compared too, so a crop taken from the memo still has its picture there.
    EXPECT_EQ(again.batches, first.batches);
    EXPECT_EQ(again.diagnostics.contactSheet, first.diagnostics.contactSheet);
}

TEST_F(FooterIdentityPassesTest, RunAgainTheStageTakesTheBandItReadAroundTheSameNumberLineFromTheMemo)
{
    const auto image = footerPassesBlankImage(630, 880);
    FooterPassMemo memo;
    recognizer->answers = {{.crop = footerPassesTightCrop, .cardLines = {footerPassesNumber}},
                           {.crop = footerPassesExpandedCrop, .cardLines = {}},
                           {.crop = footerPassesBandAround(footerPassesNumber), .cardLines = {}},
                           {.crop = footerPassesBandAround(footerPassesNumber), .cardLines = {}}};
    const CardOCRService scripted(recognizer, nullptr);
    const auto first = FooterIdentityPasses().observeFooterIdentity(
        scripted, {.image = image, .seeds = {}, .setCodeVocabulary = vocabulary, .memo = &memo});
    ASSERT_EQ(recognizer->requests.size(), 4U);

    // The card-wide pass read the same number line a little lower and narrower, and more surely: the band around
    // it differs from the one read by a few pixels, and the band read before holds the whole line.
    auto moved = footerPassesNumber;
    moved.confidence = 0.97;
    // y is measured from the bottom, so subtracting moves the line down: 0.004 of 880 pixels is
    // about 3.5. The width shrinks by 0.01 of 630, about 6 pixels.
    moved.y -= 0.004;
    moved.width -= 0.01;
    // Secures the point of the test. If both bands were equal, the memo could answer by an exact
    // match, and nothing would be shown about a band that differs slightly.
    ASSERT_NE(footerPassesBandAround(moved), footerPassesBandAround(footerPassesNumber));
    logLines.clear();
    const auto again = FooterIdentityPasses().observeFooterIdentity(
        scripted, {.image = image, .seeds = {moved}, .setCodeVocabulary = vocabulary, .memo = &memo});
    EXPECT_EQ(recognizer->requests.size(), 4U);
    EXPECT_EQ(again.batches, first.batches);

    // A number line elsewhere on the bottom is a band of its own.
    auto elsewhere = footerPassesNumber;
    elsewhere.confidence = 0.97;
    // Moves the line from 0.16 to 0.30, about 88 pixels to the right on this picture, so the band
    // read before no longer fits it.
    elsewhere.x = 0.30;
    FooterIdentityPasses().observeFooterIdentity(
        scripted, {.image = image, .seeds = {elsewhere}, .setCodeVocabulary = vocabulary, .memo = &memo});
    // Asks for more requests and not for an exact count, as the memo may still answer the crops
    // that did not move.
    EXPECT_GT(recognizer->requests.size(), 4U);
}

TEST_F(FooterIdentityPassesTest, WithoutAnyNumberTheBottomRightCornerIsReadForAnOlderCardsNumber)
{
    recognizer->answers = {{.crop = footerPassesTightCrop, .cardLines = {}},
                           {.crop = footerPassesExpandedCrop, .cardLines = {}},
                           {.crop = footerPassesClassicCrop, .cardLines = {footerPassesClassicNumber}}};

    const auto output = observe();

    // Tight and expanded each leave an empty batch, so the classic reading is the third. An empty
    // pass keeps its place in the list.
    ASSERT_EQ(output.batches.size(), 3U);
    ASSERT_EQ(output.batches[2].size(), 1U);
    const auto& read = output.batches[2][0];
    EXPECT_EQ(read.text, "58/102");
    // The line is scripted in the classic crop's coordinates: y = (0.145 - 0.12) / 0.08 = 0.3125.
    // Coming back as 0.145 shows that the stage converted it with that same crop.
    EXPECT_NEAR(read.x, footerPassesClassicNumber.x, 1e-9);
    EXPECT_NEAR(read.y, footerPassesClassicNumber.y, 1e-9);
    EXPECT_EQ(read.sourceRegion, CardOCRRegionKind::collector);
    // A number with its total but no set code does not make the identity complete.
    EXPECT_FALSE(output.complete);
    EXPECT_NE(
        output.diagnostics.acquisitionLog.find("Pass: classic-number-2x-color\nROI: (0.500, 0.800, 0.470, 0.080)"),
        std::string::npos)
        << output.diagnostics.acquisitionLog;
}

// A white card with one line of small dark strokes at the bottom right, its middle at `centre` (share of the height).
ImageBitmap footerPassesBottomRightLineImage(int width, int height, double centre)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 255);
    // With a centre of 0.935 and a height of 880 the strokes fill rows 817 to 828, both included.
    // That is below the fixed classic crop, which ends at 0.88, or row 774.
    const int top = static_cast<int>((centre - 0.006) * height);
    const int bottom = static_cast<int>((centre + 0.006) * height);
    for (int row = top; row <= bottom; ++row) {
        for (int column = static_cast<int>(0.75 * width); column < static_cast<int>(0.93 * width); ++column) {
            // Two dark columns followed by two white ones give upright strokes, so the row looks
            // like print and not like a solid bar.
            if (column % 4 < 2) {
                for (int channel = 0; channel < 3; ++channel) {
                    pixels[(static_cast<std::size_t>(row) * width + column) * 4 + channel] = 30;
                }
            }
        }
    }
    return {width, height, BitmapAlpha::opaque, std::move(pixels)};
}

// The number read there, the fixed band above it has nothing left to give.
TEST_F(FooterIdentityPassesTest, AnOlderCardsOwnLineBelowTheFixedBandIsReadBeforeTheBand)
{
    const CardOCRService service(recognizer, nullptr);
    const auto image = footerPassesBottomRightLineImage(630, 880, 0.935);
    // Spans 0.88 to 0.96 of the height, around the drawn line. It just converts the scripted line;
    // which crop the stage really cut is checked through the log.
    const NormalizedRect ownLine{.x = 0.45, .y = 0.88, .width = 0.53, .height = 0.08};
    recognizer->answers = {{.crop = footerPassesTightCrop, .cardLines = {}},
                           {.crop = footerPassesExpandedCrop, .cardLines = {}},
                           {.crop = ownLine, .cardLines = {footerPassesLine("58/102", 0.8, 0.923, 0.1)}}};

    FooterIdentityPasses().observeFooterIdentity(service,
                                                 {.image = image, .seeds = {}, .setCodeVocabulary = vocabulary});

    EXPECT_EQ(passNames(),
              (std::vector<std::string>{"tight-2x-color", "expanded-2x-color", "classic-number-2x-color"}));
    // Three passes and the summary. The count is asserted because the third line is read next, and
    // it also shows that the fixed band was not read as a further pass.
    ASSERT_EQ(logLines.size(), 4U);
    EXPECT_EQ(logLines[2].find("crop=(0.500,0.800"), std::string::npos) << logLines[2];
}

// Promos and vaults print a lettered number without a total there; a stray figure or the copyright is set aside.
TEST_F(FooterIdentityPassesTest, AnOlderCardsLineKeepsALetteredNumberWithoutATotal)
{
    const struct {
        const char* read;
        bool kept;
    } olderLineCases[] = {{"SV92", true}, {"SM179", true}, {"58/102", true}, {"92", false}, {"©2019", false}};
    for (const auto& testCase : olderLineCases) {
        // The recogniser is kept from case to case here and finds its answer by the number of
        // recorded requests. Without clearing them, the second case would start past the end of
        // its script and read nothing.
        recognizer->requests.clear();
        const CardOCRService service(recognizer, nullptr);
        const auto image = footerPassesBottomRightLineImage(630, 880, 0.935);
        const NormalizedRect ownLine{.x = 0.45, .y = 0.88, .width = 0.53, .height = 0.08};
        recognizer->answers = {{.crop = footerPassesTightCrop, .cardLines = {}},
                               {.crop = footerPassesExpandedCrop, .cardLines = {}},
                               {.crop = ownLine, .cardLines = {footerPassesLine(testCase.read, 0.8, 0.923, 0.1)}}};

        const auto output = FooterIdentityPasses().observeFooterIdentity(
            service, {.image = image, .seeds = {}, .setCodeVocabulary = vocabulary});

        ASSERT_GE(output.batches.size(), 3U) << testCase.read;
        // The third batch belongs to the line at the bottom right. A rejected line leaves that
        // batch empty and appears among the lines set aside, so it is still reported.
        EXPECT_EQ(output.batches[2].size(), testCase.kept ? 1U : 0U) << testCase.read;
        EXPECT_EQ(output.setAsideLines.empty(), testCase.kept) << testCase.read;
    }
}

// Only a footer in dim light is read again divided by its background, and nothing such a reading gives short of a
// number with its total read surely is kept.
TEST_F(FooterIdentityPassesTest, AFooterInDimLightThatReadsNothingIsReadFlattenedInBothPolarities)
{
    const CardOCRService service(recognizer, nullptr);
    // An even grey of 90 throughout: dark enough to count as dim, with no bars or strokes that
    // could suggest a line.
    const ImageBitmap dim(630, 880, BitmapAlpha::opaque, std::vector<std::uint8_t>(630 * 880 * 4, 90));
    // The last two answers use the tight crop again, because the flattened passes read that same
    // area. In "4T/198" a letter stands among the digits, so it is no sure number even though its
    // total is readable.
    recognizer->answers = {{.crop = footerPassesTightCrop, .cardLines = {}},
                           {.crop = footerPassesExpandedCrop, .cardLines = {}},
                           {.crop = footerPassesClassicCrop, .cardLines = {}},
                           {.crop = footerPassesTightCrop, .cardLines = {footerPassesLine("4T/198", 0.05, 0.94, 0.1)}},
                           {.crop = footerPassesTightCrop, .cardLines = {}}};

    const auto output = FooterIdentityPasses().observeFooterIdentity(
        service, {.image = dim, .seeds = {}, .setCodeVocabulary = vocabulary});

    EXPECT_EQ(passNames(), (std::vector<std::string>{"tight-2x-color", "expanded-2x-color", "classic-number-2x-color",
                                                     "tight-2x-flattened", "tight-2x-flattened-light"}));
    // A pass whose reading was set aside still has its batch, but an empty one, so later steps
    // working from the batches do not meet the doubtful text.
    EXPECT_TRUE(std::ranges::all_of(output.batches, [](const auto& batch) { return batch.empty(); }));
    EXPECT_EQ(output.setAsideLines, std::vector<std::string>{"4T/198"});
}

TEST_F(FooterIdentityPassesTest, ADeconvolvedReadingThatSettlesNothingIsSetAsideNotKept)
{
    // The first character is the letter O and not a zero, so the reading has the shape of a number
    // with a total without being a sure one.
    const auto deconvolved = footerPassesLine("O63/272", 0.05, 0.94, 0.2);
    recognizer->answers = {{.crop = footerPassesTightCrop, .cardLines = {}},
                           {.crop = footerPassesExpandedCrop, .cardLines = {}},
                           {.crop = footerPassesTightCrop, .cardLines = {deconvolved}}};
    const CardOCRService service(recognizer, nullptr);
    const auto image = footerPassesBlurredImage(630, 880);

    const auto output = FooterIdentityPasses().observeFooterIdentity(
        service, {.image = image, .seeds = {}, .setCodeVocabulary = vocabulary});

    const auto names = passNames();
    ASSERT_GE(names.size(), 3U);
    // The deblurred reading comes third, directly after the two plain crops, so the third scripted
    // answer has to use the tight crop.
    EXPECT_EQ(names[2], "tight-2x-deblurred");
    for (const auto& batch : output.batches) {
        EXPECT_TRUE(std::ranges::none_of(batch, [](const auto& line) { return line.text == "O63/272"; }));
    }
    EXPECT_EQ(output.setAsideLines, std::vector<std::string>{"O63/272"});
}

// The automatic layout can drop a blurred footer line's block with the pictures and give only the marks beside it:
// a crop read after the tight one that gives no digit is read once more as one column, and that reading kept only
// when it holds one. The tight crop is not read again: its empty reading would have taken the column's answer.
TEST_F(FooterIdentityPassesTest, ACropReadAfterTheTightOneThatGivesNoDigitIsReadOnceMoreAsOneColumn)
{
    const auto marks = footerPassesLine("eno", 0.3, 0.94, 0.05);
    const struct {
        const char* what;
        std::vector<OCRObservation> expanded;
        std::vector<OCRObservation> column;
        // Whether a column reading is expected at all. The last field is the text that the
        // expanded pass must have ended up with.
        bool readAsColumn;
        std::string expandedLine;
    } cases[] = {
        {"the line's block dropped", {marks}, {footerPassesWholeLine}, true, "OBF EN 047/198"},
        {"the column holds no digit either", {marks}, {footerPassesLine("|", 0.3, 0.94, 0.01)}, true, "eno"},
        {"a digit read", {footerPassesWholeLine}, {marks}, false, "OBF EN 047/198"},
    };
    for (const auto& testCase : cases) {
        recognizer = std::make_shared<FooterPassesScriptedRecognizer>();
        recognizer->answers = {{.crop = footerPassesTightCrop, .cardLines = {}},
                               {.crop = footerPassesExpandedCrop, .cardLines = testCase.expanded}};
        // One answer, meant for the expanded crop. If a later pass also asks for a column, it gets
        // an empty reading, which is why the count is checked below for being above zero and not
        // for being one.
        recognizer->columnAnswers = {{.crop = footerPassesExpandedCrop, .cardLines = testCase.column}};

        const auto output = observe();

        ASSERT_GE(output.batches.size(), 2U) << testCase.what;
        EXPECT_TRUE(output.batches[0].empty()) << testCase.what;
        ASSERT_FALSE(output.batches[1].empty()) << testCase.what;
        EXPECT_EQ(output.batches[1].front().text, testCase.expandedLine) << testCase.what;
        EXPECT_EQ(recognizer->columnReads > 0, testCase.readAsColumn) << testCase.what;
    }
}

// A rendered card spread by a lens's defocus disc or by a Gaussian blur of about the same reach.
ImageBitmap footerPassesRenderedBlurred(bool defocused)
{
    const auto drawn = PlatformImageCodec::orientedImage(renderCardPNG(renderedCardDesign(3, CardFamily::trainer)));
    // Without a decoded picture a single white pixel is returned, and the test recognises this by
    // its height.
    if (!drawn) {
        return footerPassesBlankImage(1, 1);
    }
    // The matrix uses the decoded pixels in place and does not copy them, so the decoded picture
    // has to live as long as the matrix is used.
    cv::Mat rgba(drawn->height(), drawn->width(), CV_8UC4, const_cast<std::uint8_t*>(drawn->pixels().data()),
                 drawn->bytesPerRow());
    cv::Mat rgb;
    // The blur runs on the three colour channels alone; converting back afterwards sets alpha to
    // 255.
    cv::cvtColor(rgba, rgb, cv::COLOR_RGBA2RGB);
    if (defocused) {
        CardPhotoConditions::defocus(rgb, 10);
    } else {
        // An empty size lets OpenCV derive the kernel from the sigma of 5.
        cv::GaussianBlur(rgb, rgb, cv::Size(), 5);
    }
    cv::cvtColor(rgb, rgba, cv::COLOR_RGB2RGBA);
    return {rgba.cols, rgba.rows, BitmapAlpha::opaque,
            std::vector<std::uint8_t>(rgba.data, rgba.data + rgba.total() * rgba.elemSize())};
}

// A Gaussian leaves a defocused footer's digits merged: where the card's body shows the lens's disc, the blurred
// footer is read with that disc undone instead.
TEST_F(FooterIdentityPassesTest, ABlurredFooterIsDeconvolvedByTheDiscWhereTheCardShowsADefocus)
{
    for (const auto& [defocused, pass] :
         {std::pair(true, "tight-2x-defocus-undone"), std::pair(false, "tight-2x-deblurred")}) {
        logLines.clear();
        const CardOCRService service(recognizer, nullptr);
        const auto image = footerPassesRenderedBlurred(defocused);
        // Stops here if the card could not be rendered, since the single-pixel substitute would
        // say nothing about blur.
        ASSERT_GT(image.height(), 1);

        FooterIdentityPasses().observeFooterIdentity(service,
                                                     {.image = image, .seeds = {}, .setCodeVocabulary = vocabulary});

        const auto names = passNames();
        ASSERT_GE(names.size(), 3U) << pass;
        EXPECT_EQ(names[2], pass);
        // Both names begin with "tight-2x-de", so a count of one shows that the two ways of
        // undoing blur exclude each other: the stage picks one and does not try the other
        // afterwards.
        EXPECT_EQ(std::ranges::count_if(names, [](const std::string& name) { return name.starts_with("tight-2x-de"); }),
                  1)
            << pass;
    }
}

TEST_F(FooterIdentityPassesTest, EachPassAsksTheRecogniserWithItsOwnSettings)
{
    // The number comes as a seed and nothing is scripted, so no pass ends the stage early and all
    // four regular ones make their request.
    observe({footerPassesNumber});

    ASSERT_EQ(recognizer->requests.size(), 4U);
    const float heights[] = {0.035F, 0.035F, 0.02F, 0.018F};
    for (std::size_t pass = 0; pass < 4; ++pass) {
        const auto& request = recognizer->requests[pass];
        // The crop has already been cut out, so the recogniser gets the whole bitmap and no region
        // within it.
        EXPECT_FALSE(request.region) << pass;
        EXPECT_EQ(request.minimumTextHeight, heights[pass]) << pass;
        // Language correction and the known set codes belong to the inverted pass alone, which has
        // index 3; the other three read without either.
        EXPECT_EQ(request.languageCorrection, pass == 3) << pass;
        const auto expectedWords = pass == 3 ? std::vector<std::string>{"OBF", "PAL"} : std::vector<std::string>{};
        EXPECT_EQ(request.customWords, expectedWords) << pass;
        // The crops are already enlarged: scaled once more as if they were whole cards, they read slower and worse.
        EXPECT_EQ(request.sizing, TextRecognitionSizing::asGiven) << pass;
    }
    // The tight crop of a 630 × 880 card is about 328 × 55 pixels, read twice as large.
    EXPECT_NEAR(recognizer->imageSizes[0].first, 2 * 0.52 * 630, 4);
    EXPECT_NEAR(recognizer->imageSizes[0].second, 2 * 0.062 * 880, 4);
}

TEST_F(FooterIdentityPassesTest, ObservationsComeBackOnTheCardTaggedAsCollector)
{
    recognizer->answers = {{.crop = footerPassesTightCrop, .cardLines = {footerPassesWholeLine}}};
    const auto output = observe();

    ASSERT_EQ(output.batches.size(), 1U);
    ASSERT_EQ(output.batches[0].size(), 1U);
    const auto& read = output.batches[0][0];
    // The whole line is a complete identity, so the tight pass is the last one and its batch the
    // only one. The four numbers below went into crop coordinates and back; the tolerance allows
    // for rounding in the divisions.
    EXPECT_EQ(read.text, "OBF EN 047/198");
    EXPECT_EQ(read.sourceRegion, CardOCRRegionKind::collector);
    EXPECT_NEAR(read.x, footerPassesWholeLine.x, 1e-9);
    EXPECT_NEAR(read.y, footerPassesWholeLine.y, 1e-9);
    EXPECT_NEAR(read.width, footerPassesWholeLine.width, 1e-9);
    EXPECT_NEAR(read.height, footerPassesWholeLine.height, 1e-9);
}

TEST_F(FooterIdentityPassesTest, DiagnosticsHoldOneBlockAndOneSheetRowPerPass)
{
    // The tight pass finds nothing and the expanded one finds a number without a code, so the log
    // holds a pending block, a block with the number, and blocks of both anchored passes.
    recognizer->answers = {{.crop = footerPassesTightCrop, .cardLines = {}},
                           {.crop = footerPassesExpandedCrop, .cardLines = {footerPassesNumber}}};
    const auto output = observe();

    const auto& log = output.diagnostics.acquisitionLog;
    EXPECT_TRUE(log.starts_with("Profile: standardIdentity\nPass: tight-2x-color\n")) << log;
    EXPECT_NE(log.find("\n\nProfile: standardIdentity\nPass: expanded-2x-color\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\n\nProfile: collectorNeighborhood\nPass: collector-anchor-3x-inverted\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("Collector: pending"), std::string::npos);
    // The position is the middle of the line, measured from the top left: x = 0.16 + 0.05 = 0.21
    // and y = 0.94 + 0.0125 = 0.9525, printed as 0.95.
    EXPECT_NE(log.find("Collector: 047/198 @ x=0.21 y=0.95"), std::string::npos) << log;
    EXPECT_NE(log.find("Rejection: collector found, set missing"), std::string::npos);
    EXPECT_FALSE(log.ends_with("\n"));
    EXPECT_GE(output.diagnostics.ocrMS, 0);

    const auto jpeg = output.diagnostics.contactSheet.jpeg();
    ASSERT_TRUE(jpeg);
    const auto sheet = PlatformImageCodec::orientedImage(*jpeg);
    ASSERT_TRUE(sheet);
    int rowsHeight = 0;
    for (const auto& [width, height] : recognizer->imageSizes) {
        // Every crop adds its own height and 28 pixels more to the sheet. The sum uses the
        // pictures recorded for ordinary requests, so a crop read again as a column must not get a
        // second row.
        rowsHeight += height + 28;
    }
    EXPECT_EQ(sheet->height(), rowsHeight);
}

TEST_F(FooterIdentityPassesTest, CropsTooSmallToCutAddNothingAndANarrowBandStopsTheStage)
{
    // A strip far wider than a card: its inner card is a sliver a few pixels high.
    const auto output = observe({footerPassesNumber}, 4000, 60);

    EXPECT_TRUE(recognizer->requests.empty());
    EXPECT_TRUE(output.batches.empty());
    EXPECT_FALSE(output.complete);
    EXPECT_TRUE(output.diagnostics.contactSheet.empty());
    EXPECT_FALSE(output.diagnostics.contactSheet.jpeg());
    EXPECT_EQ(output.diagnostics.acquisitionLog, "");
    // The summary is written even when no pass ran, and it is the only line.
    ASSERT_EQ(logLines.size(), 1U);
    EXPECT_TRUE(logLines[0].starts_with("[ScanFooterOCR] identity=incomplete passes=0 totalMS=")) << logLines[0];
    EXPECT_TRUE(logLines[0].ends_with(" set=nil language=nil")) << logLines[0];
}

TEST_F(FooterIdentityPassesTest, AFailedRequestFailsTheStageWithoutASummary)
{
    // Counting from zero, this is the expanded pass. The tight one has finished by then and has
    // its log line.
    recognizer->failingCall = 1;
    EXPECT_THROW(observe(), AppError);
    EXPECT_EQ(recognizer->requests.size(), 2U);
    EXPECT_EQ(passNames(), std::vector<std::string>{"tight-2x-color"});
    // The single line belongs to the tight pass. The exception leaves the stage before the
    // summary, so an aborted run cannot be taken for an incomplete identity.
    EXPECT_EQ(logLines.size(), 1U);
}

} // namespace
} // namespace tessavane
