/*
 * Builds text observations at chosen places on a card and checks which of them become the title,
 * once for Pokémon cards and once for the trainer family. The helpers turn depths measured from
 * the top into boxes, the extraction runs on those boxes with the standard layout, and the tests
 * compare the texts, order and scores of the candidates. Many expected scores are written as sums
 * of their terms, so a changed weight or limit shows up here as a wrong number. No state passes
 * from one test to another.
 */
#include "services/recognition/ocr/card_title_extraction.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// An observation by its left edge, width, top-down centre and height.
OCRObservation titleObservation(std::string text, double x, double width, double topDownCenterY, double height,
                                double confidence = 0.9)
{
    // The box is stored with y at its lower edge, counted up from the bottom of the card. A centre
    // 0.06 from the top with height 0.04 gives y = 1 - 0.06 - 0.02 = 0.92.
    return {.text = std::move(text),
            .confidence = confidence,
            .x = x,
            .y = 1 - topDownCenterY - height / 2,
            .width = width,
            .height = height};
}

// An observation by its centre.
OCRObservation titleObservationAt(std::string text, double centerX, double topDownCenterY, double height = 0.04,
                                  double confidence = 0.9)
{
    // The width is fixed at 0.1, so the left edge lies 0.05 before the centre. A centre at 0.01
    // therefore starts at -0.04, beyond the card's edge.
    return titleObservation(std::move(text), centerX - 0.05, 0.1, topDownCenterY, height, confidence);
}

// Keeps the order of the candidates, so a comparison with a list checks the ranking as well as the
// texts.
std::vector<std::string> titleCandidateTexts(const NameExtraction& extraction)
{
    std::vector<std::string> texts;
    for (const auto& candidate : extraction.candidates) {
        texts.push_back(candidate.text);
    }
    return texts;
}

// The depths and scores expected below hold for the rectangles of this layout; another layout
// would need other numbers.
const CardOCRRegionLayout& titleLayout()
{
    return CardOCRRegionLayout::standardPokemon();
}

TEST(CardTitleExtractionTest, HeaderBandKeepsTheTopOfTheCardInInputOrder)
{
    const std::vector<OCRObservation> observations{
        titleObservationAt("Stage 1", 0.2, 0.03),
        titleObservationAt("edge", 0.01, 0.15), // in no rectangle, near the top
        titleObservationAt("Pikachu", 0.3, 0.08),
        titleObservationAt("art", 0.5, 0.30),       // artwork
        titleObservationAt("low edge", 0.01, 0.25), // in no rectangle, too low
        titleObservationAt("025/198", 0.15, 0.92),  // collector
    };
    // The two edge fragments share a centre x of 0.01 and differ in depth alone: 0.15 is still
    // taken into the band, 0.25 is not.
    const auto band = CardTitleExtraction::headerBandObservations(observations, titleLayout());
    // The count is asserted before the indexing, since reading past the end of the vector would be
    // undefined.
    ASSERT_EQ(band.size(), 3U);
    EXPECT_EQ(band[0].text, "Stage 1");
    EXPECT_EQ(band[1].text, "edge");
    EXPECT_EQ(band[2].text, "Pikachu");
}

TEST(CardTitleExtractionTest, NothingInTheHeaderBandGivesNoTitle)
{
    const std::vector<OCRObservation> observations{titleObservationAt("Thunderbolt", 0.3, 0.6)};
    EXPECT_FALSE(CardTitleExtraction::extractPokemonTitle(observations, std::nullopt, titleLayout()));
    EXPECT_FALSE(CardTitleExtraction::extractTrainerFamilyTitle(observations, std::nullopt, titleLayout()));
    EXPECT_FALSE(CardTitleExtraction::extractPokemonTitle({}, std::nullopt, titleLayout()));
}

TEST(CardTitleExtractionTest, PokemonTitleScoresASingleFragment)
{
    const auto pikachu = titleObservationAt("Pikachu", 0.30, 0.06);
    const auto title = CardTitleExtraction::extractPokemonTitle({pikachu}, std::nullopt, titleLayout());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text, "Pikachu");
    EXPECT_DOUBLE_EQ(title->confidence, 0.9);
    ASSERT_EQ(title->candidates.size(), 1U);
    // The sum spelled out for Mouse in the next test, with depth 0.06 in place of 0.13: 0.108 +
    // 0.104 + 0.34 + (1 - 0.06 / 0.16) * 0.28 + 0.1 + 0.1 = 0.927.
    EXPECT_NEAR(title->candidates[0].score, 0.927, 1e-9);

    // The same fragment with confidence 0.39 instead of 0.9. It gives no title at all, not merely
    // a lower score.
    const auto unsure = titleObservationAt("Pikachu", 0.30, 0.06, 0.04, 0.39);
    EXPECT_FALSE(CardTitleExtraction::extractPokemonTitle({unsure}, std::nullopt, titleLayout()));
}

