/*
 * Checks how a scan's readings become the draft of a card the user creates by hand.
 * UserCreatedCardPrefill::from takes the scanned and the extracted metadata plus an optional hash;
 * confidences decide whether a reading is offered, and fieldProvenance records how sure it was.
 * Most tests start from the same Pikachu scan and change just the fields they are about.
 */
#include "services/recognition/visual/perceptual_hash.h"
#include "services/scanning/user_created_card_prefill.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// The confidence defaults to 1, so a test passes one only when it wants an uncertain type.
CatalogTypeResolution userPrefillExactType(PokemonTypeClassification type, double confidence = 1)
{
    CatalogTypeResolution resolution;
    resolution.type = type;
    resolution.source = CatalogTypeResolutionSource::exactCatalogIdentity;
    resolution.confidence = confidence;
    return resolution;
}

struct UserPrefillScan {
    ScannedCardMetadata scanned;
    ExtractedCardMetadata extracted;
};

// The two halves differ on purpose, for example in title against probableName and in their raw
// texts, so a test can tell where a draft value came from. No confidence is assigned here; tests
// set those they need.
UserPrefillScan userPrefillPikachu()
{
    UserPrefillScan scan;
    scan.scanned.title = "  PIKACHU  ";
    scan.scanned.collectorNumber = "025";
    scan.scanned.setNumber = "198";
    scan.scanned.setName = "Scarlet & Violet";
    scan.scanned.hp = 60;
    scan.scanned.stage = "Basic";
    scan.scanned.language = "en";
    scan.scanned.regulationMark = "G";
    scan.scanned.artist = "Mitsuhiro Arita";
    scan.scanned.year = 2023;
    scan.scanned.rawText = "Pikachu HP 60";
    scan.extracted.probableName = "Pikachu";
    scan.extracted.weakness = "Fighting";
    scan.extracted.retreatCost = 1;
    scan.extracted.rawText = "extracted text";
    return scan;
}

TEST(UserCreatedCardPrefillTest, ConfidenceDecidesWhetherAFieldIsOfferedAndHowItIsMarked)
{
    // The cases sit on both sides of each limit: below 0.55 the field stays empty, from 0.55 to
    // below 0.8 it is offered as uncertain, and from 0.8 it is confident. A missing confidence
    // counts as confident.
    const struct {
        std::optional<double> nameConfidence;
        std::string title;
        OCRFieldProvenance provenance;
    } cases[] = {
        {0.54, "", OCRFieldProvenance::blank},
        {0.55, "Pikachu", OCRFieldProvenance::ocrUncertain},
        {0.79, "Pikachu", OCRFieldProvenance::ocrUncertain},
        {0.8, "Pikachu", OCRFieldProvenance::ocrConfident},
        {std::nullopt, "Pikachu", OCRFieldProvenance::ocrConfident},
    };
    for (const auto& testCase : cases) {
        auto scan = userPrefillPikachu();
        scan.extracted.nameConfidence = testCase.nameConfidence;
        const auto draft = UserCreatedCardPrefill::from(scan.scanned, scan.extracted, std::nullopt);
        // The -1 marks the case without a confidence in the failure message; it is not passed to
        // the code under test.
        EXPECT_EQ(draft.title, testCase.title) << testCase.nameConfidence.value_or(-1);
        EXPECT_EQ(draft.fieldProvenance.at("title"), testCase.provenance) << testCase.nameConfidence.value_or(-1);
    }

    auto unsureNumber = userPrefillPikachu();
    // The collector number and the set total share this confidence, so 0.3 empties both of them.
    // The hp has its own, and 0.6 keeps it as uncertain.
    unsureNumber.extracted.collectorConfidence = 0.3;
    unsureNumber.extracted.hpConfidence = 0.6;
    const auto draft = UserCreatedCardPrefill::from(unsureNumber.scanned, unsureNumber.extracted, std::nullopt);
    EXPECT_EQ(draft.collectorNumber, "");
    EXPECT_EQ(draft.setTotal, "");
    EXPECT_EQ(draft.fieldProvenance.at("collectorNumber"), OCRFieldProvenance::blank);
    EXPECT_EQ(draft.hp, "60");
    EXPECT_EQ(draft.fieldProvenance.at("hp"), OCRFieldProvenance::ocrUncertain);
}

