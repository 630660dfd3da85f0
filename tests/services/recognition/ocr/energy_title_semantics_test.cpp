/*
 * Checks how the words read from a card's title are graded as evidence for an Energy card, both
 * from OCR observations with a place and a confidence and from plain lines in reading order. Two
 * helpers build observations by their centre and analyze them on the standard Pokémon layout, so a
 * word's height on the card decides whether it counts as title, as move text or not at all. Most
 * expected scores are built from a few fixed amounts, so a changed weight shows up in several
 * tests. The last tests call the word matching and the title clean-up directly.
 */
#include "services/recognition/ocr/energy_title_semantics.h"
#include "support/ocr_observation_at.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

// A title-band observation whose centre sits at (centerX, topDownY) on the card.
OCRObservation energyTitleWord(const std::string& text, double confidence, double centerX, double width,
                               double topDownY = 0.06)
{
    // The height stays at 0.03 of the card; a test moves a word out of the title by passing
    // another topDownY, such as 0.6 for move text or 0.95 for the footer.
    return observationCentredAt(text, centerX, topDownY, width, 0.03, confidence);
}

EnergyCategoryEvidence energyTitleAnalyzed(const std::vector<OCRObservation>& observations, bool hp = false)
{
    return EnergyTitleSemantics::analyze(observations, CardOCRRegionLayout::standardPokemon(), hp);
}

TEST(EnergyTitleSemanticsTest, NothingReadIsNoEnergyCard)
{
    // Both overloads must agree on empty input, with and without HP, so the field checks that
    // follow need to look at one of the two results only.
    for (const bool hp : {false, true}) {
        const auto fromLines = EnergyTitleSemantics::analyze(std::vector<std::string>{}, hp);
        EXPECT_EQ(fromLines, energyTitleAnalyzed({}, hp));
        EXPECT_EQ(fromLines.strength, EnergyCategoryStrength::none);
        EXPECT_FALSE(fromLines.titleContainsEnergy);
        // These three are optionals: having no title must leave them unset, not set to an empty
        // text or an unknown class.
        EXPECT_FALSE(fromLines.normalizedTitle || fromLines.rawTitleText || fromLines.cardClass);
        EXPECT_EQ(fromLines.titleOCRConfidence, 0);
        EXPECT_EQ(fromLines.inferredSupertype, CardFamily::unknown);
        EXPECT_EQ(fromLines.supertypeConfidence, 0);
        // A card without HP starts at 0.12 even when nothing was read; the hp flag takes that
        // small leaning towards Energy away.
        EXPECT_EQ(fromLines.energyLayoutScore, hp ? 0 : 0.12);
    }
}

TEST(EnergyTitleSemanticsTest, BasicAndEnergyLinesPairIntoABasicEnergy)
{
    const auto evidence = EnergyTitleSemantics::analyze(std::vector<std::string>{"Basic", "Energy"}, false);
    EXPECT_EQ(evidence.normalizedTitle, "Basic Energy");
    EXPECT_EQ(evidence.rawTitleText, "Basic Energy");
    EXPECT_EQ(evidence.cardClass, CardClass::basicEnergy);
    // Plain lines carry no confidence of their own, so the analysis has to supply this 0.88.
    EXPECT_DOUBLE_EQ(evidence.titleOCRConfidence, 0.88);
    EXPECT_DOUBLE_EQ(evidence.energyLayoutScore, 0.96);
    EXPECT_EQ(evidence.strength, EnergyCategoryStrength::strong);
    // This is the cap: 0.96 * 0.18 + 0.78 + (0.88 - 0.55) * 0.2 gives 1.0188, which is cut to
    // 0.98.
    EXPECT_DOUBLE_EQ(evidence.supertypeConfidence, 0.98);
    EXPECT_EQ(evidence.inferredSupertype, CardFamily::energy);
    EXPECT_TRUE(evidence.titleContainsEnergy && evidence.energyTokenFound);
    EXPECT_TRUE(evidence.titleContainsBasic && evidence.basicTokenFound);
    EXPECT_FALSE(evidence.centerSymbolPresent || evidence.pokemonHPStructureDetected);
}

