/*
 * Checks how recognised lines of text on a card become attacks and abilities, first through the
 * whole extraction and then through two text rules tested on their own. An extraction case builds
 * its lines with movesLine, passes them with the standard layout to extractMoves and compares both
 * lists in order. Positions are fractions of the card, so a result depends on the region a row
 * falls in as well as on its text.
 */
#include "services/recognition/ocr/card_moves_parser.h"
#include "support/ocr_observation_at.h"

#include <gtest/gtest.h>

namespace tessavane {

namespace {

// A line of text whose box is centred at (centerX, topDownCenterY): 0.04 of the
// card high, 0.012 per character wide.
OCRObservation movesLine(std::string text, double centerX, double topDownCenterY, double confidence = 0.9)
{
    // Taken before the text is moved away on the next line. The size is in bytes, so the é of Poké
    // counts twice: five bytes give a width of 0.06.
    const double width = 0.012 * static_cast<double>(text.size());
    return observationCentredAt(std::move(text), centerX, topDownCenterY, width, 0.04, confidence);
}

// The default confidence equals that of movesLine, so a case that gives neither expects the
// confidence of the line that held the name.
ExtractedCardAttack movesAttack(std::string name, std::optional<std::string> damage, double confidence = 0.9)
{
    return {.name = std::move(name), .damage = std::move(damage), .confidence = confidence};
}

struct MovesExtractionCase {
    const char* what;
    std::vector<OCRObservation> observations;
    std::vector<ExtractedCardAttack> attacks;
    std::vector<ExtractedCardAbility> abilities;
};

class CardMovesExtractionTest : public ::testing::TestWithParam<MovesExtractionCase> {};

TEST_P(CardMovesExtractionTest, ReadsAttacksAndAbilitiesInReadingOrder)
{
    const auto& sample = GetParam();
    // All lines go in together, since a name can take its damage from another line and an ability
    // line can undo a name read before it.
    const auto extraction = CardMovesParser::extractMoves(sample.observations, CardOCRRegionLayout::standardPokemon());
    EXPECT_EQ(extraction.attacks, sample.attacks) << sample.what;
    EXPECT_EQ(extraction.abilities, sample.abilities) << sample.what;
}

// Rows run down from firstRow in steps of 0.04, so seven from 0.50 end at 0.74. The name ends in a
// number too: "Attack Number 1 10" must give the name "Attack Number 1" and the damage "10".
std::vector<OCRObservation> movesInlineLines(int count, double firstRow)
{
    std::vector<OCRObservation> lines;
    for (int index = 0; index < count; ++index) {
        lines.push_back(movesLine("Attack Number " + std::to_string(index + 1) + " 10", 0.4, firstRow + 0.04 * index));
    }
    return lines;
}

std::vector<ExtractedCardAttack> movesInlineAttacks(int count)
{
    std::vector<ExtractedCardAttack> attacks;
    for (int index = 0; index < count; ++index) {
        attacks.push_back(movesAttack("Attack Number " + std::to_string(index + 1), "10"));
    }
    return attacks;
}

std::vector<OCRObservation> movesAbilityLines(int count)
{
    std::vector<OCRObservation> lines;
    for (int index = 0; index < count; ++index) {
        // The letter changes with the index, giving Absorb, Bbsorb, Cbsorb and Dbsorb, so the kept
        // names show which rows won.
        lines.push_back(movesLine("Ability: Power " + std::string(1, static_cast<char>('A' + index)) + "bsorb", 0.4,
                                  0.5 + 0.05 * index, 0.7));
    }
    return lines;
}

const MovesExtractionCase movesExtractionCases[] = {
    {"a name and its damage as separate observations on one row; a damage "
     "before any name is ignored",
     {movesLine("20", 0.8, 0.50), movesLine("Thunder Shock", 0.3, 0.56, 0.85), movesLine("30", 0.8, 0.56, 0.6)},
     {movesAttack("Thunder Shock", "30", 0.85)},
     {}},
    {"two names in a row: the first takes the nearest damage value, beside the "
     "second name",
     {movesLine("Quick Attack", 0.3, 0.55, 0.8), movesLine("Iron Tail", 0.3, 0.60, 0.7), movesLine("20", 0.4, 0.65)},
     {movesAttack("Quick Attack", "20", 0.8), movesAttack("Iron Tail", "20", 0.7)},
     {}},
    {"a name with no damage value within reach keeps no damage",
     {movesLine("Quick Attack", 0.2, 0.55, 0.8), movesLine("Iron Tail", 0.2, 0.62, 0.7), movesLine("120", 0.8, 0.62)},
     {movesAttack("Quick Attack", std::nullopt, 0.8), movesAttack("Iron Tail", "120", 0.7)},
     {}},
    {"an inline name and damage drops the name pending before it",
     {movesLine("Tackle", 0.3, 0.55), movesLine("Thunder Shock 120+", 0.4, 0.62, 0.75)},
     {movesAttack("Thunder Shock", "120+", 0.75)},
     {}},
    {"an ability line adds its ability and drops the pending name",
     {movesLine("Quick Attack", 0.3, 0.52), movesLine("Ability: Static Charge", 0.4, 0.58, 0.66),
      movesLine("30", 0.8, 0.52 + 0.05)},
     {},
     {{.name = "Static Charge", .confidence = 0.66}}},
    {"an ability line without a readable name adds nothing and still drops the "
     "pending name",
     {movesLine("Quick Attack", 0.3, 0.52), movesLine("Ability Up", 0.4, 0.60)},
     {},
     {}},
    {"a Pokémon ability line inside the text counts as an ability line",
     {movesLine("Quick Attack", 0.3, 0.52), movesLine("Poké-Body Pokémon Ability", 0.4, 0.60)},
     {},
     {}},
    {"seven attacks keep the first six", movesInlineLines(7, 0.50), movesInlineAttacks(6), {}},
    {"four abilities keep the first three",
     movesAbilityLines(4),
     {},
     {{.name = "Power Absorb", .confidence = 0.7},
      {.name = "Power Bbsorb", .confidence = 0.7},
      {.name = "Power Cbsorb", .confidence = 0.7}}},
    {"move-like lines of the footer-stats band join the moves; its labels do "
     "not",
     {movesLine("Hyper Beam", 0.3, 0.775, 0.8), movesLine("90", 0.8, 0.775), movesLine("Weakness x2", 0.3, 0.81)},
     {movesAttack("Hyper Beam", "90", 0.8)},
     {}},
    {"unreliable readings and other regions are ignored",
     {movesLine("Gnaw", 0.3, 0.55, 0.11), movesLine("Scratch", 0.3, 0.30), movesLine("Shadow Claw 10", 0.3, 0.90),
      movesLine("Ember", 0.3, 0.60, 0.12), movesLine("   ", 0.5, 0.65)},
     {movesAttack("Ember", std::nullopt, 0.12)},
     {}},
    {"the energy symbols read before a move name are no part of it; a name's own first O stays",
     {movesLine("©00 Body Slam", 0.3, 0.52, 0.8), movesLine("30", 0.8, 0.52),
      movesLine("OO Thunder Shock 60", 0.4, 0.60), movesLine("©Quick Attack 10", 0.4, 0.66),
      movesLine("® @ Outrage", 0.3, 0.72, 0.7), movesLine("©©©©", 0.3, 0.78)},
     {movesAttack("Body Slam", "30", 0.8), movesAttack("Thunder Shock", "60"), movesAttack("Quick Attack", "10"),
      movesAttack("Outrage", std::nullopt, 0.7)},
     {}},
    {"an effect's sentence and a stats line read with its symbols are no moves",
     {movesLine("© Ember", 0.3, 0.55), movesLine("30", 0.8, 0.55),
      movesLine("Discard an Energy from this Pokémon.", 0.4, 0.60), movesLine("reeset OOO", 0.3, 0.79)},
     {movesAttack("Ember", "30")},
     {}},
    {"stored names lose their diacritics and curly quotes",
     {movesLine("  Flabébé’s “Song”  ", 0.3, 0.55), movesLine("x2", 0.8, 0.55)},
     {movesAttack("Flabebe's \"Song\"", "x2")},
     {}},
};

// No name generator is given, so cases are numbered by their place in the table, and one put in
// the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Walks, CardMovesExtractionTest, ::testing::ValuesIn(movesExtractionCases));

struct MovesNameCandidateCase {
    const char* text;
    bool expected;
};

// Gnaw and Ice mark the lower bound of the length. Symbols count towards it: "OO Cut" passes
// though Cut alone is as short as Ice. A capital O that begins a word, as in "Blast Off", is not
// taken for a symbol.
TEST(CardMovesParserTest, AMoveNameIsFourToFortyCharactersAndNoCardLabel)
{
    const MovesNameCandidateCase cases[] = {
        {"Tackle", true},
        {"Gnaw", true},
        {"Ice", false},
        {" Ic ", true}, // untrimmed: the spaces count
        {"Flabébé", true},
        {"Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", true},   // 40
        {"Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false}, // 41
        {"Hyper Beam HP", false},
        {"Illus. Ken Sugimori", false},
        {"Stage 2", false},
        {"025/198", false},
        {"Fire / Water", false},
        {"120+", false},
        {"x2", false},
        {"WEAKNESS", false},
        {"No Retreat", false},
        {"Resistance -30", false},
        {"©©©©", false}, // energy symbols alone
        {"OO Cut", true},
        {"Draw 3 cards.", false},
        {"wet OO", false}, // "weakness" and its symbol misread
        {"resstance O-30", false},
        {"Blast Off", true},
    };
    for (const auto& sample : cases) {
        EXPECT_EQ(CardMovesParser::isMoveNameCandidate(sample.text), sample.expected) << sample.text;
    }
}

struct MovesInlineDamageCase {
    const char* text;
    std::optional<InlineDamage> expected;
};

// What follows the name must be one damage value: "Mega Drain 2 40" cannot split after Drain,
// since "2 40" is none, so the 2 stays in the name. "Tackle x2" gives nothing here, although an x2
// on a line of its own is taken as damage in the last extraction case.
TEST(CardMovesParserTest, InlineDamageSplitsTheShortestNameFromTheTrailingDamage)
{
    const MovesInlineDamageCase cases[] = {
        {"Thunder Shock 30", InlineDamage{"Thunder Shock", "30"}},
        {"Flamethrower   120+", InlineDamage{"Flamethrower", "120+"}},
        {"Pokémon Flute 20", InlineDamage{"Pokemon Flute", "20"}},
        {"Mega Drain 2 40", InlineDamage{"Mega Drain 2", "40"}},
        {"Ice 20", std::nullopt},             // a three-character name is no move name
        {"Stage 2 30", std::nullopt},         // a stage line
        {"Quick Attack 12345", std::nullopt}, // five digits
        {"Tackle x2", std::nullopt},
        {"Tackle", std::nullopt},
        {"Tackle 30\nmore", std::nullopt},
    };
    for (const auto& sample : cases) {
        EXPECT_EQ(CardMovesParser::inlineDamage(sample.text), sample.expected) << sample.text;
    }
}

} // namespace
} // namespace tessavane
