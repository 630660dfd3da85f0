/*
 * Feeds pictures, scripted text readings and scripted footer stages to the card recognition
 * service and checks the payload, log lines and catalog calls that come out. The fixture builds
 * the service around a call-counting catalog, which a test can also tell to fail chosen lookups.
 * Two probe stages work from inside an extraction: the service hands them its callbacks, they put
 * fixed footers or readings to those callbacks, and the test compares the stored answers once the
 * call returns. The last cases cover the merging of local and remote rows and the one-call
 * recognition, which returns a drawn footer sheet.
 */
#include "data/support/catalog_fixture.h"
#include "models/recognition/scan_pipeline_error.h"
#include "services/recognition/engine/engine_test_support.h"
#include "services/recognition/engine/metadata_card_recognition_service.h"
#include "services/recognition/ocr/card_ocr_service.h"
#include "services/recognition/ocr/footer_ocr_preprocessor.h"
#include "support/captured_log.h"
#include "support/rendered_cards/card_photo_scene.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Lines from the top of the card down; a line with a slash is the collector line at the bottom.
OCRCardResult extractionReading(const std::vector<std::string>& lines)
{
    std::vector<OCRObservation> observations;
    // Heights are measured from the bottom edge, so the first line sits at 0.93 and the next ones
    // at 0.88 and 0.83, while a collector line is pinned at 0.03 wherever it stands in the list.
    double top = 0.93;
    for (const auto& line : lines) {
        // The slash alone decides the position: "SVI EN 062/198" and "58/102" become footers, "HP
        // 60" stays in the column of upper lines.
        const bool footer = line.find('/') != std::string::npos;
        observations.push_back(OCRObservation{.text = line,
                                              .confidence = 0.9,
                                              .x = footer ? 0.05 : 0.1,
                                              .y = footer ? 0.03 : top,
                                              .width = footer ? 0.3 : 0.5,
                                              .height = 0.025});
        top -= 0.05;
    }
    return OCRCardResult::fromObservations(std::move(observations));
}

class MetadataCardRecognitionExtractionTest : public ::testing::Test {
protected:
    std::unique_ptr<MetadataCardRecognitionService> service(std::shared_ptr<OCRService> ocr, SQLiteDatabase& database)
    {
        // Each call replaces the fixture's catalog with a new one whose counts start afresh. A
        // test that wants lookups to fail must therefore set that after calling this method, and
        // the counts it reads belong to the service built last.
        catalog = std::make_shared<testing::EngineCountingCatalog>(database);
        // The catalog is shared rather than moved in, so the test can still read its counts while
        // the service uses it. The database is passed by reference and has to outlive the service.
        return std::make_unique<MetadataCardRecognitionService>(
            database, MetadataCardRecognitionDependencies{
                          .ocr = std::move(ocr), .catalog = catalog, .typeSymbols = testing::engineTypeSymbols()});
    }

    testing::CatalogFixture fixture;
    std::shared_ptr<testing::EngineCountingCatalog> catalog;
};

TEST_F(MetadataCardRecognitionExtractionTest, DataThatIsNoPictureFailsBeforeAnyProcessing)
{
    auto subject =
        service(std::make_shared<testing::EngineScriptedOCR>(extractionReading({"Pikachu"})), fixture.database());
    // Two kinds of bad input: no bytes at all, and six bytes of plain text that no picture format
    // starts with. The log line must report them as bytes=0 and bytes=6.
    for (const auto& data : {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{'n', 'o', 't', ' ', 'a', 'n'}}) {
        // Created inside the loop so that each input is checked against its own records; one log
        // for both would hold four records on the second round.
        testing::CapturedLog log;
        try {
            subject->extractMetadata(data);
            // Reached only if nothing was thrown. It records a failure without leaving the test,
            // so the log checks below still run.
            ADD_FAILURE() << "no error for " << data.size() << " bytes";
        } catch (const ScanPipelineError& error) {
            EXPECT_EQ(error.kind(), ScanPipelineError::Kind::imageInvalid);
        }
        // An assertion rather than an expectation, because the lines below index both records.
        ASSERT_EQ(log.records.size(), 2U);
        EXPECT_EQ(log.records[0].message, "[Scan] START");
        EXPECT_EQ(log.records[1].message,
                  "[Scan] FAILED stage=image-acquired error=invalid_image bytes=" + std::to_string(data.size()));
        EXPECT_EQ(log.records[1].level, AppLogLevel::error);
        EXPECT_EQ(log.records[1].category, AppLogCategory::recognition);
    }
    // Both inputs went through the same service and catalog, so zero here covers the two runs
    // together.
    EXPECT_EQ(catalog->totalCalls(), 0);
}

