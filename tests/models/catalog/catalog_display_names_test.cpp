/*
 * Checks that stored spellings of stages, supertypes and ability types are shown as printed, and
 * that a text with no known spelling comes back unchanged. One table serves the three functions,
 * since they share a signature.
 */
#include "models/catalog/catalog_display_names.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(CatalogDisplayNamesTest, StoredSpellingsReadAsPrintedAndOtherTextsStayAsStored)
{
    struct Case {
        // A plain function pointer, so each row names the function it tests. An overload added to
        // one of them would make its name in the table ambiguous only if it also fitted this
        // signature.
        std::string (*name)(std::string_view);
        std::string_view stored;
        std::string_view shown;
    };
    const Case cases[] = {
        {CatalogDisplayNames::stage, "Stage2", "Stage 2"},
        {CatalogDisplayNames::stage, "stage 1", "Stage 1"},
        {CatalogDisplayNames::stage, "BASIC", "Basic"},
        {CatalogDisplayNames::stage, "VMAX", "VMAX"},
        // Only a whole stage word is renamed, never a text that merely mentions one.
        {CatalogDisplayNames::stage, "Stage 1 Pokémon", "Stage 1 Pokémon"},
        {CatalogDisplayNames::stage, "Stage 3", "Stage 3"},
        {CatalogDisplayNames::stage, "", ""},
        {CatalogDisplayNames::supertype, "Pokemon", "Pokémon"},
        {CatalogDisplayNames::supertype, "trainer", "Trainer"},
        {CatalogDisplayNames::supertype, "Energy", "Energy"},
        {CatalogDisplayNames::supertype, "Pokemon Tool", "Pokemon Tool"},
        {CatalogDisplayNames::abilityType, "Pokemon Power", "Pokémon Power"},
        {CatalogDisplayNames::abilityType, "Poke-BODY", "Poké-BODY"},
        {CatalogDisplayNames::abilityType, "Poke-POWER", "Poké-POWER"},
        {CatalogDisplayNames::abilityType, "Ability", "Ability"},
    };
    for (const Case& test : cases) {
        // The stored text labels a failure, because many rows share a function.
        EXPECT_EQ(test.name(test.stored), test.shown) << test.stored;
    }
}

} // namespace
} // namespace tessavane
