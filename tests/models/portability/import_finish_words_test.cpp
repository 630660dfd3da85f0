/*
 * Two tables send a spreadsheet cell's text through ImportFinishWords, where read() turns it into
 * an ImportPrinting and mark() into a yes or no. An empty optional means the words were not
 * understood, while an empty cell still gives a value: a printing with nothing set, or a plain no.
 * Whole printings are compared, so a row also fails when a part it does not mention comes back
 * set. The cell is streamed into each failure, since the loop lines are the same for all rows.
 */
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
    // A printing is written by position: finish, edition, the W Promo flag, the words of a
    // printing of its own, and whether the cell is mixed. Edition::unsaid only fills its place so
    // that the later parts can be given. "Cosmos Holo" keeps "cosmos" beside the holofoil finish,
    // and an accent is dropped, as in "poke ball". A mixed cell keeps the value it names first:
    // "Normal, Holofoil" stays standard with the last flag set.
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
        {"-", ImportPrinting{}},
        // Words run together keep every word: the holo beside the edition too.
        {"1stEditionHolofoil", ImportPrinting{holo, Edition::first}},
        {"1steditionholofoil", ImportPrinting{holo, Edition::first}},
        {"holofoilUnlimited", ImportPrinting{holo, Edition::unlimited}},
        {"W/Promo", ImportPrinting{std::nullopt, Edition::unsaid, true}},
        // A foil word and "Reverse" within one part name the reverse holo, however written.
        {"Reverse Foil", ImportPrinting{reverse}},
        {"Rev. Foil", ImportPrinting{reverse}},
        {"Foil (Reverse)", ImportPrinting{reverse}},
        {"Reverse Holo Foil", ImportPrinting{reverse}},
        {"RH", ImportPrinting{reverse}},
        // Two finishes, or two editions, at once: mixed, whichever comes first.
        {"Holo Non-Holo", ImportPrinting{holo, Edition::unsaid, false, {}, true}},
        {"Normal, Holofoil", ImportPrinting{standard, Edition::unsaid, false, {}, true}},
        {"Non-Foil Reverse Holo", ImportPrinting{standard, Edition::unsaid, false, {}, true}},
        {"Holofoil / Reverse Holofoil", ImportPrinting{holo, Edition::unsaid, false, {}, true}},
        {"1st Edition Unlimited", ImportPrinting{std::nullopt, Edition::first, false, {}, true}},
        {"Holo, Holofoil", ImportPrinting{holo}},
        // A word that names no printing is never taken for one, nor is a sign.
        {"Glitter", std::nullopt},
        {"Holo Glitter", std::nullopt},
        {"Ball", std::nullopt},
        {"Etched", std::nullopt},
        {"*", std::nullopt},
    };
    // The optionals are compared as such, so "-" has to give an empty printing and "Glitter" no
    // printing at all; one in place of the other fails.
    for (const auto& [cell, printing] : cases) {
        EXPECT_EQ(ImportFinishWords::read(cell), printing) << cell;
    }
    // The arrow needs a printing to be there, so these three words must stay readable. "Unlimited"
    // is not a plain finish because it names an edition and no finish, "Holo Non-Holo" because it
    // is mixed.
    EXPECT_TRUE(ImportFinishWords::read("Reverse Holo")->isPlainFinish());
    EXPECT_FALSE(ImportFinishWords::read("Unlimited")->isPlainFinish());
    EXPECT_FALSE(ImportFinishWords::read("Holo Non-Holo")->isPlainFinish());
}

TEST(ImportFinishWords, ReadsYesAndNoInTheLanguagesOfTheImport)
{
    // Three answers are kept apart: yes, no and not understood. "None", "N/A" and an empty cell
    // count as no, spaces around " 0 " are ignored, and "2" is not taken for a yes merely because
    // it is a number other than zero.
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
        {"\u2611", true},
        {"N/A", false},
        {"None", false},
        {"", false},
        {" 0 ", false},
        {"maybe", std::nullopt},
        {"Holo", std::nullopt},
        {"*", std::nullopt},
        {"2", std::nullopt},
    };
    // An empty optional does not equal false, so "maybe" read as a no would fail here.
    for (const auto& [cell, mark] : cases) {
        EXPECT_EQ(ImportFinishWords::mark(cell), mark) << cell;
    }
}

} // namespace
} // namespace tessavane
