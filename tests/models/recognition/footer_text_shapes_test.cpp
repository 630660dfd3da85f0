#include "models/recognition/footer_text_shapes.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

struct FooterPeelCase {
    const char* text;
    const char* code;
    std::optional<std::string> language;
};

TEST(FooterTextShapesTest, PeelsTrailingLanguageMarksIncludingMisreadEnglish)
{
    // ON, EM and a lone O after letters count as misread EN, so "SVIO" gives SVI and EN. After a
    // digit the O stays, as in "SV4O". A mark with no code before it is left whole, and ENG is
    // reported as read rather than shortened.
    const FooterPeelCase cases[] = {
        {"SVI EN", "SVI", "EN"},
        {"svien", "SVI", "EN"},
        {"OBF-ENG", "OBF", "ENG"},
        {"PAF.JP", "PAF", "JP"},
        {"EN", "EN", std::nullopt},
        {"ENG", "ENG", std::nullopt},
        {"MEWON", "MEW", "EN"},
        {"PAFEM", "PAF", "EN"},
        {"SVIO", "SVI", "EN"},
        {"SV4O", "SV4O", std::nullopt},
        {"ABCDEFEN", "ABCDEFEN", std::nullopt},
        {"SV2KR", "SV2", "KR"},
        {"", "", std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(EnergyFooterParser::peelLanguage(testCase.text), (PeeledSetCode{testCase.code, testCase.language}))
            << testCase.text;
    }
}

TEST(FooterTextShapesTest, TellsSetCodeShapes)
{
    // Surrounding spaces and lower case are tolerated, and an accented letter counts as a letter.
    // Two digits after A pass, three do not.
    const std::pair<const char*, bool> cases[] = {
        {" svi ", true},  {"SV2", true},   {"A12", true},  {"A123", false}, {"123", false},
        {"ENG", false},   {"EN", false},   {"JP", false},  {"GAME", false}, {"INC", false},
        {"ABCXY", false}, {"ABCDE", true}, {"S/V", false}, {"ÉCO", true},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(EnergyFooterParser::isSetCodeShape(text), expected) << text;
    }
}

TEST(FooterTextShapesTest, CopyrightNoiseIsAPlainSubstringTest)
{
    for (const char* noise : {"©2023", "(C) Nintendo", "GAMEFREAK", "INC", "Pokémon", "pokemon"}) {
        // Case is ignored but accents are not folded, so "Pokémon" is the one exception. The
        // string_view makes this compare characters instead of pointers.
        EXPECT_EQ(EnergyFooterParser::isCopyrightNoise(noise), std::string_view(noise) != "Pokémon") << noise;
    }
    EXPECT_FALSE(EnergyFooterParser::isCopyrightNoise("SVI"));
}

TEST(FooterTextShapesTest, ReadsStandaloneCollectorNumbersButNotYears)
{
    // Look-alike letters become digits: "o25" gives 025 and "SVI" gives SV1. The latter is also a
    // valid set code shape, so this function alone cannot tell the two apart.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"047", "047"},
        {"TG12", "TG12"},
        {"2023", std::nullopt},
        {"1999", "1999"},
        {"12345", std::nullopt},
        {"SVIEN", std::nullopt},
        {"SVI", "SV1"},
        {"o25", "025"},
        // Zeros alone, and look-alike letters without a digit: the retreat cost's circles, a stray letter.
        {"000", std::nullopt},
        {"OOO", std::nullopt},
        {"s", std::nullopt},
        {"TG00", std::nullopt},
        {"O30", "030"},
        // A regulation mark with the promo star read after it.
        {"F|", std::nullopt},
        {"DI", std::nullopt},
        {"H1", "H1"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(EnergyFooterParser::standaloneCollector(text), expected) << text;
    }
}

TEST(FooterTextShapesTest, BareShapeRejectsLanguageMarksAndLongCodes)
{
    EXPECT_TRUE(EnergyFooterParser::isBareSetCodeShape("SVI"));
    EXPECT_TRUE(EnergyFooterParser::isBareSetCodeShape("S1"));
    EXPECT_FALSE(EnergyFooterParser::isBareSetCodeShape("FR"));
    EXPECT_FALSE(EnergyFooterParser::isBareSetCodeShape("12"));
    // Five letters are too long here, although isSetCodeShape accepts this same text.
    EXPECT_FALSE(EnergyFooterParser::isBareSetCodeShape("ABCDE"));
    EXPECT_FALSE(EnergyFooterParser::isBareSetCodeShape("S*V"));
    EXPECT_EQ(EnergyFooterParser::languageTokens().size(), 14U);
}

} // namespace
} // namespace tessavane