TEST(CardTitleExtractionTest, PokemonTitleFavoursTheHitPointsLine)
{
    const auto hp = titleObservationAt("HP 120", 0.80, 0.06);
    const std::vector<OCRObservation> observations{
        titleObservationAt("Evolves from Pichu", 0.30, 0.02, 0.02),
        titleObservationAt("Raichu", 0.30, 0.06),
        titleObservationAt("raichu!", 0.30, 0.13), // the same key: no second candidate
        titleObservationAt("Mouse", 0.30, 0.13),
        hp,
    };
    // The hit points are passed twice, among the observations and as the known reading. Neither
    // they nor the "Evolves from" line may turn up as a candidate.
    const auto title = CardTitleExtraction::extractPokemonTitle(observations, hp, titleLayout());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text, "Raichu");
    EXPECT_EQ(titleCandidateTexts(*title), (std::vector<std::string>{"Raichu", "Mouse"}));
    // Base 0.927 as above, on the HP line (+0.16), 0.5 from the HP centre (+0).
    EXPECT_NEAR(title->candidates[0].score, 0.927 + 0.16, 1e-9);
    // 0.07 below: off the HP line; distance hypot(0.5, 0.07) > 0.5 adds nothing.
    EXPECT_NEAR(title->candidates[1].score, 0.108 + 0.104 + 0.34 + (1 - 0.13 / 0.16) * 0.28 + 0.1 + 0.1, 1e-9);
}

TEST(CardTitleExtractionTest, TheHitPointsReadOnTheRightAreNoNameWhateverTheirLabelWasReadAs)
{
    const auto hp = titleObservationAt("het 50@", 0.85, 0.094, 0.04, 0.62);
    const auto rattata = titleObservationAt("Alolan Rattata", 0.29, 0.094, 0.04, 0.91);
    // Both fragments lie at depth 0.094, so the line they are on cannot tell the name from the hit
    // points.
    const auto title = CardTitleExtraction::extractPokemonTitle({rattata, hp}, hp, titleLayout());
    ASSERT_TRUE(title);
    EXPECT_EQ(titleCandidateTexts(*title), std::vector<std::string>{"Alolan Rattata"});

    // Not taken for the hit points, the same reading is a fragment like any other.
    const auto unknown = CardTitleExtraction::extractPokemonTitle({rattata, hp}, std::nullopt, titleLayout());
    ASSERT_TRUE(unknown);
    EXPECT_EQ(titleCandidateTexts(*unknown), (std::vector<std::string>{"Alolan Rattata", "het"}));
}

TEST(CardTitleExtractionTest, PokemonTitlePenalisesNumbersAndLowPlacement)
{
    const auto slash = titleObservationAt("Pika/chu", 0.30, 0.06);
    const auto title = CardTitleExtraction::extractPokemonTitle({slash}, std::nullopt, titleLayout());
    ASSERT_TRUE(title);
    // The slash costs 0.45, which leaves 0.477. That is still enough for a title.
    EXPECT_NEAR(title->candidates[0].score, 0.927 - 0.45, 1e-9);
    // Small, far to the right and at depth 0.17, this reading is refused although its text and
    // confidence are those of the good one above.
    const auto smallAndRight = titleObservationAt("Pikachu", 0.80, 0.17, 0.02);
    EXPECT_FALSE(CardTitleExtraction::extractPokemonTitle({smallAndRight}, std::nullopt, titleLayout()));
}

TEST(CardTitleExtractionTest, TrainerTitleJoinsTheFragmentsOfOneLine)
{
    const auto label = titleObservationAt("Trainer", 0.20, 0.03, 0.03);
    const std::vector<OCRObservation> observations{
        label, titleObservation("Professor's", 0.05, 0.20, 0.10, 0.05),
        titleObservation("Research", 0.27, 0.18, 0.105, 0.05),
        titleObservation("SV1", 0.60, 0.05, 0.10, 0.05), // more than 0.14 right of Research
    };
    // Professor's ends at 0.25 and Research starts at 0.27, a gap of 0.02, so they join although
    // their depths differ by 0.005. Research ends at 0.45 and SV1 starts at 0.60, a gap of 0.15.
    const auto title = CardTitleExtraction::extractTrainerFamilyTitle(observations, label, titleLayout());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text, "Professor's Research");
    EXPECT_DOUBLE_EQ(title->confidence, 0.9);
    ASSERT_EQ(title->candidates.size(), 1U);
    // The mean centre x now takes in the unjoined fragment too: (0.15 + 0.36 + 0.625) / 3, still in the title.
    EXPECT_NEAR(title->candidates[0].score, 0.09 + 0.15 + 0.42 + 0.28 + 0.1 + 0.08, 1e-9);

    // The first three entries are the label and the two title fragments; SV1 is left out. The
    // score is the same 1.12 as with it.
    const std::vector<OCRObservation> twoFragments(observations.begin(), observations.begin() + 3);
    const auto joined = CardTitleExtraction::extractTrainerFamilyTitle(twoFragments, label, titleLayout());
    ASSERT_TRUE(joined);
    EXPECT_NEAR(joined->candidates[0].score, 1.12, 1e-9);
}