TEST(UserCreatedCardPrefillTest, FillsEveryFieldFromTheScanWithEightProvenanceEntries)
{
    auto scan = userPrefillPikachu();
    // The hint contains both words in mixed case. Reverse takes precedence, so reverseHolo is set
    // and holo is not.
    scan.scanned.editionHint = "REVERSE holo";
    scan.extracted.catalogType = userPrefillExactType(PokemonTypeClassification::steel);
    const auto draft = UserCreatedCardPrefill::from(scan.scanned, scan.extracted, PerceptualHash::text(255));

    // The scanned title was in capitals with spaces around it; the draft must not take it over in
    // that form.
    EXPECT_EQ(draft.title, "Pikachu");
    EXPECT_EQ(draft.setName, "Scarlet & Violet");
    EXPECT_EQ(draft.collectorNumber, "025");
    EXPECT_EQ(draft.setTotal, "198");
    EXPECT_EQ(draft.hp, "60");
    // The classification called steel is offered under the name Metal.
    EXPECT_EQ(draft.pokemonType, "Metal");
    EXPECT_EQ(draft.weakness, "Fighting");
    EXPECT_EQ(draft.retreatCost, "1");
    EXPECT_EQ(draft.illustrator, "Mitsuhiro Arita");
    EXPECT_EQ(draft.copyrightYear, "2023");
    EXPECT_EQ(draft.supertype, "");
    EXPECT_FALSE(draft.holo);
    EXPECT_TRUE(draft.reverseHolo);
    // Both halves carry a raw text, and the scanned one is preferred. The extracted text is used
    // further down, once the scanned one is empty.
    EXPECT_EQ(draft.ocrText, "Pikachu HP 60");
    EXPECT_EQ(draft.perceptualHash, "00000000000000ff");
    // The whole map is compared, so an extra entry fails as well. The set name, weakness, retreat
    // cost and year are filled in without getting an entry.
    const std::map<std::string, OCRFieldProvenance> expected = {
        {"title", OCRFieldProvenance::ocrConfident},          {"collectorNumber", OCRFieldProvenance::ocrConfident},
        {"setTotal", OCRFieldProvenance::ocrConfident},       {"hp", OCRFieldProvenance::ocrConfident},
        {"pokemonType", OCRFieldProvenance::ocrConfident},    {"stage", OCRFieldProvenance::ocrConfident},
        {"regulationMark", OCRFieldProvenance::ocrConfident}, {"illustrator", OCRFieldProvenance::ocrConfident},
    };
    EXPECT_EQ(draft.fieldProvenance, expected);

    scan.scanned.editionHint = "Holo";
    scan.scanned.rawText = "";
    // probableName still holds Pikachu, yet a title of nothing but spaces leaves the field empty
    // and marked blank.
    scan.scanned.title = "   ";
    // At 0.4 a name would be left out, but a type from an exact catalog identity is still offered
    // and marked as uncertain.
    scan.extracted.catalogType = userPrefillExactType(PokemonTypeClassification::fire, 0.4);
    const auto other = UserCreatedCardPrefill::from(scan.scanned, scan.extracted, std::nullopt);
    EXPECT_FALSE(other.reverseHolo);
    EXPECT_EQ(other.ocrText, "extracted text");
    EXPECT_EQ(other.title, "");
    EXPECT_EQ(other.fieldProvenance.at("title"), OCRFieldProvenance::blank);
    EXPECT_EQ(other.pokemonType, "Fire");
    EXPECT_EQ(other.fieldProvenance.at("pokemonType"), OCRFieldProvenance::ocrUncertain);

    scan.extracted.catalogType = std::nullopt;
    const auto untyped = UserCreatedCardPrefill::from(scan.scanned, scan.extracted, std::nullopt);
    EXPECT_EQ(untyped.pokemonType, "");
    EXPECT_EQ(untyped.fieldProvenance.at("pokemonType"), OCRFieldProvenance::blank);
}

TEST(UserCreatedCardPrefillTest, AttackAndAbilityLinesSkipUnsureReadsAndFallBackToTheScan)
{
    auto scan = userPrefillPikachu();
    scan.scanned.attacks = {"Thunder Shock 20", "Quick Attack 10+"};
    scan.scanned.abilities = {"Static"};
    // An attack holds a name, a damage text and a confidence. Tackle has no confidence and is
    // accepted, Growl has no damage and gets no dash, and Mumble at 0.5 falls below the limit.
    // Among the abilities, 0.55 just passes and 0.2 does not.
    scan.extracted.attacks = {{"Tackle", "20", std::nullopt}, {"Growl", "", 0.9}, {"Mumble", "30", 0.5}};
    scan.extracted.abilities = {{"Lightning Rod", 0.55}, {"Hazy", 0.2}};
    const auto draft = UserCreatedCardPrefill::from(scan.scanned, scan.extracted, std::nullopt);
    // Once one extracted entry is good enough, the scanned lines are left out entirely and not
    // mixed in.
    EXPECT_EQ(draft.attacksText, "Tackle \u2014 20\nGrowl");
    EXPECT_EQ(draft.abilitiesText, "Lightning Rod");

    // Now no extracted entry passes the limit, so the scanned lines are taken as they are, one per
    // line. Attacks and abilities each have their own fallback.
    scan.extracted.attacks = {{"Mumble", "30", 0.5}};
    scan.extracted.abilities = {{"Hazy", 0.2}};
    const auto fallback = UserCreatedCardPrefill::from(scan.scanned, scan.extracted, std::nullopt);
    EXPECT_EQ(fallback.attacksText, "Thunder Shock 20\nQuick Attack 10+");
    EXPECT_EQ(fallback.abilitiesText, "Static");
}

} // namespace
} // namespace tessavane
