/*
 * Checks how records from elsewhere are matched to cards, variants and sets already in the
 * catalog. matchCatalogCards tries the internal ID, then provider and provider card ID, then set
 * name and number, and stops at the first step that finds something. Variants and sets are
 * resolved from one card or from a few alternative keys, and an empty result means no match.
 */
#include "data/database/statement_values.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/support/catalog_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

TEST(CatalogStorePortableMatchTest, TheFirstStepThatFindsACardWins)
{
    testing::CatalogFixture fixture;
    auto& db = fixture.database();
    // A second card under Base Set's number 4.
    db.execute("INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, created_at, "
               "updated_at) VALUES ('card.tcgdex.base1-4b', 'tcgdex', 'base1-4b', 'set.tcgdex.base1', 'Charizard "
               "Alt', '4', '2025-01-01T00:00:00.000Z', '2025-01-01T00:00:00.000Z');");
    using Given = std::optional<std::string>;
    struct Case {
        const char* name;
        // An empty pair of braces in the table leaves a field absent, while "" is a value that is
        // present but empty. Both have to behave alike.
        Given internalID, provider, providerCardID, setName, number, cardName;
        std::vector<std::string> cards;
    };
    // In the first case the internal ID points to Raichu, the provider ID to Pikachu and the
    // number to Charizard, and Raichu wins. "gone" finds nothing, so the provider ID decides.
    // Number 4 now belongs to two cards: a fitting name picks one, but a name that fits neither
    // leaves both. "base set" in lower case finds nothing.
    for (const auto& scenario : std::initializer_list<Case>{
             {"internalIDOverEverythingElse", Keys::raichu, "tcgdex", "base1-58", "Base Set", "4", {}, {Keys::raichu}},
             {"unknownInternalIDFallsThrough", "gone", "tcgdex", "base1-58", {}, {}, {}, {Keys::pikachuBase}},
             {"emptyTextsCountAsAbsent", "", "", "", "Base Set", "58", {}, {Keys::pikachuBase}},
             {"nameNarrowsSeveral", {}, {}, {}, "Base Set", "4", "Charizard Alt", {"card.tcgdex.base1-4b"}},
             {"unknownNameKeepsSeveral",
              {},
              {},
              {},
              "Base Set",
              "4",
              "Blastoise",
              {Keys::charizard, "card.tcgdex.base1-4b"}},
             {"textsCompareExactly", {}, {}, {}, "base set", "58", {}, {}},
             {"nothingGiven", {}, {}, {}, {}, {}, {}, {}},
         }) {
        auto found = CatalogStore(db).matchCatalogCards(scenario.internalID, scenario.provider, scenario.providerCardID,
                                                        scenario.setName, scenario.number, scenario.cardName);
        std::vector<std::string> ids;
        for (const auto& card : found) {
            ids.push_back(card.rawValue());
        }
        // Both lists are sorted because the order of the matches is not part of what is checked.
        std::sort(ids.begin(), ids.end());
        auto expected = scenario.cards;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ids, expected) << scenario.name;
    }
}

TEST(CatalogStorePortableMatchTest, AVariantIsNamedByItsFinishOrItsOwnKey)
{
    testing::CatalogFixture fixture;
    CatalogStore store(fixture.database());
    const CardID pikachu(Keys::pikachuScarletViolet);
    // Display names are mapped to the key of a finish: "Reverse Holo" to reverse and "standard" to
    // normal. A key such as "first_edition" is also accepted as it stands.
    EXPECT_EQ(store.variantID(pikachu, std::string("Reverse Holo")),
              CardVariantID("card.tcgdex.sv01-062.variant.reverse"));
    EXPECT_EQ(store.variantID(pikachu, std::string("standard")), CardVariantID("card.tcgdex.sv01-062.variant.normal"));
    EXPECT_EQ(store.variantID(CardID(Keys::charizard), std::string("first_edition")),
              CardVariantID("card.tcgdex.base1-4.variant.first_edition"));
    // A finish this card does not have gives no variant, and neither does an empty or absent name.
    EXPECT_FALSE(store.variantID(pikachu, std::string("holofoil")));
    EXPECT_FALSE(store.variantID(pikachu, std::string()));
    EXPECT_FALSE(store.variantID(pikachu, std::nullopt));

    // An internal set ID that is not found does not end the search, so the name "Jungle" still
    // decides.
    EXPECT_EQ(store.matchSetID(std::string("missing"), std::nullopt, std::string("Jungle")), SetID("set.tcgdex.base2"));
    // A provider set id that names no set ends the search, whatever the name says.
    EXPECT_FALSE(store.matchSetID(std::nullopt, std::string("nope"), std::string("Jungle")));
    EXPECT_EQ(store.matchSetID(std::nullopt, std::string("sv03"), std::nullopt), SetID("set.tcgdex.sv03"));
}

} // namespace
} // namespace tessavane
