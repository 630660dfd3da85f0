#include "models/portability/import_finish_words.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using Edition = ImportPrinting::Edition;

TEST(ImportFinishWords, ReadsFinishesEditionsAndThePrintingsOfTheirOwnAsFilesWriteThem)
{
    const auto holo = FoilType::holofoil;
    const auto reverse = FoilType::reverseHolofoil;
    const auto standard = FoilType::standard;
    const struct {
        const char* cell;
        std::optional<ImportPrinting> printing;
    } cases[] = {
        {"Holofoil", ImportPrinting{holo}},
        {"reverseHolofoil", ImportPrinting{reverse}},
        {"Reverse Holo", ImportPrinting{reverse}},
        {"Non-Foil", ImportPrinting{standard}},
        {"1st Edition Holofoil", ImportPrinting{holo, Edition::first}},
        {"1st Edition", ImportPrinting{std::nullopt, Edition::first}},
        {"FIRST EDITION", ImportPrinting{std::nullopt, Edition::first}},
        {"Unlimited", ImportPrinting{std::nullopt, Edition::unlimited}},
        {"Unlimited Holofoil", ImportPrinting{holo, Edition::unlimited}},
        {"W Promo", ImportPrinting{std::nullopt, Edition::unsaid, true}},
        {"Shadowless", ImportPrinting{std::nullopt, Edition::unsaid, false, {"shadowless"}}},
        {"Cosmos Holo", ImportPrinting{holo, Edition::unsaid, false, {"cosmos"}}},
        {"Pok\u00E9 Ball Reverse Holo", ImportPrinting{reverse, Edition::unsaid, false, {"poke ball"}}},
        {"Master Ball Reverse Holo", ImportPrinting{reverse, Edition::unsaid, false, {"master ball"}}},
        {"Prerelease Stamp", ImportPrinting{std::nullopt, Edition::unsaid, false, {"prerelease", "stamp"}}},
        {"", ImportPrinting{}},
        // A word that names no printing is never taken for one.
        {"Glitter", std::nullopt},
        {"Holo Glitter", std::nullopt},
        {"Ball", std::nullopt},
    };
    for (const auto& [cell, printing] : cases) {
        EXPECT_EQ(ImportFinishWords::read(cell), printing) << cell;
    }
    EXPECT_TRUE(ImportFinishWords::read("Reverse Holo")->isPlainFinish());
    EXPECT_FALSE(ImportFinishWords::read("Unlimited")->isPlainFinish());
}

TEST(ImportFinishWords, ReadsYesAndNoInTheLanguagesOfTheImport)
{
    const struct {
        const char* cell;
        std::optional<bool> mark;
    } cases[] = {
        {"Yes", true},
        {"x", true},
        {"TRUE", true},
        {"Ja", true},
        {"WAHR", true},
        {"Oui", true},
        {"S\u00ED", true},
        {"s\u00EC", true},
        {"Sim", true},
        {"\u306F\u3044", true},
        {"\u662F", true},
        {"Nein", false},
        {"FALSCH", false},
        {"Non", false},
        {"N\u00E3o", false},
        {"no", false},
        {"\u3044\u3044\u3048", false},
        {"", false},
        {" 0 ", false},
        {"maybe", std::nullopt},
        {"Holo", std::nullopt},
    };
    for (const auto& [cell, mark] : cases) {
        EXPECT_EQ(ImportFinishWords::mark(cell), mark) << cell;
    }
}

} // namespace
} // namespace tessavane
