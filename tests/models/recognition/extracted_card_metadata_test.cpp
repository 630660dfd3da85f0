/*
 * Checks the record that gathers what was read from a card: its JSON form, its equality and hash,
 * and the order in which it settles on a card family. Most tests start from one richly filled card
 * and change a copy, so a failure points at the changed field. Nested evidence records are covered
 * through their parent, since a fault inside one must make decoding of the whole card fail. The
 * family rule has its own table, built from cards that carry only the three inputs it weighs.
 */
#include "foundation/json/json_coding.h"
#include "models/recognition/extracted_card_metadata.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

namespace tessavane {
namespace {

// Fills only part of the footer, so the card's round trip also covers a nested record with absent
// optionals.
EnergyFooterMetadata extractedMetadataFooter()
{
    EnergyFooterMetadata footer;
    footer.rawOCRText = "SVI EN 025/198";
    footer.normalizedSetCode = "SVI";
    footer.collectorNumber = "025";
    footer.collectorTotal = "198";
    footer.collectorConfidence = 0.9;
    footer.confidence = 0.8;
    return footer;
}

// Mixes full and sparse parts: the second attack has just a name, the energy type evidence is
// entirely default, and the energy evidence sets a single score. Present but default records must
// not be confused with absent ones.
ExtractedCardMetadata extractedMetadataPikachu()
{
    return {.probableName = "Pikachu",
            .cardFamily = CardFamily::pokemon,
            .cardClass = CardClass::pokemon,
            .collectorNumber = "025",
            .setTotal = "198",
            .hp = 60,
            .stage = "Basic",
            .regulationMark = "G",
            .illustrator = "Mitsuhiro Arita",
            .attackNames = {"Thunder Shock"},
            .attacks = {{.name = "Thunder Shock", .damage = "20", .confidence = 0.9}, {.name = "Tackle"}},
            .abilities = {{.name = "Static", .confidence = 0.8}},
            .weakness = "fighting",
            .resistance = "steel",
            .retreatCost = 1,
            .editionHint = "1st Edition",
            .rawText = "Pikachu\nHP 60",
            .nameConfidence = 0.95,
            .classConfidence = 0.5,
            .hpConfidence = 0.9,
            .collectorConfidence = 0.8,
            .stageConfidence = 0.7,
            .detectedType = DetectedTypeClassification{.type = PokemonTypeClassification::electric, .confidence = 0.9},
            .energyCategory = EnergyCategoryEvidence{.energyLayoutScore = 0.12},
            .energyFooter = extractedMetadataFooter(),
            .energyType = EnergyTypeEvidence{},
            .catalogType = CatalogTypeResolution{.visualFallbackInvoked = true}};
}

TEST(ExtractedCardMetadataTest, RoundTripsEveryFieldUnderItsName)
{
    const auto metadata = extractedMetadataPikachu();
    const nlohmann::json json = metadata;
    EXPECT_EQ(json.at("hp"), 60);
    EXPECT_EQ(json.at("cardClass"), "pokemon");
    // Damage and confidence were not given for the second attack, so its object holds the name
    // alone, with no null or zero in their place.
    EXPECT_EQ(json.at("attacks").at(1), (nlohmann::json{{"name", "Tackle"}}));
    EXPECT_TRUE(json.contains("energyCategory") && json.contains("energyType") && json.contains("catalogType"));
    EXPECT_EQ(json.at("energyFooter").at("collectorTotal"), "198");
    EXPECT_EQ(json.get<ExtractedCardMetadata>(), metadata);
    // Equal records must hash alike, including after a trip through JSON.
    EXPECT_EQ(json.get<ExtractedCardMetadata>().hashValue(), metadata.hashValue());
}

TEST(ExtractedCardMetadataTest, NestedRecordsTakePartInEqualityAndHashing)
{
    const auto metadata = extractedMetadataPikachu();
    auto changed = metadata;
    // Writing through the arrow needs the optional to hold a value; the fixture fills in each
    // nested record that is changed here.
    changed.energyType->resolvedConfidence = 0.5;
    EXPECT_NE(changed, metadata);
    EXPECT_NE(changed.hashValue(), metadata.hashValue());
    // Start again from the original before each change, so that every comparison isolates one
    // field.
    changed = metadata;
    changed.energyFooter->collectorTotal = "199";
    EXPECT_NE(changed, metadata);
    EXPECT_NE(changed.hashValue(), metadata.hashValue());
    changed = metadata;
    changed.detectedType->confidence = 0.4;
    EXPECT_NE(changed, metadata);
    EXPECT_NE(changed.hashValue(), metadata.hashValue());
    changed = metadata;
    // The fixture has one attack name, so two are set first. Swapping them then leaves the same
    // names in a different order, and only an order-sensitive comparison and hash can tell the
    // lists apart.
    changed.attackNames = {"Tackle", "Thunder Shock"};
    auto reordered = changed;
    std::swap(reordered.attackNames[0], reordered.attackNames[1]);
    EXPECT_NE(reordered, changed);
    EXPECT_NE(reordered.hashValue(), changed.hashValue());
    changed = metadata;
    // This attack had no damage before, so the change is from absent to present inside a list
    // element.
    changed.attacks[1].damage = "10";
    EXPECT_NE(changed, metadata);
    EXPECT_NE(changed.hashValue(), metadata.hashValue());
}

TEST(ExtractedCardMetadataTest, BareMetadataWritesOnlyItsListsAndText)
{
    const ExtractedCardMetadata bare{.rawText = ""};
    const nlohmann::json json = bare;
    // The three lists and the raw text are written even when empty; the optional fields leave no
    // key.
    EXPECT_EQ(json, (nlohmann::json{{"attackNames", nlohmann::json::array()},
                                    {"attacks", nlohmann::json::array()},
                                    {"abilities", nlohmann::json::array()},
                                    {"rawText", ""}}));
    EXPECT_EQ(json.get<ExtractedCardMetadata>(), bare);
    // Key order does not matter, and the unknown key "extra" is ignored.
    EXPECT_EQ(nlohmann::json::parse(R"({"rawText":"","attackNames":[],"attacks":[],"abilities":[],"extra":1})")
                  .get<ExtractedCardMetadata>(),
              bare);
}

TEST(ExtractedCardMetadataTest, NullNestedRecordsReadAsAbsentAndBrokenOnesFailTheRecord)
{
    const nlohmann::json valid = extractedMetadataPikachu();
    auto nulls = valid;
    // Null is accepted both for nested records and for a plain optional number.
    for (const auto* key : {"energyCategory", "energyFooter", "energyType", "catalogType", "detectedType", "hp"}) {
        nulls[key] = nullptr;
    }
    const auto decoded = nulls.get<ExtractedCardMetadata>();
    // The condition is true as soon as one optional holds a value, so the check passes only if
    // every one listed is empty.
    EXPECT_FALSE(decoded.energyCategory || decoded.energyFooter || decoded.energyType || decoded.catalogType ||
                 decoded.detectedType || decoded.hp);

    auto brokenEvidence = valid;
    // The nested record is optional, but once present it must be complete. A missing inner key
    // fails the whole card instead of turning the evidence into an absent one.
    brokenEvidence["energyType"].erase("disagreement");
    EXPECT_THROW(brokenEvidence.get<ExtractedCardMetadata>(), JSONCoding::DecodingError);

    auto brokenFooter = valid;
    brokenFooter["energyFooter"].erase("pairedSpatially");
    EXPECT_THROW(brokenFooter.get<ExtractedCardMetadata>(), JSONCoding::DecodingError);

    auto brokenCategory = valid;
    brokenCategory["energyCategory"]["strength"] = "huge";
    EXPECT_THROW(brokenCategory.get<ExtractedCardMetadata>(), JSONCoding::DecodingError);

    auto fractionalHP = valid;
    // Hit points are whole numbers: 60.5 is refused, not rounded.
    fractionalHP["hp"] = 60.5;
    EXPECT_THROW(fractionalHP.get<ExtractedCardMetadata>(), JSONCoding::DecodingError);

    auto toolClass = valid;
    // The class text has to match exactly; "tool" is not accepted as a short form of the
    // pokemonTool class.
    toolClass["cardClass"] = "tool";
    EXPECT_THROW(toolClass.get<ExtractedCardMetadata>(), JSONCoding::DecodingError);

    auto textConfidence = valid;
    textConfidence["nameConfidence"] = "0.9";
    EXPECT_THROW(textConfidence.get<ExtractedCardMetadata>(), JSONCoding::DecodingError);

    auto missingText = valid;
    // Empty raw text is valid, but a missing key is not.
    missingText.erase("rawText");
    EXPECT_THROW(missingText.get<ExtractedCardMetadata>(), JSONCoding::DecodingError);

    auto unnamedAttack = valid;
    // An attack may lack damage and confidence, as "Tackle" does, but not its name.
    unnamedAttack["attacks"][0].erase("name");
    EXPECT_THROW(unnamedAttack.get<ExtractedCardMetadata>(), JSONCoding::DecodingError);
}

TEST(ExtractedCardMetadataTest, NonFiniteConfidencesCannotBeEncoded)
{
    auto metadata = extractedMetadataPikachu();
    // JSON has no way to write NaN, and nlohmann::json would print it as null. The shared encoder
    // throws instead, so the value is not lost silently.
    metadata.nameConfidence = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(JSONCoding::encodeToString(metadata), std::invalid_argument);
}

TEST(ExtractedCardMetadataTest, ResolvedFamilyPrefersEnergyEvidenceThenFamilyThenClass)
{
    // Sets just the strength and the inferred supertype, the two parts of the evidence that the
    // cases below vary.
    const auto energyEvidence = [](EnergyCategoryStrength strength, CardFamily family) {
        return EnergyCategoryEvidence{.inferredSupertype = family, .strength = strength};
    };
    struct ResolvedFamilyCase {
        std::optional<EnergyCategoryEvidence> evidence;
        std::optional<CardFamily> family;
        std::optional<CardClass> cardClass;
        CardFamily expected;
    };
    // Evidence wins when its strength is medium or strong and its supertype is energy, even over a
    // trainer family with an item class. Weak evidence gives way to the family. Strong evidence
    // for pokemon does not decide either, so that row falls through to the basicEnergy class and
    // gives energy. Next comes the family unless it is absent or unknown: trainer beats
    // basicEnergy, while unknown with supporter gives trainer through the class. With nothing
    // usable the answer is unknown.
    const ResolvedFamilyCase cases[] = {
        {energyEvidence(EnergyCategoryStrength::medium, CardFamily::energy), CardFamily::pokemon, std::nullopt,
         CardFamily::energy},
        {energyEvidence(EnergyCategoryStrength::strong, CardFamily::energy), std::nullopt, std::nullopt,
         CardFamily::energy},
        {energyEvidence(EnergyCategoryStrength::medium, CardFamily::energy), CardFamily::trainer, CardClass::item,
         CardFamily::energy},
        {energyEvidence(EnergyCategoryStrength::weak, CardFamily::energy), CardFamily::pokemon, std::nullopt,
         CardFamily::pokemon},
        {energyEvidence(EnergyCategoryStrength::weak, CardFamily::energy), CardFamily::trainer, std::nullopt,
         CardFamily::trainer},
        {energyEvidence(EnergyCategoryStrength::strong, CardFamily::pokemon), std::nullopt, CardClass::basicEnergy,
         CardFamily::energy},
        {std::nullopt, CardFamily::energy, CardClass::pokemon, CardFamily::energy},
        {std::nullopt, CardFamily::unknown, CardClass::pokemon, CardFamily::pokemon},
        {energyEvidence(EnergyCategoryStrength::strong, CardFamily::unknown), std::nullopt, std::nullopt,
         CardFamily::unknown},
        {std::nullopt, CardFamily::trainer, CardClass::basicEnergy, CardFamily::trainer},
        {std::nullopt, CardFamily::unknown, CardClass::supporter, CardFamily::trainer},
        {std::nullopt, std::nullopt, CardClass::pokemonTool, CardFamily::trainer},
        {std::nullopt, std::nullopt, CardClass::specialEnergy, CardFamily::energy},
        {std::nullopt, std::nullopt, CardClass::pokemon, CardFamily::pokemon},
        {std::nullopt, std::nullopt, std::nullopt, CardFamily::unknown},
    };
    // The rows have no names, so the zero-based index is printed to identify a failing one.
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        const auto& testCase = cases[index];
        const ExtractedCardMetadata metadata{
            .cardFamily = testCase.family, .cardClass = testCase.cardClass, .energyCategory = testCase.evidence};
        EXPECT_EQ(metadata.resolvedFamily(), testCase.expected) << "case " << index;
    }
}

} // namespace
} // namespace tessavane
