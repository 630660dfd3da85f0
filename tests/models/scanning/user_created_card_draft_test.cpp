/*
 * Checks a card draft filled from recognised text, from its JSON form and hash to the marking of
 * user edits, and the smaller payload made of required and optional keys. One helper builds the
 * prefilled draft, and tests copy it and change single fields, so that each difference has a known
 * cause. Decoding failures are expected as the project's own decoding error. Field provenance runs
 * through most of it: a snapshot derives it from text and confidence, and marking edits updates it
 * by comparing a draft with its prefilled state.
 */
#include "foundation/json/json_coding.h"
#include "models/scanning/user_created_card_draft.h"
#include "models/scanning/user_created_card_payload.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

// Builds the common starting point. The collector number has a value but no provenance entry, and
// the perceptual hash is left unset; the tests rely on both.
UserCreatedCardDraft prefilledUserDraft()
{
    UserCreatedCardDraft draft;
    draft.title = "Pikachu";
    draft.collectorNumber = "025";
    draft.hp = "60";
    draft.attacksText = "Thunder Shock\nQuick Attack";
    draft.reverseHolo = true;
    draft.fieldProvenance = {{"title", OCRFieldProvenance::ocrConfident}, {"hp", OCRFieldProvenance::ocrUncertain}};
    draft.ocrText = "Pikachu HP 60";
    return draft;
}

TEST(UserCreatedCardDraftTest, RoundTripsWithEveryKeyWritten)
{
    const auto draft = prefilledUserDraft();
    const auto json = nlohmann::json::parse(JSONCoding::encodeToString(draft));
    // Blank text fields and false flags are written too, so the count does not depend on how much
    // is filled in. The unset perceptual hash is the exception.
    EXPECT_EQ(json.size(), 23U);
    EXPECT_FALSE(json.contains("perceptualHash"));
    // Provenance is an object keyed by field name with the stored words as values, and fields
    // without an entry are left out.
    EXPECT_EQ(json.at("fieldProvenance"), nlohmann::json::parse(R"({"hp":"ocrUncertain","title":"ocrConfident"})"));
    EXPECT_EQ(json.get<UserCreatedCardDraft>(), draft);

    auto hashed = draft;
    hashed.perceptualHash = "00ff00ff00ff00ff";
    const auto decoded = nlohmann::json::parse(JSONCoding::encodeToString(hashed)).get<UserCreatedCardDraft>();
    EXPECT_EQ(decoded, hashed);
    // Equal drafts must hash alike. The next check needs the perceptual hash to be part of the
    // result, since it is the only difference between the two drafts.
    EXPECT_EQ(std::hash<UserCreatedCardDraft>{}(decoded), std::hash<UserCreatedCardDraft>{}(hashed));
    EXPECT_NE(std::hash<UserCreatedCardDraft>{}(decoded), std::hash<UserCreatedCardDraft>{}(draft));
}

TEST(UserCreatedCardDraftTest, RequiresEveryKeyButThePerceptualHash)
{
    const nlohmann::json json = prefilledUserDraft();
    auto nullHash = json;
    // An explicit null reads the same as a missing key.
    nullHash["perceptualHash"] = nullptr;
    EXPECT_EQ(nullHash.get<UserCreatedCardDraft>().perceptualHash, std::nullopt);

    // These five samples cover plain text, a flag, the provenance object and the recognised text.
    for (const char* key : {"title", "abilitiesText", "holo", "fieldProvenance", "ocrText"}) {
        auto incomplete = json;
        incomplete.erase(key);
        // The exact exception type matters: an error thrown by the JSON library itself would fail
        // this check.
        EXPECT_THROW(incomplete.get<UserCreatedCardDraft>(), JSONCoding::DecodingError) << key;
    }
    // Each text is valid JSON, so the parse succeeds and only the decoding can fail. The rows are
    // a text instead of a flag, a number instead of a text, a provenance word in the wrong case
    // and an array instead of an object.
    const char* breakages[][2] = {{"holo", R"("true")"},
                                  {"hp", "60"},
                                  {"fieldProvenance", R"({"title":"OCRConfident"})"},
                                  {"fieldProvenance", R"(["title"])"}};
    for (const auto& [key, value] : breakages) {
        auto broken = json;
        broken[key] = nlohmann::json::parse(value);
        EXPECT_THROW(broken.get<UserCreatedCardDraft>(), JSONCoding::DecodingError) << key << " " << value;
    }
    EXPECT_EQ(ocrFieldProvenanceFromString("userEntered"), OCRFieldProvenance::userEntered);
    EXPECT_EQ(ocrFieldProvenanceFromString("Blank"), std::nullopt);
}

