/*
 * Checks how the lines read from a card's footer are judged: whether they name a set code, whether
 * code and number together are a strong identity, which line anchors the collector number, and
 * what the diagnostics report. The strength rules are first tested on hand-filled metadata, then
 * through a judge that parses lines placed on the standard layout. A vocabulary of known set codes
 * restricts which codes count; an empty one admits any code of the right form.
 */
#include "services/recognition/ocr/energy_footer_parser.h"
#include "services/recognition/ocr/footer_identity_judge.h"
#include "support/ocr_observation_at.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// A line whose box starts at (left, top), measured from the card's top-left corner.
OCRObservation footerJudgeLine(std::string text, double left, double top, double width = 0.24, double confidence = 0.9)
{
    // The place is the box's corner, while crops and diagnostics go by its centre: with the height
    // of 0.03, a top of 0.935 puts the centre at 0.95.
    return observationFromTopLeft(std::move(text), left, top, width, 0.03, confidence);
}

class FooterIdentityJudgeTest : public ::testing::Test {
protected:
    FooterIdentityJudge judge(const std::set<std::string>& vocabulary) const
    {
        return {.layout = CardOCRRegionLayout::standardPokemon(), .vocabulary = vocabulary};
    }

    const NormalizedRect tightCrop{.x = 0.018, .y = 0.928, .width = 0.52, .height = 0.062};
    // Judges kept in a variable are built with this member, which outlives them; the tests that
    // pass a temporary vocabulary use their judge within the same expression.
    const std::set<std::string> noVocabulary;
};

struct FooterStrengthCase {
    const char* label;
    std::optional<std::string> code;
    std::optional<std::string> number;
    // Whether code and number were read next to each other; if not, a strong identity needs a
    // confidence of at least 0.8.
    bool paired;
    double confidence;
    std::set<std::string> vocabulary;
    bool strong;
    // Expected of namesFooterSetCode, which asks less than a strong identity: neither the number
    // nor the confidence matters to it.
    bool setCode;
};

TEST(FooterIdentityStrengthTest, StrongNeedsAKnownLetteredCodeAndANumberReadTogetherOrConfidently)
{
    // A code needs three or four characters, so "SV" fails, and "SVIAB" fails even when the
    // vocabulary lists it. The all-digit "151" names a set only when the vocabulary lists it, and
    // even then is never strong, as such digits could as well be a number. A vocabulary that lists
    // other codes turns "SVI" down.
    const FooterStrengthCase footerStrengthCases[] = {
        {"paired known code", "SVI", "047", true, 0.5, {"SVI"}, true, true},
        {"no vocabulary", "SVI", "047", true, 0.5, {}, true, true},
        {"confidence 0.8 unpaired", "SVI", "047", false, 0.8, {}, true, true},
        {"confidence 0.79 unpaired", "SVI", "047", false, 0.79, {}, false, true},
        {"digits without vocabulary", "151", "047", true, 1, {}, false, false},
        {"digits in the vocabulary", "151", "047", true, 1, {"151"}, false, true},
        {"five characters", "SVIAB", "047", true, 1, {"SVIAB"}, false, false},
        {"two characters", "SV", "047", true, 1, {}, false, false},
        {"unknown code", "SVI", "047", true, 1, {"PAL"}, false, false},
        {"no number", "SVI", std::nullopt, true, 1, {}, false, true},
        {"no code", std::nullopt, "047", true, 1, {}, false, false},
        {"four characters", "SV4A", "047", true, 1, {}, true, true},
    };
    for (const auto& testCase : footerStrengthCases) {
        EnergyFooterMetadata identity;
        identity.normalizedSetCode = testCase.code;
        identity.collectorNumber = testCase.number;
        identity.pairedSpatially = testCase.paired;
        identity.confidence = testCase.confidence;
        EXPECT_EQ(isStrongFooterIdentity(identity, testCase.vocabulary), testCase.strong) << testCase.label;
        EXPECT_EQ(namesFooterSetCode(identity, testCase.vocabulary), testCase.setCode) << testCase.label;
    }
}

