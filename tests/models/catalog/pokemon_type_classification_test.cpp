/*
 * Checks how type names from providers become a PokemonTypeClassification, and how a detected type
 * is ranked and stored as JSON. TCGTypeNormalization cleans a text and looks it up among the
 * spellings from pokemonTypeSourceAliases; its list and search functions apply further rules to
 * the results. Raw values and JSON are strict instead, and bad input there gives no value or a
 * DecodingError. The detection tests cover the ranking threshold, optional diagnostics and header
 * regions.
 */
#include "foundation/json/json_coding.h"
#include "models/catalog/detected_type_classification.h"
#include "models/catalog/pokemon_type_classification.h"
#include "models/catalog/tcg_type_normalization.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>

namespace tessavane {
namespace {

using pokemonTypeClassificationT = PokemonTypeClassification;

TEST(PokemonTypeClassificationTest, ProviderSpellingsInSeveralLanguagesMapOntoTheEighteenTypes)
{
    // Case and outer whitespace do not matter, and é is folded to e, so "Électrique" is looked up
    // as "electrique". Inner punctuation does not split a text into words: "fire-type" is not read
    // as "fire". A text with nothing left after cleaning, such as "---", gives no value.
    const struct {
        std::optional<std::string_view> name;
        std::optional<pokemonTypeClassificationT> expected;
    } cases[] = {
        {"Fire", pokemonTypeClassificationT::fire},
        {"FIRE", pokemonTypeClassificationT::fire},
        {"Psychic ", pokemonTypeClassificationT::psychic},
        {"Lightning", pokemonTypeClassificationT::electric},
        {"Électrique", pokemonTypeClassificationT::electric},
        {"Elétrico", pokemonTypeClassificationT::electric},
        {"  Darkness\n", pokemonTypeClassificationT::dark},
        {"Metal", pokemonTypeClassificationT::steel},
        {"Colorless", pokemonTypeClassificationT::normal},
        {"Farblos", pokemonTypeClassificationT::normal},
        {"Fée", pokemonTypeClassificationT::fairy},
        {"Dragão", pokemonTypeClassificationT::dragon}, // loses its ã and reads as the Italian "drago"
        {"Feuer", pokemonTypeClassificationT::fire},
        {"Pflanze", pokemonTypeClassificationT::grass},
        {"Kampf", pokemonTypeClassificationT::fighting},
        {"Unlicht", pokemonTypeClassificationT::dark},
        {"Agua", pokemonTypeClassificationT::water},
        {"Lucha", pokemonTypeClassificationT::fighting},
        {"Folletto", pokemonTypeClassificationT::fairy},
        {"Eau", pokemonTypeClassificationT::water},
        {"Psíquico", std::nullopt}, // only é is folded; the í disappears
        {"fire-type", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"---", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(TCGTypeNormalization::classify(testCase.name), testCase.expected) << testCase.name.value_or("(none)");
    }
}

TEST(PokemonTypeClassificationTest, EverySpellingBelongsToOneTypeAndStartsWithTheCode)
{
    // Shared across the types, so a spelling listed twice fails whether the repeat is in the same
    // list or in another type's.
    std::set<std::string> seen;
    for (const auto type : allPokemonTypeClassifications()) {
        const auto& aliases = pokemonTypeSourceAliases(type);
        // Stops the test here, because front() on an empty list is undefined.
        ASSERT_FALSE(aliases.empty());
        EXPECT_EQ(aliases.front(), toString(type));
        for (const auto& alias : aliases) {
            EXPECT_TRUE(seen.insert(alias).second) << alias;
            // Each spelling must survive the cleaning done by classify. One stored with an accent
            // or a capital could be listed and still never match.
            EXPECT_EQ(TCGTypeNormalization::classify(alias), type) << alias;
        }
    }
    // Adding or removing a spelling changes this total, so the number has to be updated along with
    // the lists.
    EXPECT_EQ(seen.size(), 69u);
}

TEST(PokemonTypeClassificationTest, RawValueIsTheExactCode)
{
    EXPECT_EQ(pokemonTypeClassificationFromString("fire"), pokemonTypeClassificationT::fire);
    // The raw lookup neither ignores case nor knows aliases: "lightning" fails here although
    // classify maps it to electric.
    EXPECT_EQ(pokemonTypeClassificationFromString("Fire"), std::nullopt);
    EXPECT_EQ(pokemonTypeClassificationFromString("lightning"), std::nullopt);
    EXPECT_EQ(pokemonTypeDisplayNameKey(pokemonTypeClassificationT::fire), "pokemon_type.fire");
    EXPECT_EQ(pokemonTypeAccessibilityLabelKey(pokemonTypeClassificationT::fire), "pokemon_type.fire_type");
    EXPECT_THROW(nlohmann::json("Fire").get<pokemonTypeClassificationT>(), JSONCoding::DecodingError);
}

TEST(PokemonTypeClassificationTest, ListsKeepFirstAppearanceOnce)
{
    // "Water" comes first, "Eau" and "water" repeat it, and "Unknown" is skipped, which leaves
    // water and then grass.
    EXPECT_EQ(TCGTypeNormalization::classificationsFromNames({"Water", "Eau", "Grass", "water", "Unknown"}),
              (std::vector<pokemonTypeClassificationT>{pokemonTypeClassificationT::water,
                                                       pokemonTypeClassificationT::grass}));

    // In t1 the code "metal" wins over the name "Fire", so the row is steel. t2 has no code and an
    // unknown name, so "Darkness" decides. The repeated steel of t4 is dropped, and the order
    // follows the rows.
    const std::vector<TCGType> rows{
        {TCGTypeID("t1"), std::nullopt, std::nullopt, "Fire", "metal", 1},            // code tried first
        {TCGTypeID("t2"), std::nullopt, "Darkness", "Unknown", std::nullopt, 2},      // provider id last
        {TCGTypeID("t3"), std::nullopt, std::nullopt, "Nothing", std::string(""), 3}, // gives nothing
        {TCGTypeID("t4"), std::nullopt, std::nullopt, "Metal", std::nullopt, 4},      // steel again
    };
    EXPECT_EQ(
        TCGTypeNormalization::classificationsFrom(rows),
        (std::vector<pokemonTypeClassificationT>{pokemonTypeClassificationT::steel, pokemonTypeClassificationT::dark}));
}

TEST(PokemonTypeClassificationTest, SearchTokenMustBeOneWord)
{
    EXPECT_EQ(TCGTypeNormalization::matchingSearchToken("fire"), pokemonTypeClassificationT::fire);
    EXPECT_EQ(TCGTypeNormalization::matchingSearchToken("  lightning \n"), pokemonTypeClassificationT::electric);
    EXPECT_EQ(TCGTypeNormalization::matchingSearchToken("fire pokemon"), std::nullopt);
    // A no-break space must not let the first word match on its own, just like the ordinary space
    // above.
    EXPECT_EQ(TCGTypeNormalization::matchingSearchToken("fire\u00A0water"), std::nullopt);
    EXPECT_EQ(TCGTypeNormalization::matchingSearchToken(" "), std::nullopt);
}

TEST(DetectedTypeClassificationTest, RanksFromConfidenceOf048)
{
    DetectedTypeClassification detection;
    detection.confidence = 0.479;
    EXPECT_FALSE(detection.shouldRank());
    // The limit is inclusive: 0.48 itself ranks, and 0.479 does not.
    detection.confidence = 0.48;
    EXPECT_TRUE(detection.shouldRank());
}

TEST(DetectedTypeClassificationTest, JSONRoundTripLeavesAbsentDiagnosticsOut)
{
    DetectedTypeClassification detection{pokemonTypeClassificationT::water,
                                         0.9,
                                         TypeSymbolRegion::hpTypeBadge,
                                         TypeSymbolMethod::fusedFeatures,
                                         {pokemonTypeClassificationT::ice, pokemonTypeClassificationT::flying},
                                         true,
                                         std::nullopt};
    const nlohmann::json json = detection;
    // Absent diagnostics leave the key out instead of writing null, and decoding must accept that
    // gap, as the comparison below shows.
    EXPECT_FALSE(json.contains("diagnostics"));
    EXPECT_EQ(json.at("region"), "hpTypeBadge");
    EXPECT_EQ(json.get<DetectedTypeClassification>(), detection);

    // thirdType stays unset on purpose, to show that the nested object also omits keys without a
    // value.
    TypeSymbolClassificationDiagnostics diagnostics;
    diagnostics.topType = pokemonTypeClassificationT::water;
    diagnostics.secondType = pokemonTypeClassificationT::ice;
    diagnostics.holeCount = 2;
    diagnostics.usage = TypeSymbolUsage::rankingOnly;
    detection.diagnostics = diagnostics;
    const nlohmann::json withDiagnostics = detection;
    EXPECT_FALSE(withDiagnostics.at("diagnostics").contains("thirdType"));
    EXPECT_EQ(withDiagnostics.get<DetectedTypeClassification>(), detection);
}

TEST(DetectedTypeClassificationTest, DecodingRequiresEveryKeyWithItsType)
{
    // Starts from the complete JSON of a default value and spoils one key per copy, so a failure
    // can be traced to that key.
    nlohmann::json json = DetectedTypeClassification{};
    auto missing = json;
    missing.erase("sourcePreserved");
    EXPECT_THROW(missing.get<DetectedTypeClassification>(), JSONCoding::DecodingError);
    auto mistyped = json;
    mistyped["confidence"] = "high";
    EXPECT_THROW(mistyped.get<DetectedTypeClassification>(), JSONCoding::DecodingError);

    nlohmann::json diagnostics = TypeSymbolClassificationDiagnostics{};
    // A plain nlohmann conversion to an integer would silently cut 1.5 down to 1, so the decoder
    // has to check the number's kind itself.
    diagnostics["holeCount"] = 1.5;
    EXPECT_THROW(diagnostics.get<TypeSymbolClassificationDiagnostics>(), JSONCoding::DecodingError);
}

TEST(DetectedTypeClassificationTest, HeaderRegions)
{
    EXPECT_TRUE(isHeaderSymbol(TypeSymbolRegion::headerRow));
    EXPECT_TRUE(isHeaderSymbol(TypeSymbolRegion::hpTypeBadgeLeading));
    // Regions outside the header, such as the energy and artwork centres, must not count as header
    // symbols.
    EXPECT_FALSE(isHeaderSymbol(TypeSymbolRegion::energyCenter));
    EXPECT_FALSE(isHeaderSymbol(TypeSymbolRegion::artworkCenter));
}

} // namespace
} // namespace tessavane
