/*
 * Checks the text rules that tell a card's name from labels, damage values and abilities, and the
 * search for the damage value nearest a point. The text tests walk lists of lines with their
 * expected results, where an empty optional means that the line is rejected. The rules overlap:
 * labels, damage values and ex endings, first tested alone, return as rejections or repairs when
 * whole lines are cleaned into names.
 */
#include "services/recognition/ocr/card_name_rules.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

struct NameRulesTextCase {
    const char* text;
    std::optional<std::string> expected;
};

// Letter case and outer spaces do not hide a label, and a label may begin a longer line.
// "Professor's Research" is no label, so its rejection by candidateName below has another cause,
// the second argument.
TEST(CardNameRulesTest, TellsLabelsFromNames)
{
    const std::pair<const char*, bool> nameRulesLabelCases[] = {
        {"Trainer", true},
        {"POKÉMON TOOL", true},
        {"Evolves from Pichu", true},
        {"Weakness x2", true},
        {"Illus. 5ban Graphics", true},
        {"You may play only one Supporter card during your turn.", true},
        {" Stage1 ", true},
        {"Ace Spec Item", true},
        {"Pikachu", false},
        {"Professor's Research", false},
    };
    for (const auto& [text, isLabel] : nameRulesLabelCases) {
        EXPECT_EQ(CardNameRules::isKnownNonNameLabel(text), isLabel) << text;
    }
}

TEST(CardNameRulesTest, DamageValuesAreShortNumbersOrMultipliers)
{
    // One to four digits may end in a single plus, so 1200+ passes and 12000 does not. A
    // multiplier is x or X before one digit: x2 passes, x10 does not.
    const std::pair<const char*, bool> nameRulesDamageCases[] = {
        {"120", true},  {" 30+ ", true}, {"x2", true},  {"X2", true}, {"1200+", true}, {"12000", false}, {"x10", false},
        {"30×", false}, {"", false},     {"  ", false}, {"+", false}, {"30++", false}, {"Pika", false},
    };
    for (const auto& [text, isDamage] : nameRulesDamageCases) {
        EXPECT_EQ(CardNameRules::isDamageOnly(text), isDamage) << text;
    }
}

TEST(CardNameRulesTest, RepairsExEndingsAndCollapsesRepeatedNames)
{
    // Only an ending that stands as its own word is repaired: the X of VMAX stays, and an x with
    // no name before it comes back unchanged.
    const std::pair<const char*, const char*> nameRulesRepairCases[] = {
        {"Mewtwo EX", "Mewtwo ex"},
        {"Mewtwo   x", "Mewtwo ex"},
        {"Mewtwo eX", "Mewtwo ex"},
        {"x", "x"},
        {"  ", "  "},
        {"Pikachu VMAX", "Pikachu VMAX"},
        {"Charizard ex", "Charizard ex"},
    };
    for (const auto& [text, expected] : nameRulesRepairCases) {
        EXPECT_EQ(CardNameRules::repairExSuffix(text), expected) << text;
    }
    // Four words whose halves match become one half. Two equal words stay as they are, even with
    // two spaces between them, while three become two.
    const std::pair<const char*, const char*> nameRulesCollapseCases[] = {
        {"Charizard ex Charizard ex", "Charizard ex"},
        {"Boss's Orders Boss's Orders", "Boss's Orders"},
        {"Pikachu  Pikachu", "Pikachu  Pikachu"},
        {"Pikachu Pikachu Pikachu", "Pikachu Pikachu"},
        {"Professor's  Research Team", "Professor's Research Team"},
    };
    for (const auto& [text, expected] : nameRulesCollapseCases) {
        EXPECT_EQ(CardNameRules::collapseRepeatedHeaderName(text), expected) << text;
    }
}