TEST(CardTitleExtractionTest, TrainerTitleWeighsThePlaceBelowTheClassLabel)
{
    const auto rowAt = [](double depth) {
        return std::vector<OCRObservation>{titleObservation("Switch", 0.05, 0.20, depth, 0.05)};
    };
    // A missing title becomes -1, which none of the expected sums equals, so the comparison fails
    // instead of reading an empty optional.
    const auto scoreWithLabelAt = [&](double rowDepth, double labelDepth) {
        const auto label = titleObservationAt("Item", 0.20, labelDepth, 0.03);
        const auto title = CardTitleExtraction::extractTrainerFamilyTitle(rowAt(rowDepth), label, titleLayout());
        return title ? title->candidates[0].score : -1.0;
    };
    // The terms that stay fixed for this row, 0.76 together. What each check adds or takes away
    // comes from the label's place.
    const double base = 0.09 + 0.15 + 0.42 + 0.1;
    EXPECT_NEAR(scoreWithLabelAt(0.10, 0.03), base + 0.28, 1e-9);
    EXPECT_NEAR(scoreWithLabelAt(0.10, 0.11), base - 0.2, 1e-9); // level with or below the label
    EXPECT_NEAR(scoreWithLabelAt(0.10, 0.092), base, 1e-9);      // 0.008 below the label
    // The label is put above the card's top edge so that the distance grows to 0.13 while the row
    // itself stays at depth 0.10.
    EXPECT_NEAR(scoreWithLabelAt(0.10, -0.03), base, 1e-9);      // 0.13 below the label
    const auto unlabelled = CardTitleExtraction::extractTrainerFamilyTitle(rowAt(0.07), std::nullopt, titleLayout());
    ASSERT_TRUE(unlabelled);
    // With no label to measure from, a term of 0.5 * 0.16 = 0.08 is added to the base, less than
    // the 0.28 for a well-placed label.
    EXPECT_NEAR(unlabelled->candidates[0].score, base + 0.5 * 0.16, 1e-9);
}

TEST(CardTitleExtractionTest, TrainerTitleDropsLabelsAndRepeats)
{
    const std::vector<OCRObservation> observations{
        titleObservationAt("Trainer", 0.15, 0.03, 0.03),
        titleObservationAt("Supporter", 0.40, 0.035, 0.03),
        titleObservation("Boss's Orders Boss's Orders", 0.05, 0.50, 0.10, 0.05),
        titleObservation("Boss’s Orders", 0.05, 0.30, 0.16, 0.03),
    };
    // The doubled reading is folded into one title. The second row, with its curly apostrophe,
    // counts as the same title and adds no candidate.
    const auto title = CardTitleExtraction::extractTrainerFamilyTitle(observations, std::nullopt, titleLayout());
    ASSERT_TRUE(title);
    EXPECT_EQ(titleCandidateTexts(*title), std::vector<std::string>{"Boss's Orders"});

    // With the two class labels alone nothing is left to serve as a title.
    const std::vector<OCRObservation> labelsOnly(observations.begin(), observations.begin() + 2);
    EXPECT_FALSE(CardTitleExtraction::extractTrainerFamilyTitle(labelsOnly, std::nullopt, titleLayout()));
}

TEST(CardTitleExtractionTest, EqualScoresKeepTheEarlierCandidateFirst)
{
    // Two fragments alike in every scored respect.
    const std::vector<OCRObservation> observations{
        titleObservationAt("Bulbasaur", 0.30, 0.08),
        titleObservationAt("Ivysaur", 0.30, 0.08),
    };
    // Text is the one difference between the two, so the order of input has to decide. A sort that
    // did not keep equal elements in order could swap them.
    const auto title = CardTitleExtraction::extractPokemonTitle(observations, std::nullopt, titleLayout());
    ASSERT_TRUE(title);
    EXPECT_EQ(titleCandidateTexts(*title), (std::vector<std::string>{"Bulbasaur", "Ivysaur"}));
    EXPECT_EQ(title->text, "Bulbasaur");
}

} // namespace
} // namespace tessavane