TEST(OCRFieldSnapshotTest, FirstMatchingRuleDecides)
{
    using P = OCRFieldProvenance;
    // Blank text wins over any confidence, yet the confidence is kept. Text without a confidence
    // counts as confident after trimming. At 0.54 the text is dropped, at 0.55 it is kept but
    // uncertain, and at 0.8 it is confident, so both 0.55 and 0.8 belong to the better side.
    const struct {
        std::optional<std::string> value;
        std::optional<double> confidence;
        OCRFieldSnapshot expected;
    } cases[] = {
        {std::nullopt, 0.9, {std::nullopt, 0.9, P::blank}},
        {" \n ", std::nullopt, {std::nullopt, std::nullopt, P::blank}},
        {" Pikachu ", std::nullopt, {"Pikachu", std::nullopt, P::ocrConfident}},
        {"Pikachu", 0.54, {std::nullopt, 0.54, P::ocrUncertain}},
        {"Pikachu", 0.55, {"Pikachu", 0.55, P::ocrUncertain}},
        {"Pikachu", 0.8, {"Pikachu", 0.8, P::ocrConfident}},
    };
    for (const auto& testCase : cases) {
        // In the message -1 stands for a missing confidence.
        EXPECT_EQ(OCRFieldSnapshot::from(testCase.value, testCase.confidence), testCase.expected)
            << testCase.value.value_or("<none>") << " " << testCase.confidence.value_or(-1);
    }
    // Comparisons such as less-than are false for NaN, so no low-confidence rule may catch it.
    // Only the provenance is compared, because NaN is not equal to itself.
    const auto notANumber = OCRFieldSnapshot::from("Pikachu", std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(notANumber.provenance, P::ocrConfident);
}

TEST(UserCreatedCardDraftTest, SavingNeedsANameAndNothingElse)
{
    UserCreatedCardDraft draft;
    // A title of spaces, tabs or line breaks counts as empty.
    for (const char* title : {"", "   ", "\n\t"}) {
        draft.title = title;
        EXPECT_FALSE(draft.canSave()) << title;
    }
    draft.title = "x";
    EXPECT_TRUE(draft.canSave());
}

TEST(UserCreatedCardDraftTest, MarksOnlyTheFieldsTheUserChanged)
{
    const auto prefilled = prefilledUserDraft();
    auto edited = prefilled;
    // The edits cover a replaced text, an emptied text, a newly filled text, a changed flag and a
    // text set again to the same value.
    edited.title = "Raichu";
    edited.collectorNumber = "";
    edited.setName = "Base Set";
    edited.holo = true;
    edited.attacksText = prefilled.attacksText;
    // The prefilled draft is the baseline, and the edited draft is the one asked.
    const auto marked = edited.markingUserEdits(prefilled);
    // An emptied field becomes blank and not userEntered. The untouched hp keeps its old entry,
    // while the changed holo flag and the rewritten but equal attacks text get none.
    const std::map<std::string, OCRFieldProvenance> expected = {{"title", OCRFieldProvenance::userEntered},
                                                                {"collectorNumber", OCRFieldProvenance::blank},
                                                                {"setName", OCRFieldProvenance::userEntered},
                                                                {"hp", OCRFieldProvenance::ocrUncertain}};
    EXPECT_EQ(marked.fieldProvenance, expected);
    EXPECT_EQ(marked.title, "Raichu");

    auto accented = prefilled;
    accented.title = "Flab\u00E9b\u00E9";
    auto decomposed = accented;
    // The same name spelled with a plain e and a combining accent. The bytes differ but the text
    // is canonically equivalent, so it must not count as an edit.
    decomposed.title = "Flabe\u0301be\u0301";
    EXPECT_EQ(decomposed.markingUserEdits(accented).fieldProvenance, accented.fieldProvenance);
}

TEST(UserCreatedCardDraftTest, TypeTextUsesGameTermsWhereTheCardsDo)
{
    EXPECT_EQ(UserCreatedCardDraft::typeText(PokemonTypeClassification::normal), "Colorless");
    EXPECT_EQ(UserCreatedCardDraft::typeText(PokemonTypeClassification::electric), "Lightning");
    EXPECT_EQ(UserCreatedCardDraft::typeText(PokemonTypeClassification::dark), "Darkness");
    EXPECT_EQ(UserCreatedCardDraft::typeText(PokemonTypeClassification::steel), "Metal");
    // Fire has no special game term here, so the shared display name is expected instead of a
    // fixed text.
    EXPECT_EQ(UserCreatedCardDraft::typeText(PokemonTypeClassification::fire),
              pokemonTypeDisplayName(PokemonTypeClassification::fire));
}

TEST(UserCreatedCardPayloadTest, WritesOptionalKeysOnlyWhenPresent)
{
    UserCreatedCardPayload payload{.source = "user", .scanID = "scan-1", .createdAt = "2026-01-02T03:04:05.678Z"};
    const auto json = nlohmann::json::parse(JSONCoding::encodeToString(payload));
    // Just the three required keys are written; unset optional ones are left out, not written as
    // null.
    EXPECT_EQ(json.size(), 3U);
    EXPECT_EQ(json.get<UserCreatedCardPayload>(), payload);

    payload.ocrText = "Pikachu";
    payload.setName = "Base";
    auto full = nlohmann::json(payload);
    EXPECT_EQ(full.get<UserCreatedCardPayload>(), payload);
    // The key is added by hand, since the encoder leaves out an unset language.
    full["language"] = nullptr;
    EXPECT_EQ(full.get<UserCreatedCardPayload>().language, std::nullopt);
    for (const char* key : {"source", "scanID", "createdAt"}) {
        // The null language stays in the copy. It was just shown to decode, so the failure comes
        // from the erased key.
        auto incomplete = full;
        incomplete.erase(key);
        EXPECT_THROW(incomplete.get<UserCreatedCardPayload>(), JSONCoding::DecodingError) << key;
    }
}

} // namespace
} // namespace tessavane