TEST_F(MetadataCardRecognitionExtractionTest, MissingOrFailingLookupTablesStillGiveAPayload)
{
    // Declared before the database placed in it: locals are destroyed in reverse order, so the
    // database goes first and the folder after it.
    testing::TemporaryDirectory emptyFolder;
    SQLiteDatabase empty(emptyFolder / "empty.sqlite");
    empty.open();
    // The tables exist but hold no rows, which makes lookups come back empty, a different case
    // from the throwing lookups of the third row below.
    empty.ensureSchema("1.0.0");
    const auto reading = extractionReading({"Pikachu", "HP 60", "Basic"});

    struct Case {
        SQLiteDatabase* database;
        std::set<std::string> failing;
    };
    // The three rows are a filled catalog, an empty one, and a filled one with two failing
    // lookups. All must give the same name, HP and reading, since those come from the text and not
    // from the tables.
    for (const auto& lookup : {Case{&fixture.database(), {}}, Case{&empty, {}},
                               Case{&fixture.database(), {"catalogSetCodeIndex", "regulationMarkCodes"}}}) {
        auto subject = service(std::make_shared<testing::EngineScriptedOCR>(reading), *lookup.database);
        // Has to follow the call to service(), which has just put a new catalog in place.
        catalog->failing = lookup.failing;
        const auto payload = subject->extractMetadata(testing::engineCardPhoto());

        EXPECT_EQ(payload.ocr, reading);
        EXPECT_EQ(payload.metadata.probableName, "Pikachu");
        EXPECT_EQ(payload.metadata.hp, 60);
        EXPECT_EQ(payload.scanned, ScannedCardMetadata::fromExtracted(payload.metadata, "en"));
        EXPECT_EQ(payload.images.width, 750);
        EXPECT_EQ(payload.images.height, 1050);
        // No energy footer was read, so none was resolved.
        EXPECT_FALSE(payload.metadata.energyFooter);
        EXPECT_EQ(catalog->calls("resolveEnergyFooter"), 0);
        // One call is expected in the failing row too: a failed lookup counts as a call and is not
        // tried again.
        EXPECT_EQ(catalog->calls("catalogSetCodeIndex"), 1);
        EXPECT_EQ(catalog->calls("regulationMarkCodes"), 1);
        // A recogniser without footer passes leaves no footer diagnostics.
        EXPECT_TRUE(payload.footerContactSheet.empty());
        EXPECT_EQ(payload.footerAcquisitionLog, "");
        EXPECT_EQ(payload.metrics.footerOCRMS, 0);
        EXPECT_EQ(payload.metrics.typeSymbolMS, 0);
        EXPECT_EQ(payload.metrics.searchMS, 0);
        EXPECT_GT(payload.metrics.ocrMS, 0);
        // The total may exceed the two stages, as other work is timed with them, but it can never
        // be less than their sum.
        EXPECT_GE(payload.metrics.totalMS, payload.metrics.ocrMS + payload.metrics.parseMS);
    }
}

TEST_F(MetadataCardRecognitionExtractionTest, AFooterReadIsResolvedAndItsFailureKeepsTheParsedFooter)
{
    const auto reading = extractionReading({"Pikachu", "HP 60", "SVI EN 062/198"});
    // The run without failure comes first and shows that the set can be mapped at all; without it,
    // a missing set ID in the second run would prove nothing.
    for (const bool fails : {false, true}) {
        auto subject = service(std::make_shared<testing::EngineScriptedOCR>(reading), fixture.database());
        if (fails) {
            catalog->failing = {"resolveEnergyFooter"};
        }
        const auto payload = subject->extractMetadata(testing::engineCardPhoto());
        // Required in both runs: when the lookup fails, the footer parsed from the text must still
        // be in the payload.
        ASSERT_TRUE(payload.metadata.energyFooter);
        EXPECT_EQ(catalog->calls("resolveEnergyFooter"), 1);
        // The mapped set is the part the catalog supplies, so it is present exactly when the
        // lookup succeeded.
        EXPECT_EQ(payload.metadata.energyFooter->mappedSetID.has_value(), !fails);
    }
}

