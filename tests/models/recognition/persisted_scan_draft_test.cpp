/*
 * Checks how a recognition result is condensed into a draft, written as JSON text and read back.
 * One helper builds a full result, and another builds the smallest text that still decodes, with
 * room for extra fields. The tests take these through fromResult, JSONCoding::encodeToString and
 * PersistedScanDraft::decode, then compare drafts by equality and hash. Decoding reports bad text
 * by returning no draft, while encoding reports a number it cannot write by throwing.
 */
#include "foundation/json/json_coding.h"
#include "models/recognition/persisted_scan_draft.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tessavane {
namespace {

// The explanation's name carries the card ID, as in "Pikachu b", so a test can tell whether an
// explanation ended up under the right key.
CardRecognitionCandidate draftCandidate(const std::string& cardID, bool explained)
{
    CardRecognitionCandidate candidate{.cardID = CardID(cardID), .cardName = "Pikachu"};
    if (explained) {
        candidate.explanation = HybridMatchExplanation{.cardName = "Pikachu " + cardID, .overallConfidence = 0.5};
    }
    return candidate;
}

// Two of the four candidates, b and d, have an explanation, so a draft made from this result
// should hold two entries. The two warnings differ, which lets a test swap them and see a change.
// The online lookup flag is not set here, and the draft is expected to read it as false.
CardRecognitionResult draftSourceResult()
{
    CardRecognitionResult result;
    result.extractedMetadata = {.probableName = "Pikachu", .collectorNumber = "025", .rawText = "Pikachu 025/198"};
    result.scannedMetadata = ScannedCardMetadata::fromExtracted(result.extractedMetadata, "en");
    result.candidates = {draftCandidate("a", false), draftCandidate("b", true), draftCandidate("c", false),
                         draftCandidate("d", true)};
    result.matchCategory = RecognitionMatchCategory::likely;
    result.lookupConfidence = ScanLookupConfidence::high;
    result.classificationOutcome = ScanClassificationOutcome::autoMatch;
    result.warnings = {RecognitionWarning::weakOCR, RecognitionWarning::noCatalogMatch};
    return result;
}

// The extra text is spliced in just before the closing brace, so it must begin with a comma and
// hold complete key and value pairs.
std::string reducedDraftText(const std::string& extra = "")
{
    const nlohmann::json scanned = ScannedCardMetadata{.title = "Pikachu"};
    const nlohmann::json extracted = ExtractedCardMetadata{.probableName = "Pikachu"};
    return R"({"scanned":)" + scanned.dump() + R"(,"extracted":)" + extracted.dump() + extra + "}";
}

TEST(PersistedScanDraftTest, FullDraftTakesTheVerdictAndTheExplainedCandidates)
{
    const auto draft = PersistedScanDraft::fromResult(draftSourceResult(), "00ff00ff00ff00ff");
    EXPECT_EQ(draft.classificationOutcome, ScanClassificationOutcome::autoMatch);
    EXPECT_EQ(draft.matchCategory, RecognitionMatchCategory::likely);
    EXPECT_EQ(draft.lookupConfidence, ScanLookupConfidence::high);
    EXPECT_EQ(draft.onlineLookupUnavailable, false);
    EXPECT_EQ(draft.perceptualHash, "00ff00ff00ff00ff");
    EXPECT_FALSE(draft.fieldProvenance || draft.userCardDraft);
    // An assertion that stops the test is needed here, because the next lines dereference the
    // optional map.
    ASSERT_TRUE(draft.candidateExplanations);
    EXPECT_EQ(draft.candidateExplanations->size(), 2U);
    EXPECT_EQ(draft.candidateExplanations->at("b").cardName, "Pikachu b");
    EXPECT_EQ(draft.candidateExplanations->at("d").cardName, "Pikachu d");

    auto unexplained = draftSourceResult();
    // With no explained candidate the whole key is left out, as is the missing hash. An emptied
    // warning list is still written, as an empty array, so "no warnings" stays distinct from "not
    // recorded".
    unexplained.candidates = {draftCandidate("a", false)};
    unexplained.warnings.clear();
    const auto json =
        nlohmann::json::parse(JSONCoding::encodeToString(PersistedScanDraft::fromResult(unexplained, std::nullopt)));
    EXPECT_FALSE(json.contains("candidateExplanations"));
    EXPECT_FALSE(json.contains("perceptualHash"));
    EXPECT_EQ(json.at("warnings"), nlohmann::json::array());
}

TEST(PersistedScanDraftTest, StoredTextSortsItsKeysAndReadsBackEqual)
{
    // The two optional parts that fromResult leaves unset are filled in by hand, so that the
    // stored text shows the full set of eleven keys.
    auto draft = PersistedScanDraft::fromResult(draftSourceResult(), "0123456789abcdef");
    draft.fieldProvenance = {{{"title", OCRFieldProvenance::ocrConfident}}};
    draft.userCardDraft = UserCreatedCardDraft{.title = "Pikachu"};
    const auto text = JSONCoding::encodeToString(draft);

    // ordered_json keeps the keys in the order of the text. Plain nlohmann::json sorts them while
    // parsing, so the check below would pass for text in any order.
    const auto stored = nlohmann::ordered_json::parse(text);
    std::vector<std::string> keys;
    for (auto entry = stored.begin(); entry != stored.end(); ++entry) {
        keys.push_back(entry.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"candidateExplanations", "classificationOutcome", "extracted",
                                              "fieldProvenance", "lookupConfidence", "matchCategory",
                                              "onlineLookupUnavailable", "perceptualHash", "scanned", "userCardDraft",
                                              "warnings"}));
    const auto decoded = PersistedScanDraft::decode(text);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, draft);
    EXPECT_EQ(std::hash<PersistedScanDraft>{}(*decoded), std::hash<PersistedScanDraft>{}(draft));
}