TEST_F(FooterIdentityJudgeTest, IdentityReadsOnlyTheLinesInTheWidenedCropOrAllWhenNoneIs)
{
    const std::vector<OCRObservation> lines{footerJudgeLine("SVI EN 047/198", 0.05, 0.935),
                                            footerJudgeLine("PAL EN 001/193", 0.05, 0.84)};
    const auto footerJudge = judge(noVocabulary);

    // The tight crop starts at 0.928, or 0.908 with its margin, so the second line, centred at
    // 0.855, is left out.
    EXPECT_EQ(footerJudge.identity(lines, tightCrop).normalizedSetCode, "SVI");
    // The crop ends above the second line's centre, which the top margin of 0.02 still reaches.
    const NormalizedRect upperCrop{.x = 0.018, .y = 0.80, .width = 0.52, .height = 0.04};
    // The crop ends at 0.84 and its margin reaches 0.86, just past the centre at 0.855. Without
    // the margin no line would be inside and both would be parsed.
    EXPECT_EQ(footerJudge.identity(lines, upperCrop).normalizedSetCode, "PAL");
    const NormalizedRect artworkCrop{.x = 0.1, .y = 0.3, .width = 0.5, .height = 0.05};
    // With no line inside, the result must equal a parse of all the lines, so a crop that misses
    // the footer does not lose the identity.
    EXPECT_EQ(footerJudge.identity(lines, artworkCrop),
              EnergyFooterParser::parse(lines, CardOCRRegionLayout::standardPokemon(), noVocabulary));
}

TEST_F(FooterIdentityJudgeTest, StrongIdentityAndSetCodeFollowTheVocabulary)
{
    const std::vector<OCRObservation> footer{footerJudgeLine("SVI EN 047/198", 0.05, 0.935)};
    const std::vector<OCRObservation> codeOnly{footerJudgeLine("OBF EN", 0.05, 0.935, 0.1)};

    EXPECT_TRUE(judge({"SVI"}).hasStrongIdentity(footer, tightCrop));
    EXPECT_FALSE(judge({"PAL"}).hasStrongIdentity(footer, tightCrop));
    // The parsed code is not in this vocabulary, so the line fails even the weaker question,
    // although its number was read.
    EXPECT_FALSE(judge({"PAL"}).hasSetCode(footer, tightCrop));
    EXPECT_FALSE(judge({"OBF"}).hasStrongIdentity(codeOnly, tightCrop));
    EXPECT_TRUE(judge({"OBF"}).hasSetCode(codeOnly, tightCrop));
    EXPECT_FALSE(judge({"SVI"}).hasStrongIdentity({}, tightCrop));
}

TEST_F(FooterIdentityJudgeTest, AnchorPrefersTheGateThenTheFirstMostConfidentLowNumber)
{
    const auto footerJudge = judge(noVocabulary);
    // The gate accepts a number/total in the collector corner and rejects one in the moves.
    const auto gated = footerJudgeLine("047/198", 0.05, 0.93, 0.1, 0.5);
    const auto inMoves = footerJudgeLine("025/198", 0.4, 0.585, 0.1, 0.95);
    const auto plainFirst = footerJudgeLine("047", 0.05, 0.93, 0.06, 0.8);
    const auto plainSecond = footerJudgeLine("112", 0.6, 0.95, 0.06, 0.8);
    const auto plainHigh = footerJudgeLine("033", 0.05, 0.3, 0.06, 0.99);
    const auto year = footerJudgeLine("2023", 0.3, 0.95, 0.06, 0.99);

    // The gated line comes last and has the lowest confidence, so neither order nor confidence can
    // explain why it wins.
    const auto anchor = footerJudge.collectorAnchor({plainFirst, inMoves, gated});
    // An assertion that ends the test here, since the checks below dereference the optional.
    ASSERT_TRUE(anchor);
    EXPECT_EQ(anchor->text, "047/198");
    EXPECT_DOUBLE_EQ(anchor->confidence, 0.5);
    EXPECT_DOUBLE_EQ(anchor->x, gated.x);
    EXPECT_DOUBLE_EQ(anchor->y, gated.y);
    EXPECT_EQ(anchor->sourceRegion, CardOCRRegionKind::collector);

    // With no gated line, a plain number low on the card is taken. The surer readings are passed
    // over: the one in the moves (0.95), the one at the top 0.3 (0.99) and the four-digit year
    // (0.99). The two numbers left tie at 0.8, and the earlier one wins.
    EXPECT_EQ(footerJudge.collectorAnchor({inMoves, plainHigh, year, plainFirst, plainSecond}), plainFirst);
    EXPECT_EQ(footerJudge.collectorAnchor({inMoves, plainHigh, year}), std::nullopt);
}

