/*
 * Checks the subtype list computed for an ingested card. Explicit values come first: the primary
 * subtype, then the listed subtypes in source order, without repeats. Only when these give nothing
 * is a subtype derived from the card's family, using its stage, trainer wording or energy details.
 */
#include "models/catalog_ingest/card_subtype_resolver.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using Subtypes = std::vector<std::string>;

// Keeps the primary subtype and the subtype list apart from the card data, since both are set on
// the card after it has been constructed.
struct SubtypeCase {
    const char* name;
    CatalogIngestCardData card;
    std::optional<std::string> primarySubtype;
    Subtypes subtypes;
    Subtypes expected;
};

TEST(CardSubtypeResolverTest, SubtypeOrder)
{
    // Duplicates are found by folded form, so "STAGE-1" repeats "Stage 1" and the first spelling
    // survives. An empty explicit value is skipped, but " " is kept and "  " then counts as its
    // duplicate. A derived value is not filtered this way: an empty Pokémon stage yields one empty
    // entry. For trainers, name, description and suffix can all supply the wording, stadium
    // outranks supporter, and "Item" is the fallback. An empty energy type is treated as missing,
    // so the name decides between "Normal" and "Special".
    const SubtypeCase cases[] = {
        {"primary first, duplicates by folded form dropped",
         {.name = "Ivysaur", .category = "Pokemon"},
         "Stage 1",
         {"Stage 1", "stage 1", "", "STAGE-1"},
         {"Stage 1"}},
        {"source order kept, derivation not consulted",
         {.name = "Zacian V", .category = "Pokemon", .stage = "Basic"},
         std::nullopt,
         {"Basic", "V"},
         {"Basic", "V"}},
        {"empty primary ignored", {.name = "Pikachu", .category = "Pokemon"}, "", {"Basic"}, {"Basic"}},
        {"primary then distinct subtypes",
         {.name = "Boss's Orders", .category = "Trainer"},
         "Supporter",
         {"Item", "supporter"},
         {"Supporter", "Item"}},
        {"blank subtype is a candidate folding to empty",
         {.name = "Pikachu", .category = "Pokemon"},
         std::nullopt,
         {" ", "  ", "Basic"},
         {" ", "Basic"}},
        {"pokemon derives its stage", {.name = "Pikachu", .category = "Pokemon", .stage = "Basic"}, {}, {}, {"Basic"}},
        {"pokemon without stage", {.name = "Pikachu", .category = "Pokemon"}, {}, {}, {}},
        {"pokemon with empty stage", {.name = "Pikachu", .category = "Pokemon", .stage = ""}, {}, {}, {""}},
        {"unknown family uses stage", {.name = "Mystery", .stage = "Stage2"}, {}, {}, {"Stage2"}},
        {"stadium wins over supporter", {.name = "Stadium Supporter", .category = "Trainer"}, {}, {}, {"Stadium"}},
        {"tool in description",
         {.name = "Choice Belt", .category = "Trainer", .description = "Attach a Pokémon Tool"},
         {},
         {},
         {"Pokémon Tool"}},
        {"supporter in suffix",
         {.name = "Cynthia", .category = "Trainer", .suffix = "Supporter"},
         {},
         {},
         {"Supporter"}},
        {"no trainer word gives item", {.name = "Ultra Ball", .category = "Trainer"}, {}, {}, {"Item"}},
        {"energy type kept", {.name = "Fire Energy", .category = "Energy", .energyType = "Basic"}, {}, {}, {"Basic"}},
        {"named basic energy", {.name = "Fire Energy", .category = "Energy"}, {}, {}, {"Normal"}},
        {"empty energy type falls back",
         {.name = "Basic Water Energy", .category = "Energy", .energyType = ""},
         {},
         {},
         {"Normal"}},
        {"special energy", {.name = "Special Darkness Energy", .category = "Energy"}, {}, {}, {"Special"}},
        {"energy by name without category", {.name = "Single Strike Rapid Energy"}, {}, {}, {"Special"}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        CatalogIngestCard card(testCase.card);
        // These assignments replace whatever the constructor left, so an empty row clears both
        // sources and forces the derivation.
        card.primarySubtype = testCase.primarySubtype;
        card.subtypes = testCase.subtypes;
        EXPECT_EQ(CardSubtypeResolver::subtypes(card), testCase.expected);
    }
}

} // namespace
} // namespace tessavane
