/*
 * Checks how card text fields are parsed from OCR output: footer stats, regulation mark,
 * illustrator and edition. Most tests walk a table of inputs and expected values, and stream the
 * input or a label so that a failure names its row. Where position matters, textFieldsRow places
 * strings at a chosen height, and the standard layout decides whether the parser counts them as
 * footer or collector text. The full text is passed separately, as the fallback for when the
 * collector row yields nothing usable. The tests share no mutable state, so their order is free.
 */
#include "services/recognition/ocr/card_text_fields_parser.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Observations side by side on one row centred at `topDownCenterY`, each 0.18
// of the card wide.
std::vector<OCRObservation> textFieldsRow(const std::vector<std::string>& texts, double topDownCenterY)
{
    // Boxes start 0.19 apart and are 0.18 wide, leaving a gap of 0.01. Five texts fit, the fifth
    // ending at 1.0; a sixth would run off the card.
    std::vector<OCRObservation> row;
    for (std::size_t index = 0; index < texts.size(); ++index) {
        // Observations measure y from the bottom edge, so the top-down centre is flipped and half
        // the height taken off: 0.78 gives y = 0.21 and a box from 0.21 to 0.23. The confidence is
        // very low on purpose of the expectations: a parser cut-off above 0.05 would break them.
        row.push_back({.text = texts[index],
                       .confidence = 0.05,
                       .x = 0.06 + 0.19 * static_cast<double>(index),
                       .y = 1 - topDownCenterY - 0.01,
                       .width = 0.18,
                       .height = 0.02});
    }
    return row;
}

// Heights measured from the top of the card. 0.78 lies in the layout's footer band and 0.93 in its
// collector band, while the 0.6 used further down lies in neither.
constexpr double textFieldsFooterRow = 0.78;
constexpr double textFieldsCollectorRow = 0.93;

// Fields left out of `expected` keep their defaults, so `{}` means that nothing was found.
struct TextFieldsFooterCase {
    std::vector<std::string> texts;
    FooterStatsExtraction expected;
};

TEST(CardTextFieldsParserTest, FooterStatsReadTheFooterBandAsOneLine)
{
    // Labels and values may sit in separate observations, because the row is joined with spaces
    // before matching. Letter case counts differently per label: RETREAT COST matches in capitals,
    // but WEAKNESS and RESISTANCE do not. A retreat label without a number gives no cost.
    const TextFieldsFooterCase cases[] = {
        // The weakness runs to the first slash, so it takes in the resistance
        // too.
        {{"Weakness", "Fire x2", "Resistance -30", "Retreat 2"},
         {.weakness = "Fire x2 Resistance -30 Retreat 2", .resistance = "-30 Retreat 2", .retreatCost = 2}},
        {{"Weakness: Grass x2 /", "Resistance: Water -20 /", "retreat cost: 1"},
         {.weakness = "Grass x2", .resistance = "Water -20", .retreatCost = 1}},
        {{"RETREAT COST 12"}, {.retreatCost = 12}},
        {{"Retreat:3"}, {.retreatCost = 3}},
        {{"Retreat", "cost"}, {}},
        {{"WEAKNESS Fire x2", "RESISTANCE Water -30"}, {}},
        {{"weakness", "Psychic x2"}, {.weakness = "Psychic x2"}},
        {{}, {}},
    };
    for (const auto& sample : cases) {
        // front() on an empty vector is undefined, so the row without texts needs the empty label.
        EXPECT_EQ(CardTextFieldsParser::extractFooterStats(textFieldsRow(sample.texts, textFieldsFooterRow),
                                                           CardOCRRegionLayout::standardPokemon()),
                  sample.expected)
            << (sample.texts.empty() ? "" : sample.texts.front());
    }
}

TEST(CardTextFieldsParserTest, FooterStatsIgnoreTextOutsideTheFooterBand)
{
    // One row is above the band and one below it. Both hold text that would parse inside the band,
    // so an empty result shows that position alone excluded them.
    auto observations = textFieldsRow({"Weakness Fire x2"}, 0.6);
    const auto collector = textFieldsRow({"Retreat 2"}, textFieldsCollectorRow);
    observations.insert(observations.end(), collector.begin(), collector.end());
    EXPECT_EQ(CardTextFieldsParser::extractFooterStats(observations, CardOCRRegionLayout::standardPokemon()),
              FooterStatsExtraction{});
}