TEST_F(FooterIdentityJudgeTest, DiagnosticsTellWhatWasReadAndWhyNoSetCodeWas)
{
    const auto footerJudge = judge(noVocabulary);
    const FooterOCRPreprocessor::PreparedCrop crop{.crop = tightCrop,
                                                   .name = "tight-2x-color",
                                                   .scale = 2,
                                                   .pixelWidth = 660,
                                                   .pixelHeight = 110,
                                                   .mode = FooterOCRPreprocessor::PreprocessMode::color,
                                                   .profile = FooterOCRPreprocessor::IdentityProfile::standardIdentity};

    const auto paired = footerJudge.diagnostics(
        {footerJudgeLine("svi en", 0.05, 0.935, 0.1), footerJudgeLine("047/198", 0.16, 0.935, 0.1)}, crop, "pending");
    EXPECT_EQ(paired.profile, "standardIdentity");
    EXPECT_EQ(paired.pass, "tight-2x-color");
    EXPECT_EQ(paired.preprocess, "color");
    EXPECT_EQ(paired.crop, tightCrop);
    EXPECT_EQ(paired.pixelWidth, 660);
    EXPECT_EQ(paired.collectorAnchor, "pending");
    // Fragments are upper-cased and leave out the language "EN", while the observations below keep
    // the text as it was read.
    EXPECT_EQ(paired.candidateFragments, std::vector<std::string>{"SVI"});
    EXPECT_EQ(paired.reconstructed, "SVI");
    EXPECT_EQ(paired.resolvedSet, "SVI");
    EXPECT_EQ(paired.rejection, "");
    ASSERT_EQ(paired.observations.size(), 2U);
    EXPECT_EQ(paired.observations[0].text, "svi en");
    // The report gives centres measured from the card's top-left corner: 0.05 + 0.1 / 2 across and
    // 0.935 + 0.03 / 2 down. The small tolerance allows for rounding on the way.
    EXPECT_NEAR(paired.observations[0].x, 0.1, 1e-9);
    EXPECT_NEAR(paired.observations[0].y, 0.95, 1e-9);

    const auto numberOnly = footerJudge.diagnostics({footerJudgeLine("047/198", 0.05, 0.935, 0.1)}, crop, "pending");
    // A number without a code has its own message, which tells this case apart from a footer where
    // neither was settled.
    EXPECT_EQ(numberOnly.rejection, "collector found, set missing");
    EXPECT_EQ(numberOnly.reconstructed, "");

    const auto unsure = footerJudge.diagnostics(
        {footerJudgeLine("o.b-f", 0.05, 0.935, 0.05, 0.4), footerJudgeLine("ME_W", 0.2, 0.935, 0.05, 0.4)}, crop, "x");
    // Punctuation inside a fragment is dropped, and the fragments keep the order of their lines.
    // Both are reported, joined by "+", though neither is resolved to a set.
    EXPECT_EQ(unsure.candidateFragments, (std::vector<std::string>{"OBF", "MEW"}));
    EXPECT_EQ(unsure.reconstructed, "OBF+MEW");
    EXPECT_EQ(unsure.resolvedSet, "");
    EXPECT_EQ(unsure.rejection, "set identity unavailable");

    EXPECT_EQ(footerJudge.diagnostics({}, crop, "pending").rejection, "no footer observations");

    std::vector<OCRObservation> many;
    for (int index = 0; index < 15; ++index) {
        many.push_back(footerJudgeLine("Pokemon", 0.02 * index, 0.3, 0.02));
    }
    // The report keeps at most twelve observations, so three of the fifteen are dropped.
    EXPECT_EQ(footerJudge.diagnostics(many, crop, "pending").observations.size(), 12U);
}

} // namespace
} // namespace tessavane
