/*
 * Covers the step from raw extracted metadata to the form shown to the user, and that form's JSON.
 * One sample record feeds most tests, which either compare the full result or change a single
 * input and look at the field it drives. The JSON tests then check that what fromExtracted
 * produces survives a round trip, and which keys may be missing.
 */
#include "foundation/json/json_coding.h"
#include "models/recognition/scanned_card_metadata.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace tessavane {
namespace {

// Builds a record with typical reading errors: stray blanks, a letter O in the number and a small
// l in the total. The stage field is left unset on purpose of the tests below, so a stage can only
// come from the raw text. Callers get their own copy and may change it freely.
ExtractedCardMetadata scannedMetadataRaichu()
{
    EnergyFooterMetadata footer;
    footer.rawOCRText = "SVI FR 026/198";
    footer.mappedSetTitle = "Ecarlate et Violet";
    footer.languageCode = "fr";
    return {.probableName = "  RAICHU   ex",
            .cardFamily = CardFamily::pokemon,
            .collectorNumber = "O26",
            .setTotal = "l98",
            .hp = 220,
            .regulationMark = "G",
            .illustrator = "5ban Graphics",
            .attackNames = {"Thunder"},
            .attacks = {{.name = "Thunder", .damage = "120"}},
            .abilities = {{.name = "Static", .confidence = 0.8}},
            .editionHint = "first_edition",
            .rawText = "Raichu ex\nSTAGE 1\nBasic\n\u00A92023 Pokemon",
            .energyFooter = footer,
            .catalogType = CatalogTypeResolution{.type = PokemonTypeClassification::electric,
                                                 .source = CatalogTypeResolutionSource::exactCatalogIdentity}};
}

TEST(ScannedCardMetadataTest, DerivesTheDisplayFormFromExtractedMetadata)
{
    const auto scanned = ScannedCardMetadata::fromExtracted(scannedMetadataRaichu(), "en");
    const ScannedCardMetadata expected{.title = "Raichu ex",
                                       .collectorNumber = "026",
                                       .setNumber = "198",
                                       .setName = "Ecarlate et Violet",
                                       .hp = 220,
                                       .cardType = "Pokemon",
                                       .printedType = "Lightning",
                                       .stage = "Stage 1",
                                       .language = "fr",
                                       .regulationMark = "G",
                                       .artist = "5ban Graphics",
                                       .year = 2023,
                                       .attacks = {"Thunder \u2014 120"},
                                       .abilities = {"Static"},
                                       .editionHint = "first_edition",
                                       .rawText = "Raichu ex\nSTAGE 1\nBasic\n\u00A92023 Pokemon"};
    EXPECT_EQ(scanned, expected);
    // Equal values must hash alike, or lookups in hashed containers would miss them.
    EXPECT_EQ(scanned.hashValue(), expected.hashValue());
}

TEST(ScannedCardMetadataTest, LabelsTheClassOrElseTheFamily)
{
    struct CardTypeLabelCase {
        std::optional<CardFamily> family;
        std::optional<CardClass> cardClass;
        std::optional<std::string> label;
    };
    // The card class decides when present, so a trainer with the tool class is labelled as a tool.
    // The family is the fallback, and an unknown family gives no label. The spelling shows which
    // one was used: the class label has the accent, the family label does not.
    const CardTypeLabelCase cases[] = {
        {CardFamily::pokemon, std::nullopt, "Pokemon"},
        {CardFamily::pokemon, CardClass::pokemon, "Pok\u00E9mon"},
        {CardFamily::trainer, CardClass::pokemonTool, "Pok\u00E9mon Tool"},
        {std::nullopt, CardClass::basicEnergy, "Basic Energy"},
        {CardFamily::trainer, std::nullopt, "Trainer"},
        {CardFamily::energy, std::nullopt, "Energy"},
        {CardFamily::unknown, std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& testCase : cases) {
        const ExtractedCardMetadata metadata{
            .cardFamily = testCase.family, .cardClass = testCase.cardClass, .rawText = ""};
        EXPECT_EQ(ScannedCardMetadata::fromExtracted(metadata, "en").cardType, testCase.label)
            << testCase.label.value_or("none");
    }
}

TEST(ScannedCardMetadataTest, StageAndLanguageFollowTheFamilyAndTheFooter)
{
    // A trainer gets no stage even though both the stage field and the raw text say "Basic".
    // Without a footer, the language is the one passed in.
    ExtractedCardMetadata trainer{.cardFamily = CardFamily::trainer, .stage = "Basic", .rawText = "Basic"};
    auto scanned = ScannedCardMetadata::fromExtracted(trainer, "de");
    EXPECT_FALSE(scanned.stage);
    EXPECT_EQ(scanned.language, "de");
    EXPECT_FALSE(scanned.printedType);

    // With no family known the stage is still shown, and the stage field outranks the raw text:
    // "Stage 2" wins over "Basic".
    const ExtractedCardMetadata unknown{.stage = "Stage 2", .rawText = "Basic"};
    EXPECT_EQ(ScannedCardMetadata::fromExtracted(unknown, "en").stage, "Stage 2");

    // A footer that lacks a language code must fall back to the argument just as a missing footer
    // does.
    auto withoutLanguage = scannedMetadataRaichu();
    withoutLanguage.energyFooter->languageCode.reset();
    EXPECT_EQ(ScannedCardMetadata::fromExtracted(withoutLanguage, "en").language, "en");
}

TEST(ScannedCardMetadataTest, NamesPrintedTypesInGameTerms)
{
    struct PrintedTypeCase {
        PokemonTypeClassification type;
        const char* text;
    };
    // These four types have a game term that differs from their type code. A null text marks a
    // type that keeps its ordinary display name.
    const PrintedTypeCase cases[] = {
        {PokemonTypeClassification::normal, "Colorless"}, {PokemonTypeClassification::electric, "Lightning"},
        {PokemonTypeClassification::dark, "Darkness"},    {PokemonTypeClassification::steel, "Metal"},
        {PokemonTypeClassification::fire, nullptr},
    };
    for (const auto& testCase : cases) {
        auto metadata = scannedMetadataRaichu();
        metadata.catalogType->type = testCase.type;
        // The null test must come first, because building a std::string from a null pointer is
        // undefined behaviour.
        const auto expected = testCase.text ? std::string(testCase.text) : pokemonTypeDisplayName(testCase.type);
        EXPECT_EQ(ScannedCardMetadata::fromExtracted(metadata, "en").printedType, expected);
    }
}

TEST(ScannedCardMetadataTest, JSONLeavesAbsentFieldsOutAndRequiresTheListsAndText)
{
    const ScannedCardMetadata bare{};
    const nlohmann::json bareJSON = bare;
    // Comparing the whole object shows that absent fields are omitted, not written as null, while
    // the two lists and the raw text are written even when empty.
    EXPECT_EQ(bareJSON,
              (nlohmann::json{
                  {"attacks", nlohmann::json::array()}, {"abilities", nlohmann::json::array()}, {"rawText", ""}}));
    EXPECT_EQ(bareJSON.get<ScannedCardMetadata>(), bare);

    const auto full = ScannedCardMetadata::fromExtracted(scannedMetadataRaichu(), "en");
    const nlohmann::json fullJSON = full;
    EXPECT_EQ(fullJSON.at("year"), 2023);
    EXPECT_EQ(fullJSON.get<ScannedCardMetadata>(), full);

    // On reading, null counts the same as a missing key, and keys the record does not know are
    // ignored.
    auto nullHP = fullJSON;
    nullHP["hp"] = nullptr;
    nullHP["unknownKey"] = true;
    EXPECT_FALSE(nullHP.get<ScannedCardMetadata>().hp);

    for (const auto* key : {"attacks", "abilities", "rawText"}) {
        // A fresh copy for each key keeps the others in place, so the failure can only come from
        // the one erased.
        auto missing = fullJSON;
        missing.erase(key);
        EXPECT_THROW(missing.get<ScannedCardMetadata>(), JSONCoding::DecodingError) << key;
    }
    // A number held as text is refused, not converted.
    auto textYear = fullJSON;
    textYear["year"] = "2023";
    EXPECT_THROW(textYear.get<ScannedCardMetadata>(), JSONCoding::DecodingError);
}

} // namespace
} // namespace tessavane