// Asks the extraction's printing check about fixed footers, as the footer passes would before reading on.
class ExtractionPrintingCheckProbe final : public FooterIdentityStage {
public:
    // Filled by the test before the extraction starts; the answers in the next field are stored in
    // the same order, so index 2 there belongs to footer 2 here.
    std::vector<EnergyFooterMetadata> footers;
    std::vector<bool> named;

    FooterIdentityStageOutput observeFooterIdentity(const CardOCRService&,
                                                    const FooterIdentityStageInput& input) override
    {
        for (const auto& footer : footers) {
            // A callback that is not set is recorded as false instead of being called. The rows
            // expecting true therefore also prove that the extraction supplied one.
            named.push_back(input.namesOnePrinting && input.namesOnePrinting(footer));
        }
        // The output stays empty, so the probe adds no footer of its own to the extraction.
        return {};
    }
};

TEST_F(MetadataCardRecognitionExtractionTest, AFooterNamesOnePrintingOnlyWithItsNumberInItsSetAndNoContradictedTotal)
{
    struct Case {
        const char* label;
        std::optional<std::string> number;
        std::optional<std::string> total;
        bool named;
    };
    // Each refused row differs from the first in one value only: total 150 for 198, number 199 for
    // 062, or no number. Whatever turns the answer to false is thus that one value.
    const Case cases[] = {
        {"code, number and its total", "062", "198", true},
        {"code and number without a total", "062", std::nullopt, true},
        {"a total the set does not print", "062", "150", false},
        {"a number the set does not hold", "199", "198", false},
        {"no number", std::nullopt, "198", false},
    };
    auto probe = std::make_shared<ExtractionPrintingCheckProbe>();
    for (const auto& testCase : cases) {
        // Code, language, confidences and pairing are the same for all rows, leaving number and
        // total as the only things that can change the answer.
        probe->footers.push_back(EnergyFooterMetadata{.rawOCRText = "SVI EN",
                                                      .rawSetCode = "SVI",
                                                      .normalizedSetCode = "SVI",
                                                      .collectorNumber = testCase.number,
                                                      .collectorTotal = testCase.total,
                                                      .collectorConfidence = 0.9,
                                                      .confidence = 0.95,
                                                      .pairedSpatially = true,
                                                      .languageCode = "EN"});
    }
    auto vision = std::make_shared<CardOCRService>(std::make_shared<testing::EngineSilentTextRecognizer>(), probe);
    auto subject = service(vision, fixture.database());

    subject->extractMetadata(testing::engineCardPhoto());

    // Five answers mean the stage ran exactly once: no run would leave none and a second would
    // leave ten. The check also protects the indexing below.
    ASSERT_EQ(probe->named.size(), std::size(cases));
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        EXPECT_EQ(probe->named[index], cases[index].named) << cases[index].label;
    }
}

// Asks the extraction whether fixed readings settle their card, as the footer passes would after each pass.
class ExtractionSettledCheckProbe final : public FooterIdentityStage {
public:
    std::vector<OCRCardResult> readings;
    // One answer for each reading, in the order of the readings.
    std::vector<bool> settled;

    FooterIdentityStageOutput observeFooterIdentity(const CardOCRService&,
                                                    const FooterIdentityStageInput& input) override
    {
        for (const auto& reading : readings) {
            // Only the observations are passed, so the extraction has to work out name and footer
            // from the text and its positions by itself.
            settled.push_back(input.settlesCard && input.settlesCard(reading.observations));
        }
        return {};
    }
};