TEST(CardNameRulesTest, CleansLinesIntoNamesOrRejectsThem)
{
    // With false as the second argument, "Professor's Research" is refused, though true accepts it
    // below. A second word is not ruled out altogether: "Pikachu V" passes and "Charizard x" is
    // repaired to "Charizard ex".
    const NameRulesTextCase singleWordCases[] = {
        {"Charizard x", "Charizard ex"},
        {" Flabébé ", "Flabebe"},
        {"Farfetch’d", "Farfetch'd"},
        {"Pikachu V", "Pikachu V"},
        {"Radiant Charizard", std::nullopt},
        {"Professor's Research", std::nullopt},
        {"HP 120", std::nullopt},
        {"025/198", std::nullopt},
        {"Stage 1", std::nullopt},
        {"STAGE 3", std::nullopt},
        {"Basic", std::nullopt},
        {"30+", std::nullopt},
        {"Weakness", std::nullopt},
        {"Ability: Drizzle", std::nullopt},
        {"Copyright", std::nullopt},
        {"Porygon2", "Porygon2"},
        {"Mr", std::nullopt},
        {"160 ©", std::nullopt},
        {"“#70 ©", std::nullopt},
        {"Ho-Oh", "Ho-Oh"},
        {"", std::nullopt},
    };
    for (const auto& testCase : singleWordCases) {
        EXPECT_EQ(CardNameRules::candidateName(testCase.text, false), testCase.expected) << testCase.text;
    }
    EXPECT_EQ(CardNameRules::candidateName("Professor's Research", true), "Professor's Research");
    EXPECT_EQ(CardNameRules::candidateName("“Lucky” Helmet", true), "\"Lucky\" Helmet");
    EXPECT_EQ(CardNameRules::candidateName("Pokémon Catcher", true), "Pokemon Catcher");
    // The hit points printed right of the name, read on its line.
    EXPECT_EQ(CardNameRules::candidateName("Venusaur VSTAR «© 340 ©", true), "Venusaur VSTAR");
    EXPECT_EQ(CardNameRules::candidateName("Sprigatito VMAX 290 0", true), "Sprigatito VMAX");
    // A name ends at its logo: the marks read after one are not the name, whatever digits they hold.
    EXPECT_EQ(CardNameRules::candidateName("Sprigatito VMAX 7", true), "Sprigatito VMAX");
    EXPECT_EQ(CardNameRules::candidateName("Charizard ex ©", true), "Charizard ex");
    // A digit joined to the word belongs to the name, unlike the separate 7 after VMAX.
    EXPECT_EQ(CardNameRules::candidateName("Porygon2", true), "Porygon2");
    // The lines of a grader's label printed above a slabbed card.
    for (const char* label : {"#003 HOLO", "2003 SANDSTORM", "2019 POKEMON SWSH PROMO", "CERT 40007919"}) {
        EXPECT_EQ(CardNameRules::candidateName(label, true), std::nullopt) << label;
    }
    // The ability wording rules out the whole line; Rotom is not cut out of it.
    EXPECT_EQ(CardNameRules::candidateName("Rotom Pokémon Ability", true), std::nullopt);
    // The evolution mark read before the stage word.
    EXPECT_EQ(CardNameRules::candidateName("> Basic", true), std::nullopt);
    EXPECT_EQ(CardNameRules::candidateName(">> STAGE 1", true), std::nullopt);
    // A stage printed as a logo, alone in the corner, is no more a name than Basic; the name carries its logo.
    for (const char* stage : {"VMAX", "VSTAR", "V-UNION", "V STAR", "BREAK", "LEVEL-UP", "> VMAX"}) {
        EXPECT_EQ(CardNameRules::candidateName(stage, true), std::nullopt) << stage;
    }
    EXPECT_EQ(CardNameRules::candidateName("Charizard VMAX", true), "Charizard VMAX");
}

// A speck of artwork beside a title, read as a mark before it, is no part of the name; a quotation it opens is.
TEST(CardNameRulesTest, MarksReadBeforeANameAreDropped)
{
    for (const std::string_view line : {"\u2018Lapras", "\"Lapras", ". Lapras", "- \u201CLapras"}) {
        EXPECT_EQ(CardNameRules::candidateName(line, false), "Lapras") << line;
    }
    // Here the quotation mark has its closing partner, so the pair is kept, turned straight, and
    // only the full stop goes.
    EXPECT_EQ(CardNameRules::candidateName(". \u201CLucky\u201D Helmet", true), "\"Lucky\" Helmet");
}

// The word ability may be in small letters and lack its colon, and the name ends at the line
// break, so the effect's text stays out of it.
TEST(CardNameRulesTest, ReadsTheNameOfAnAbility)
{
    const NameRulesTextCase abilityCases[] = {
        {"Ability: Drizzle", "Drizzle"},
        {"ability   Psychic Embrace \nOnce during your turn", "Psychic Embrace"},
        {"Ability: Flåre’s Gift", "Flare's Gift"},
        {"Ability Up", std::nullopt},
        {"Thunder Shock", std::nullopt},
    };
    for (const auto& testCase : abilityCases) {
        EXPECT_EQ(CardNameRules::abilityName(testCase.text), testCase.expected) << testCase.text;
    }
}

// Box sides and centres are binary fractions, so the distances compare exactly.
OCRObservation damageObservationAt(std::string text, double centerX, double topDownCenterY)
{
    // x and y are the box's lower left corner, with y counted from the bottom, so half the width
    // and height come off the centre: (0.5, 0.4375) gives x 0.4375 and y 0.53125.
    return {.text = std::move(text),
            .confidence = 0.9,
            .x = centerX - 0.0625,
            .y = 1 - topDownCenterY - 0.03125,
            .width = 0.125,
            .height = 0.0625};
}

TEST(CardNameRulesTest, FindsTheClosestDamageValueWithinReach)
{
    const std::vector<OCRObservation> observations{
        damageObservationAt("Thunder", 0.5, 0.5), // on the point, not a damage value
        damageObservationAt(" 120 ", 0.625, 0.5), // 0.125 away
        damageObservationAt("30+", 0.5625, 0.5),  // 0.0625 away
        damageObservationAt("90", 0.5, 0.4375),   // 0.0625 away, after the 30+
        damageObservationAt("200", 0.6875, 0.5),  // 0.1875: out of reach
    };
    // 30+ and 90 are equally near at 0.0625 and the one listed first wins, so the order of the
    // vector matters.
    const auto nearest = CardNameRules::nearestDamageObservation(0.5, 0.5, observations, {});
    ASSERT_TRUE(nearest);
    EXPECT_EQ(nearest->damage, "30+");
    EXPECT_EQ(nearest->observation, observations[2]);

    // Only a text that is no damage and a value 0.1875 away remain. The reach therefore ends
    // between 0.125, where the 120 is still found, and 0.1875.
    const auto withoutNear = std::vector<OCRObservation>{observations[0], observations[4]};
    EXPECT_FALSE(CardNameRules::nearestDamageObservation(0.5, 0.5, withoutNear, {}));
    // Values are excluded by their text. With both near ones gone the 120 is next, returned
    // without its outer spaces.
    const auto excluded = CardNameRules::nearestDamageObservation(0.5, 0.5, observations, {"30+", "90"});
    ASSERT_TRUE(excluded);
    EXPECT_EQ(excluded->damage, "120");
}

} // namespace
} // namespace tessavane
