#include "models/catalog/card_name_suffix_logo.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(CardNameSuffixLogoTest, TheStemOfANameReadWithItsLogoMisread)
{
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"Feraligatr QX'", "Feraligatr"},
        {"Sandy Shocks G7?", "Sandy Shocks"},
        {"Wellspring Mask Ogerpon Cx?", "Wellspring Mask Ogerpon"},
        {"Scream Tail GY", "Scream Tail"},
        {"Mewtwo (GX", "Mewtwo"},
        {"Dragapult |//", "Dragapult"},
        {"Charmeleon YIZ\u00a35E", "Charmeleon"},
        {"SprigatitoYSTAJR", "Sprigatito"},
        {"Galarian SlowbroY5", "Galarian Slowbro"},
        // A logo spelled right, a word of the name, a name of one word: no stem.
        {"Pikachu VMAX", std::nullopt},
        {"Magcargo Gx", std::nullopt},
        {"Zacian V-UNION", std::nullopt},
        {"Latias \u2606", std::nullopt},
        {"Poke Kid", std::nullopt},
        {"Unown A", std::nullopt},
        {"Feraligatr ex", std::nullopt},
        {"Regirock", std::nullopt},
        {"Mr Q7", std::nullopt},
        // Glued on, a logo spelled right, a word of the name, a single mark or a name's own capital: no stem either.
        {"PikachuVMAX", std::nullopt},
        {"PokeNav", std::nullopt},
        {"ZoruaY", std::nullopt},
        {"Porygon-Z", std::nullopt},
        {"Pikachu VMAXIMUM", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [read, stem] : cases) {
        EXPECT_EQ(CardNameSuffixLogo::stemOfLogoMisread(read), stem) << read;
    }
}

TEST(CardNameSuffixLogoTest, ALogoReadGluedToTheNameIsSetApart)
{
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"Galarian SlowbroV", "Galarian Slowbro V"},
        {"Venusaurex", "Venusaur ex"},
        {"PikachuVMAX", "Pikachu VMAX"},
        {"Teal Mask OgerponEX ", "Teal Mask Ogerpon EX"},
        {"Mr. MimeGX", "Mr. Mime GX"},
        // Marks the logo's outline left after it.
        {"BulbasauraV)", "Bulbasaura V"},
        {"PikachuVMAX.'", "Pikachu VMAX"},
        // Set apart already, a word that only ends in the logo's letters, a stem too short or not all letters, no
        // word: none.
        {"Pikachu V", std::nullopt},
        {"Onix", std::nullopt},
        {"TV", std::nullopt},
        {"Hex", std::nullopt},
        {"Farfetch'dV", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [read, apart] : cases) {
        EXPECT_EQ(CardNameSuffixLogo::withGluedLogoApart(read), apart) << read;
    }
}

TEST(CardNameSuffixLogoTest, ALogoMisreadAfterTheNameIsMendedToTheOneItIsAMarkFrom)
{
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"Blacephalon exe", "Blacephalon ex"},
        {"Zacian Y", "Zacian V"},
        {"PikachuY", "Pikachu V"},
        {"Galarian SlowbroY", "Galarian Slowbro V"},
        {"Scream Tail 6X", "Scream Tail GX"},
        // Spelled right, glued on as spelled, a mark from two logos, a name's own word or small letters: none.
        {"Pikachu VMAX", std::nullopt},
        {"SlowbroV", std::nullopt},
        {"Metang@x", std::nullopt},
        {"Pikachu Libre", std::nullopt},
        {"Onix", std::nullopt},
        {"Lucky Egg", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [read, mended] : cases) {
        EXPECT_EQ(CardNameSuffixLogo::withMisreadLogoMended(read), mended) << read;
    }
}

TEST(CardNameSuffixLogoTest, TheLogoAMisreadingIsNearestTo)
{
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"VS7AR", "VSTAR"},   {"VMAK", "VMAX"},      {"6X", "GX"},         {"8REAK", "BREAK"},
        {"GY", std::nullopt}, {"QX'", std::nullopt}, {"(/", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [misread, logo] : cases) {
        EXPECT_EQ(CardNameSuffixLogo::likelyLogo(misread), logo) << misread;
    }
}

TEST(CardNameSuffixLogoTest, CatalogNamesEndingInALogo)
{
    for (const char* name : {"Pikachu VMAX", "Zacian V-UNION", "Feraligatr ex", "Latias \u2606", "Garchomp C",
                             "Luxray GL LV.X", "Pikachu \u03b4"}) {
        EXPECT_TRUE(CardNameSuffixLogo::endsWithLogo(name)) << name;
    }
    for (const char* name : {"Pikachu", "Pok\u00e9 Ball", "V", "Professor's Research", "Mr. Mime"}) {
        EXPECT_FALSE(CardNameSuffixLogo::endsWithLogo(name)) << name;
    }
}

} // namespace
} // namespace tessavane