TEST(EnergyTitleSemanticsTest, GradesTheTitleFromTheTokensRead)
{
    // One title and the grade expected for it. The three scores are compared as doubles within a
    // few units in the last place, so they must be given in full, not rounded.
    struct EnergyTitleCase {
        const char* name;
        std::vector<OCRObservation> title;
        bool hp;
        std::optional<std::string> normalizedTitle;
        std::optional<CardClass> cardClass;
        EnergyCategoryStrength strength;
        double confidence;
        double layout;
        // For the strong cases this is layout * 0.18 + 0.78, plus 0.2 for each unit of confidence
        // above 0.55, at most 0.98. A confidence below 0.55 takes nothing off: 0.4 with layout
        // 0.96 gives 0.1728 + 0.78 = 0.9528. The medium cases share 0.716 at confidences 0.3, 0.4
        // and 0.6 alike.
        double supertypeConfidence;
    };
    using Strength = EnergyCategoryStrength;
    // Neighbouring cases mark the limits. "Psychic Energy" is medium at 0.6 and strong at 0.62,
    // while a Basic pair is strong even at 0.4. HP lowers the layout score of a special energy
    // from 0.68 to 0.56 but leaves it strong. A lone "Energy" read surely has the plain energy
    // class; one found only by joining or correcting unsure text counts as special energy.
    const EnergyTitleCase cases[] = {
        {"one unsure token exploded into a pair",
         {energyTitleWord("Basic Energy", 0.4, 0.4, 0.4)},
         false,
         "Basic Energy",
         CardClass::basicEnergy,
         Strength::strong,
         0.4,
         0.96,
         0.9528},
        {"special energy, unsure",
         {energyTitleWord("Psychic", 0.6, 0.2, 0.2), energyTitleWord("Energy", 0.6, 0.45, 0.2)},
         false,
         "Psychic Energy",
         CardClass::specialEnergy,
         Strength::medium,
         0.6,
         0.68,
         0.716},
        {"special energy, sure",
         {energyTitleWord("Psychic", 0.62, 0.2, 0.2), energyTitleWord("Energy", 0.62, 0.45, 0.2)},
         false,
         "Psychic Energy",
         CardClass::specialEnergy,
         Strength::strong,
         0.62,
         0.68,
         0.9164},
        {"special energy with hp",
         {energyTitleWord("Psychic Energy", 0.9, 0.4, 0.4)},
         true,
         "Psychic Energy",
         CardClass::specialEnergy,
         Strength::strong,
         0.9,
         0.56,
         std::min(0.56 * 0.18 + 0.78 + (0.9 - 0.55) * 0.2, 0.98)},
        {"energy alone",
         {energyTitleWord("Energy", 0.9, 0.4, 0.2)},
         false,
         "Energy",
         CardClass::energy,
         Strength::strong,
         0.9,
         0.68,
         std::min(0.68 * 0.18 + 0.78 + (0.9 - 0.55) * 0.2, 0.98)},
        {"misread and unsure, caught in the joined text",
         {energyTitleWord("Enerqy", 0.3, 0.4, 0.2)},
         false,
         "Energy",
         CardClass::specialEnergy,
         Strength::medium,
         0.3,
         0.68,
         0.716},
        {"split across tokens",
         {energyTitleWord("Energ", 0.4, 0.3, 0.1), energyTitleWord("y", 0.4, 0.38, 0.02)},
         false,
         "Energy",
         CardClass::specialEnergy,
         Strength::medium,
         0.4,
         0.68,
         0.716},
        {"basic to the right of both energies",
         {energyTitleWord("Energy", 0.7, 0.2, 0.15), energyTitleWord("Energy", 0.8, 0.4, 0.15),
          energyTitleWord("Basic", 0.9, 0.7, 0.15)},
         false,
         "Basic Energy",
         CardClass::basicEnergy,
         Strength::strong,
         0.8,
         0.96,
         std::min(0.96 * 0.18 + 0.78 + (0.8 - 0.55) * 0.2, 0.98)},
        {"glyph junk around the words",
         {energyTitleWord("•", 0.9, 0.1, 0.05), energyTitleWord("Darkness", 0.9, 0.25, 0.2),
          energyTitleWord("Energy", 0.9, 0.5, 0.2), energyTitleWord("x", 0.9, 0.7, 0.05)},
         false,
         "Darkness Energy",
         CardClass::specialEnergy,
         Strength::strong,
         0.9,
         0.68,
         std::min(0.68 * 0.18 + 0.78 + (0.9 - 0.55) * 0.2, 0.98)},
    };
    // The cases share these checks, so each message carries the case's name; without it a failure
    // would not tell which title was graded wrongly.
    for (const auto& testCase : cases) {
        const auto evidence = energyTitleAnalyzed(testCase.title, testCase.hp);
        EXPECT_TRUE(evidence.titleContainsEnergy) << testCase.name;
        EXPECT_EQ(evidence.normalizedTitle, testCase.normalizedTitle) << testCase.name;
        EXPECT_EQ(evidence.cardClass, testCase.cardClass) << testCase.name;
        EXPECT_EQ(evidence.strength, testCase.strength) << testCase.name;
        EXPECT_DOUBLE_EQ(evidence.titleOCRConfidence, testCase.confidence) << testCase.name;
        EXPECT_DOUBLE_EQ(evidence.energyLayoutScore, testCase.layout) << testCase.name;
        EXPECT_DOUBLE_EQ(evidence.supertypeConfidence, testCase.supertypeConfidence) << testCase.name;
        EXPECT_EQ(evidence.inferredSupertype, CardFamily::energy) << testCase.name;
    }
}