TEST(PersistedScanDraftTest, ReducedDraftReadsOtherFieldsAsAbsent)
{
    const PersistedScanDraft reduced{.scanned = ScannedCardMetadata{.title = "Pikachu"},
                                     .extracted = ExtractedCardMetadata{.probableName = "Pikachu"}};
    EXPECT_EQ(PersistedScanDraft::decode(reducedDraftText()), reduced);
    // An explicit null reads the same as a missing key, and a key the draft does not know is
    // skipped instead of failing the decoding.
    EXPECT_EQ(PersistedScanDraft::decode(reducedDraftText(R"(,"matchCategory":null,"unlisted":{"a":1})")), reduced);
}

TEST(PersistedScanDraftTest, AnyBrokenTextDecodesToNoDraft)
{
    // One bad part discards the whole draft, even an optional one. The first text lacks
    // "extracted", the next has an unknown category text, and then a string stands where a boolean
    // belongs. A single unknown warning fails its list although "weakOCR" beside it is valid, and
    // an explanation with nothing but a name is incomplete.
    const std::string broken[] = {
        R"({"scanned":{"attacks":[],"abilities":[],"rawText":""}})",
        reducedDraftText(R"(,"lookupConfidence":"Exact")"),
        reducedDraftText(R"(,"onlineLookupUnavailable":"true")"),
        reducedDraftText(R"(,"warnings":["weakOCR","Blurry"])"),
        reducedDraftText(R"(,"candidateExplanations":{"a":{"cardName":"Pikachu"}})"),
        reducedDraftText(R"(,"fieldProvenance":{"title":"typed"})"),
        "",
        "not json",
        "[]",
    };
    for (const auto& text : broken) {
        EXPECT_EQ(PersistedScanDraft::decode(text), std::nullopt) << text;
    }
}

TEST(PersistedScanDraftTest, EqualityTakesWarningOrderButNotMapOrder)
{
    auto draft = PersistedScanDraft::fromResult(draftSourceResult(), std::nullopt);
    auto reordered = draft;
    // Warnings are an ordered list, so the same two entries in the other order make a different
    // draft with a different hash.
    std::swap((*reordered.warnings)[0], (*reordered.warnings)[1]);
    EXPECT_NE(reordered, draft);
    EXPECT_NE(std::hash<PersistedScanDraft>{}(reordered), std::hash<PersistedScanDraft>{}(draft));

    auto insertedInOtherOrder = draft;
    // Calling emplace without arguments replaces the copied map with an empty one. Entries then go
    // in as d before b, so neither equality nor the hash may depend on insertion order.
    insertedInOtherOrder.candidateExplanations.emplace();
    insertedInOtherOrder.candidateExplanations->emplace("d", draft.candidateExplanations->at("d"));
    insertedInOtherOrder.candidateExplanations->emplace("b", draft.candidateExplanations->at("b"));
    EXPECT_EQ(insertedInOtherOrder, draft);
    EXPECT_EQ(std::hash<PersistedScanDraft>{}(insertedInOtherOrder), std::hash<PersistedScanDraft>{}(draft));
}

TEST(PersistedScanDraftTest, NumberThatIsNotFiniteFailsTheEncoding)
{
    auto draft = PersistedScanDraft::fromResult(draftSourceResult(), std::nullopt);
    // JSON has no infinity, and nlohmann::json would by default write it as null. The encoding has
    // to throw instead, or the score would be lost without notice.
    draft.candidateExplanations->at("b").overallConfidence = std::numeric_limits<double>::infinity();
    EXPECT_ANY_THROW(JSONCoding::encodeToString(draft));
}

} // namespace
} // namespace tessavane