struct TextFieldsRegulationCase {
    const char* what;
    std::vector<std::string> collectorTexts;
    std::string fullText;
    std::vector<std::string> codes;
    std::optional<std::string> expected;
};

TEST(CardTextFieldsParserTest, TheRegulationMarkIsTheFirstKnownCodeOrSinglePrintedCapital)
{
    // With 130 dots after "E ", the letter stands 132 characters from the end, outside the 120
    // that are searched.
    const std::string padding(130, '.');
    const TextFieldsRegulationCase cases[] = {
        {"a number pair and a single letter", {"025/198", "G"}, "", {}, "G"},
        {"known codes without that letter", {"025/198", "G"}, "", {"D", "E", "F"}, std::nullopt},
        {"known codes with it", {"SVI EN 025/198", "G"}, "", {"G", "H"}, "G"},
        {"a known code of two letters", {"SVI EN 025/198", "g"}, "", {"EN"}, "EN"},
        {"a symbol read in lower case beside the number", {"26/124 e@"}, "", {"D", "E", "F"}, std::nullopt},
        {"a symbol read in lower case alone", {"DUN EN 106/110", "e"}, "", {"E", "I"}, std::nullopt},
        {"lower case without known codes", {"045/198 f"}, "", {}, std::nullopt},
        {"lower case at the end of the full text", {}, "Pikachu\nIllus. 5ban\n045/198 e", {}, std::nullopt},
        {"letters outside D to I", {"A 025/198 C"}, "", {}, std::nullopt},
        {"the first of two letters", {"H 045/198 F"}, "", {}, "H"},
        {"no collector text: the end of the full text", {}, "Pikachu\nIllus. 5ban\n045/198 F", {}, "F"},
        {"no collector text: only the last 120 characters", {}, "E " + padding, {}, std::nullopt},
        {"collector text wins over the full text", {"025/198"}, "G", {}, std::nullopt},
        // Without collector text only the footer's lines hold the mark: the number line, the mark read alone.
        {"no collector text: a capital of a body line",
         {},
         "Charizard VMAX\nG-Max Wildfire 300\nD 020/189",
         {"D", "G"},
         "D"},
        {"no collector text: a body line alone", {}, "Charizard VMAX\nG-Max Wildfire 300", {}, std::nullopt},
        {"no collector text: the mark alone", {}, "Pikachu\nG\nIllus. 5ban Graphics\n025/198", {"G"}, "G"},
        {"no collector text: a promo's number", {}, "Zacian V\nD SWSH076", {}, "D"},
    };
    for (const auto& sample : cases) {
        EXPECT_EQ(CardTextFieldsParser::regulationMark(sample.fullText,
                                                       textFieldsRow(sample.collectorTexts, textFieldsCollectorRow),
                                                       CardOCRRegionLayout::standardPokemon(), sample.codes),
                  sample.expected)
            << sample.what;
    }
}

struct TextFieldsIllustratorCase {
    const char* text;
    std::optional<std::string> expected;
};

// The name is matched in plain ASCII letters and must begin with a capital. "José Mart" therefore
// stops at the accented letter and gives "Jos", while "Élodie" gives nothing. Three letters are
// enough but the two of "Ke" are not, and a digit ends the name, with the space before it dropped.
TEST(CardTextFieldsParserTest, TheIllustratorFollowsTheAbbreviationOrTheWholeWord)
{
    const TextFieldsIllustratorCase cases[] = {
        {"Illus. Ken Sugimori", "Ken Sugimori"},
        {"Illus Mitsuhiro Arita", "Mitsuhiro Arita"},
        {"Illustrator: Kagemaru Himeno", "Kagemaru Himeno"},
        {"Illustrator Kagemaru Himeno", "Kagemaru Himeno"},
        {"Illus. Ken Sugimori 025/198", "Ken Sugimori"},
        // Greedy: words after the name on its line are taken with it.
        {"Illus. Ken Sugimori Weakness", "Ken Sugimori Weakness"},
        {"Illus. O'Neil-Smith Jr.", "O'Neil-Smith Jr."},
        {"Illus. José Mart", "Jos"},
        {"Illus. Élodie", std::nullopt},
        {"illus. Ken Sugimori", std::nullopt},
        {"Illus. 5ban Graphics", std::nullopt},
        {"Illus. Ke", std::nullopt},
        {"Ken Sugimori", std::nullopt},
    };
    for (const auto& sample : cases) {
        EXPECT_EQ(CardTextFieldsParser::illustrator(sample.text), sample.expected) << sample.text;
    }
}