TEST(EnergyTitleSemanticsTest, AConfidentFragmentIsAnEnergyHitByItself)
{
    // The same split word at 0.4 in the table above is a special energy; at 0.5 the fragment
    // "Energ", one letter short, counts as an Energy word and gives the plain class. The limit
    // between the two must stay above 0.4 and not above 0.5.
    const auto evidence =
        energyTitleAnalyzed({energyTitleWord("Energ", 0.5, 0.3, 0.1), energyTitleWord("y", 0.5, 0.38, 0.02)});
    EXPECT_EQ(evidence.normalizedTitle, "Energy");
    EXPECT_EQ(evidence.cardClass, CardClass::energy);
    EXPECT_DOUBLE_EQ(evidence.titleOCRConfidence, 0.5);
}

TEST(EnergyTitleSemanticsTest, PokemonCardsShowTheirNameAndHPInstead)
{
    const std::vector<OCRObservation> title{energyTitleWord("Pikachu", 0.9, 0.3, 0.2),
                                            energyTitleWord("HP120", 0.9, 0.8, 0.1)};
    const auto withHP = energyTitleAnalyzed(title, true);
    EXPECT_FALSE(withHP.titleContainsEnergy);
    EXPECT_TRUE(withHP.pokemonHPStructureDetected);
    // HP takes away the 0.12 that the same title keeps without it, the same step as from 0.68 to
    // 0.56 for a special energy.
    EXPECT_EQ(withHP.energyLayoutScore, 0);
    EXPECT_EQ(withHP.strength, EnergyCategoryStrength::none);
    EXPECT_EQ(withHP.rawTitleText, "Pikachu HP120");

    // The hp flag is not enough for a Pokémon structure: an HP text with no name beside it, or the
    // word "Trainer" alone, must leave it unset.
    EXPECT_FALSE(energyTitleAnalyzed({energyTitleWord("HP120", 0.9, 0.8, 0.1)}, true).pokemonHPStructureDetected);
    EXPECT_FALSE(energyTitleAnalyzed({energyTitleWord("Trainer", 0.9, 0.3, 0.2)}, true).pokemonHPStructureDetected);

    const auto withoutHP = energyTitleAnalyzed(title, false);
    EXPECT_FALSE(withoutHP.pokemonHPStructureDetected);
    EXPECT_DOUBLE_EQ(withoutHP.energyLayoutScore, 0.12);

    auto withMoves = title;
    // At 0.6 of the card's height the word "Energy" belongs to a move's text, which speaks against
    // an Energy card: it takes 0.08 off the score and is not a title hit.
    withMoves.push_back(energyTitleWord("Discard an Energy from this Pokémon.", 0.9, 0.5, 0.8, 0.6));
    // The expected value is written as a subtraction because EXPECT_EQ compares doubles exactly,
    // and 0.12 - 0.08 need not round to the same double as 0.04.
    EXPECT_EQ(energyTitleAnalyzed(withMoves, false).energyLayoutScore, 0.12 - 0.08);
    // Lines have no position, so their order stands in for it: an energy word on the fifth line
    // lowers the score as move text does.
    const auto moveLines = EnergyTitleSemantics::analyze(
        std::vector<std::string>{"Pikachu", "HP 60", "", "", "Attach an energy card"}, false);
    EXPECT_EQ(moveLines.energyLayoutScore, 0.12 - 0.08);
}