TEST_F(MetadataCardRecognitionExtractionTest, AReadingSettlesItsCardOnlyWhenItsFooterNamesOneCardBearingTheNameRead)
{
    struct Case {
        const char* label;
        std::vector<std::string> lines;
        bool settled;
    };
    // The accepted rows show how much the name may differ in punctuation and how little a footer
    // needs: "58/102" has no code, yet its total is enough to find the set. In the refused rows
    // either the name disagrees with the card at that number, or the footer leads to no card.
    const Case cases[] = {
        {"code, number and total of the card named", {"Pikachu", "HP 70", "SVI EN 062/198"}, true},
        {"the name read with another apostrophe", {"Farfetch'd", "HP 80", "SVI EN 150/198"}, true},
        {"a total naming its set alone, without a code", {"Pikachu", "HP 60", "58/102"}, true},
        {"the name behind a mark and before a sign", {"i. Pikachu™", "HP 60", "58/102"}, true},
        {"the footer's card bears another name", {"Charizard", "HP 70", "SVI EN 062/198"}, false},
        {"a total the set does not print", {"Pikachu", "HP 70", "SVI EN 062/150"}, false},
        {"a number the set does not hold", {"Pikachu", "HP 70", "SVI EN 199/198"}, false},
        {"no footer", {"Pikachu", "HP 70"}, false},
    };
    auto probe = std::make_shared<ExtractionSettledCheckProbe>();
    for (const auto& testCase : cases) {
        // The helper puts a line with a slash at the bottom of the card, so the row without one
        // really has no footer.
        probe->readings.push_back(extractionReading(testCase.lines));
    }
    auto vision = std::make_shared<CardOCRService>(std::make_shared<testing::EngineSilentTextRecognizer>(), probe);
    auto subject = service(vision, fixture.database());

    subject->extractMetadata(testing::engineCardPhoto());

    ASSERT_EQ(probe->settled.size(), std::size(cases));
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        EXPECT_EQ(probe->settled[index], cases[index].settled) << cases[index].label;
    }
}