TEST(CardTextFieldsParserTest, TheCollectorLineNamesTheIllustratorBeforeTheFullText)
{
    const auto& layout = CardOCRRegionLayout::standardPokemon();
    // Two credits in one row: the first wins, and its name must end with its own observation.
    // Since matching is greedy and allows points, running on into the next text would spoil it.
    const auto collector =
        textFieldsRow({"025/198", "Illus. Ken Sugimori", "Illus. Second Name"}, textFieldsCollectorRow);
    EXPECT_EQ(CardTextFieldsParser::extractIllustrator(collector, layout, "Illus. Other Name"), "Ken Sugimori");
    // A credit at 0.6 is outside the collector band, so the name comes from the full text instead.
    const auto elsewhere = textFieldsRow({"Illus. Not Here"}, 0.6);
    EXPECT_EQ(CardTextFieldsParser::extractIllustrator(elsewhere, layout, "Pikachu\nIllus. Other Name"), "Other Name");
    EXPECT_EQ(CardTextFieldsParser::extractIllustrator({}, layout, "Pikachu"), std::nullopt);
}

TEST(CardTextFieldsParserTest, ACreditLineThatLostItsFirstLettersStillNamesTheIllustrator)
{
    // The remnant must open the line, and the rest must be a capitalised name of at least two
    // words. Trailing space is tolerated and trimmed.
    const std::pair<const char*, std::optional<std::string>> lines[] = {
        {"us. Ravi Nair", "Ravi Nair"},
        {"lus. Ken Sugimori", "Ken Sugimori"},
        {"|lus. Mitsuhiro Arita ", "Mitsuhiro Arita"},
        // A sentence going on after a word's "us.", a name of one word, more on the line, or no point: no credit.
        {"us. Shuffle your deck", std::nullopt},
        {"us. Planeta", std::nullopt},
        {"us. Ravi Nair 124/130", std::nullopt},
        {"us Ravi Nair", std::nullopt},
        {"Bonus. Ravi Nair", std::nullopt},
    };
    for (const auto& [line, name] : lines) {
        EXPECT_EQ(CardTextFieldsParser::illustratorCutShort(line), name) << line;
    }
    const auto& layout = CardOCRRegionLayout::standardPokemon();
    // The cut credit appears both in a row outside the collector band and as the second line of
    // the full text. extractIllustrator must still find it with "Tackle" standing before it.
    const auto moves = textFieldsRow({"Tackle", "us. Ravi Nair"}, 0.6);
    EXPECT_EQ(CardTextFieldsParser::extractIllustrator(moves, layout, "Tackle\nus. Ravi Nair"), "Ravi Nair");
}

TEST(CardTextFieldsParserTest, TheEditionHintNamesAFirstEditionInAnyCase)
{
    // Both the word and the ordinal give the same hint. "Edition 1" has the number after the word
    // and gives none, as does empty text.
    EXPECT_EQ(CardTextFieldsParser::editionHint("Pikachu FIRST EDITION"), "first_edition");
    EXPECT_EQ(CardTextFieldsParser::editionHint("1st Edition"), "first_edition");
    EXPECT_EQ(CardTextFieldsParser::editionHint("Edition 1"), std::nullopt);
    EXPECT_EQ(CardTextFieldsParser::editionHint(""), std::nullopt);
}

} // namespace
} // namespace tessavane