TEST(EnergyTitleSemanticsTest, OnlyTitleAndMoveBandsAreRead)
{
    // An energy word in the footer is neither title nor move text.
    const auto footer = energyTitleAnalyzed({energyTitleWord("Energy", 0.9, 0.5, 0.2, 0.95)});
    EXPECT_FALSE(footer.titleContainsEnergy);
    EXPECT_DOUBLE_EQ(footer.energyLayoutScore, 0.12);
    // Lines after the twelfth are ignored.
    std::vector<std::string> lines(12, "Pikachu");
    // This is the thirteenth line. Read as move text it would lower the score to 0.04, so 0.12
    // shows that it was left out.
    lines.push_back("Energy");
    EXPECT_DOUBLE_EQ(EnergyTitleSemantics::analyze(lines, false).energyLayoutScore, 0.12);
}

TEST(EnergyTitleSemanticsTest, EnergyWordsAreToleratedWithinOneEdit)
{
    struct EnergyWordCase {
        const char* text;
        bool exact;
        bool fuzzy;
    };
    // The exact match already ignores case, punctuation, accents and a stray leading "l"; the
    // fuzzy one also allows one edit, as in "Enerqy" or "Energ". "Synergy" is two edits away (drop
    // the "S", turn "y" into "e") and must fail both, or ordinary move names would pass for Energy
    // cards.
    const EnergyWordCase cases[] = {
        {"Energy", true, true},    {"ENERGY!", true, true}, {"lEnergy", true, true},
        {"Enerqy", false, true},   {"Energ", false, true},  {"Energetic", false, false},
        {"Synergy", false, false}, {"", false, false},      {"Énergy", true, true},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(EnergyTitleSemantics::isEnergyToken(testCase.text, false), testCase.exact) << testCase.text;
        EXPECT_EQ(EnergyTitleSemantics::isEnergyToken(testCase.text, true), testCase.fuzzy) << testCase.text;
    }
    // The energy phrase is also found across a gap between letters, but the basic phrase is not:
    // "Basie" passes as one edit from "Basic", while "ba sic" fails.
    EXPECT_TRUE(EnergyTitleSemantics::containsEnergyPhrase("energ y"));
    EXPECT_TRUE(EnergyTitleSemantics::containsEnergyPhrase("Double Colorless Enerqy"));
    EXPECT_FALSE(EnergyTitleSemantics::containsEnergyPhrase("Synergy Burst"));
    EXPECT_TRUE(EnergyTitleSemantics::containsBasicPhrase("Basie Water"));
    EXPECT_FALSE(EnergyTitleSemantics::containsBasicPhrase("ba sic"));
}

TEST(EnergyTitleSemanticsTest, StripGlyphJunkKeepsTheTitleWords)
{
    // The clean-up does more than drop symbols and lone letters: it capitalizes each word and
    // corrects a misread "enerqy". Text made only of junk becomes empty.
    const std::pair<const char*, const char*> cases[] = {
        {"psychic • energy x", "Psychic Energy"},
        {"basic energy", "Basic Energy"},
        {"BASIC water", "Basic Water"},
        {"DOUBLE colorless enerqy", "Double Colorless Energy"},
        {"? * ·", ""},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(EnergyTitleSemantics::stripGlyphJunk(text), expected) << text;
    }
}

} // namespace
} // namespace tessavane