TEST_F(MetadataCardRecognitionExtractionTest, EachExtractionCarriesOnlyItsOwnFooterDiagnostics)
{
    auto footer = std::make_shared<testing::EngineScriptedFooterStage>();
    // One set of diagnostics is scripted for two extractions. Anything the second one reports
    // could only be left over from the first.
    footer->diagnostics.push_back(FooterOCRDiagnostics{
        .contactSheet = FooterContactSheet::drawn({1, 2, 3}), .ocrMS = 12.5, .acquisitionLog = "pass 1"});
    auto vision = std::make_shared<CardOCRService>(std::make_shared<testing::EngineSilentTextRecognizer>(), footer);
    auto subject = service(vision, fixture.database());

    const auto first = subject->extractMetadata(testing::engineCardPhoto());
    EXPECT_EQ(first.footerContactSheet.jpeg(), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(first.footerAcquisitionLog, "pass 1");
    EXPECT_EQ(first.metrics.footerOCRMS, 12.5);
    // The recogniser keeps no copy once the payload has it.
    EXPECT_FALSE(vision->lastFooterDebugJPEG());

    const auto second = subject->extractMetadata(testing::engineCardPhoto());
    EXPECT_FALSE(second.footerContactSheet.jpeg());
    EXPECT_EQ(second.footerAcquisitionLog, "");
    EXPECT_EQ(second.metrics.footerOCRMS, 0);

    // The catalog's printed set codes are the footer vocabulary.
    const auto codes = RecognitionCatalogStore(fixture.database()).catalogSetCodeIndex().printedAbbreviations();
    // Without this, two empty sets would compare equal below and the vocabulary check would pass
    // with nothing loaded.
    EXPECT_FALSE(codes.empty());
    // Compared as sets, so neither the order of the codes nor repeats among them matter.
    EXPECT_EQ(vision->setCodeVocabulary(), std::set<std::string>(codes.begin(), codes.end()));
}

TEST_F(MetadataCardRecognitionExtractionTest, ACancelledCallStopsAtTheFirstCheckWithoutALine)
{
    auto subject =
        service(std::make_shared<testing::EngineScriptedOCR>(extractionReading({"Pikachu"})), fixture.database());
    CancellationToken cancelled;
    // Cancelled before the call, so the very first check has to throw. Not even the START line may
    // appear, whereas data that is no picture does log one.
    cancelled.cancel();
    testing::CapturedLog log;
    EXPECT_THROW(subject->extractMetadata(testing::engineCardPhoto(), cancelled), CancellationError);
    EXPECT_TRUE(log.records.empty());
}

// Gives its readings in turn, the last one again once they run out, and counts the calls.
class ExtractionReadingsInTurn final : public OCRService {
public:
    // Needs at least one reading: with an empty list, size() - 1 would wrap round to a huge number
    // and the index would point at nothing.
    explicit ExtractionReadingsInTurn(std::vector<OCRCardResult> readings)
        : m_readings(std::move(readings))
    {
    }
    OCRCardResult recognize(std::span<const std::uint8_t>, const CancellationToken&) override
    {
        // With two readings, calls 0, 1 and 2 give indexes 0, 1 and 1. The counter goes on rising
        // after the list has run out, so it still tells how often the recogniser was asked.
        const auto index = std::min(calls++, m_readings.size() - 1);
        return m_readings[index];
    }
    std::size_t calls = 0;

private:
    std::vector<OCRCardResult> m_readings;
};

// The test card lying a quarter turn on a plain table.
const std::vector<std::uint8_t>& extractionSidewaysPhoto()
{
    // Drawn on the first call and kept for the rest of the program, so the sideways rows share one
    // picture and the returned reference stays valid.
    static const auto photo = [] {
        CardPhotoScene scene;
        scene.width = 1600;
        scene.height = 1200;
        scene.quarterTurns = 1;
        scene.cardSize = 0.85;
        return cardPhoto(testing::engineCardPhoto(), scene).jpeg;
    }();
    return photo;
}

// The recogniser ignores the picture and answers by call order, so the first reading stands for
// the way up tried first and the second for the card turned over. The number of reads then shows
// whether the service was content with the first.
TEST_F(MetadataCardRecognitionExtractionTest, TheCardIsReadTurnedOverUnlessTheCatalogConfirmsTheFirstReading)
{
    // What a card read upside down gives: lines of text, even a name and a number, that no catalog card carries.
    const auto upsideDown = extractionReading({"AVAU AWD", "SuMIMALD", "06/70"});
    const auto card = extractionReading({"Pikachu", "HP 60", "SVI EN 062/198"});
    const auto nothing = extractionReading({});
    // A name behind a mark the photo's edge left.
    const auto markedName = extractionReading({"i. Pikachu", "HP 60"});
    // Marks round three letters that many names hold ("chu" of Pikachu): no name read.
    const auto marksRoundThreeLetters = extractionReading({"Q [chu"});
    // Print read upside down gives letters that some name holds ("Pi" and "ch" of Pikachu): no card bears that name.
    const auto lettersOfAName = extractionReading({"Pi ch", "HPo9"});
    // A blurred card read the right way up: its name a letter off, nothing else read.
    const auto nameALetterOff = extractionReading({"Pikachv"});
    struct Case {
        const char* label;
        bool sideways;
        std::vector<OCRCardResult> readings;
        std::size_t reads;
        // Turning the card over adds two quarter turns: an upright photo ends at 0 or 2, the
        // sideways one at 1 or 3.
        std::int64_t quarterTurns;
        std::optional<std::string> name;
    };
    // Many rows offer a good second reading that must stay unused when one read is expected. An
    // upright photo with no text is read once, but a sideways one with no text is read twice.
    // Where neither reading is confirmed, the first is kept, unless the second comes closer to a
    // catalog name, as "Pikachv" does.
    const Case cases[] = {
        {"upright, confirmed", false, {card}, 1, 0, "Pikachu"},
        {"upright, nothing read", false, {nothing, card}, 1, 0, std::nullopt},
        {"upright, upside down", false, {upsideDown, card}, 2, 2, "Pikachu"},
        {"upright, neither way confirmed", false, {upsideDown, nothing}, 2, 0, "AVAU AWD"},
        {"upright, a known name behind a mark", false, {markedName, card}, 1, 0, "i. Pikachu"},
        {"upright, turned over marks round three letters",
         false,
         {upsideDown, marksRoundThreeLetters},
         2,
         0,
         "AVAU AWD"},
        {"sideways, confirmed", true, {card}, 1, 1, "Pikachu"},
        {"sideways, a name and number no card carries", true, {upsideDown, card}, 2, 3, "Pikachu"},
        {"sideways, letters some name holds", true, {lettersOfAName, card}, 2, 3, "Pikachu"},
        {"sideways, nothing either way", true, {nothing, nothing}, 2, 1, std::nullopt},
        {"sideways, a name a letter off beats more words no card carries",
         true,
         {upsideDown, nameALetterOff},
         2,
         3,
         "Pikachv"},
    };
    for (const auto& testCase : cases) {
        auto ocr = std::make_shared<ExtractionReadingsInTurn>(testCase.readings);
        auto subject = service(ocr, fixture.database());
        const auto& photo = testCase.sideways ? extractionSidewaysPhoto() : testing::engineCardPhoto();

        const auto payload = subject->extractMetadata(photo);

        EXPECT_EQ(ocr->calls, testCase.reads) << testCase.label;
        EXPECT_EQ(payload.images.normalization.orientationQuarterTurns, testCase.quarterTurns) << testCase.label;
        EXPECT_EQ(payload.metadata.probableName, testCase.name) << testCase.label;
        // The reading kept is the one of the way up chosen.
        const bool turned = testCase.quarterTurns != (testCase.sideways ? 1 : 0);
        // For a sideways photo ending at 3, 3 differs from 1 and the second reading is expected;
        // ending at 1, the first. Rows with a single reading never expect a turn, so the index
        // stays in range.
        EXPECT_EQ(payload.ocr, testCase.readings[turned ? 1 : 0]) << testCase.label;
    }
}

TEST(MetadataCardRecognitionMergeRowsTest, RemoteRowsComeFirstEachCardOnceAndTheEndOfLocalIsDropped)
{
    // The name field carries the origin, which shows which copy survived when the same ID is in
    // both lists.
    const auto rows = [](std::initializer_list<const char*> ids, const char* origin) {
        std::vector<RecognitionCatalogRow> made;
        for (const auto* id : ids) {
            made.push_back(RecognitionCatalogRow{.id = CardID(id), .name = origin});
        }
        return made;
    };
    struct Case {
        std::vector<RecognitionCatalogRow> local, remote;
        std::size_t limit;
        std::vector<std::pair<std::string, std::string>> expected;
    };
    // In the first row "c" is in both lists and the remote copy wins. The second has repeats
    // within a single list. In the third, four different cards meet a limit of 3, so "d" takes a
    // place and the last local card, "c", falls out.
    const std::vector<Case> cases{
        {rows({"a", "b", "c"}, "local"),
         rows({"c", "d"}, "remote"),
         10,
         {{"c", "remote"}, {"d", "remote"}, {"a", "local"}, {"b", "local"}}},
        {rows({"a", "a", "b"}, "local"),
         rows({"d", "d"}, "remote"),
         10,
         {{"d", "remote"}, {"a", "local"}, {"b", "local"}}},
        {rows({"a", "b", "c"}, "local"), rows({"d"}, "remote"), 3, {{"d", "remote"}, {"a", "local"}, {"b", "local"}}},
        {{}, {}, 10, {}},
    };
    for (const auto& merge : cases) {
        std::vector<std::pair<std::string, std::string>> merged;
        for (const auto& row : MetadataCardRecognitionService::mergeRows(merge.local, merge.remote, merge.limit)) {
            merged.emplace_back(row.id.rawValue(), row.name);
        }
        // Compares the order as well as the content, since remote rows have to lead.
        EXPECT_EQ(merged, merge.expected);
    }
}

TEST_F(MetadataCardRecognitionExtractionTest, TheFooterSheetIsDrawnOnlyForTheResultOfTheOneCallRecognition)
{
    // A plain picture of 320 by 64 pixels with four bytes for each pixel, 81,920 bytes in all.
    const FooterOCRPreprocessor::PreparedCrop crop{
        .image = std::make_shared<const ImageBitmap>(320, 64, BitmapAlpha::opaque,
                                                     std::vector<std::uint8_t>(320 * 64 * 4, 200)),
        .crop = {0.02, 0.93, 0.5, 0.06},
        .name = "tight-2x-color",
        .scale = 2,
        .pixelWidth = 320,
        .pixelHeight = 64};
    auto footer = std::make_shared<testing::EngineScriptedFooterStage>();
    // One set of diagnostics for each of the two calls below, the extraction and then the full
    // recognition, so both work from the same crop.
    for (int run = 0; run < 2; ++run) {
        footer->diagnostics.push_back(FooterOCRDiagnostics{.contactSheet = FooterContactSheet({crop})});
    }
    auto vision = std::make_shared<CardOCRService>(std::make_shared<testing::EngineSilentTextRecognizer>(), footer);
    auto subject = service(vision, fixture.database());

    // The extraction hands the crops on undrawn; the one-call recognition's result carries their sheet.
    EXPECT_EQ(subject->extractMetadata(testing::engineCardPhoto()).footerContactSheet, FooterContactSheet({crop}));
    const auto result = subject->recognize(testing::engineCardPhoto());
    ASSERT_TRUE(result.footerOCRDebugJPEG);
    // The expected sheet is drawn here from the same crop, so the bytes match only if the result
    // carries exactly this crop's sheet.
    EXPECT_EQ(result.footerOCRDebugJPEG, FooterOCRPreprocessor::contactSheetJPEG({crop}));
}

} // namespace
} // namespace tessavane
