/*
 * Checks the synthetic cards that other recognition tests can draw on: a seed gives a design, the
 * design gives its true values, its list of drawn texts with boxes, and the encoded picture. Most
 * tests look up a text in that list and check that its box lies where the region layout or the
 * first footer crop expects it. Others decode the picture to check its size or colours. The rest
 * cover name suffixes, repeatability by seed, and degraded copies. Boxes are fractions of the card
 * measured from the top, so a smaller y is higher up.
 */
#include "foundation/text/regular_expression.h"
#include "models/recognition/card_ocr_region.h"
#include "services/recognition/ocr/footer_identity_passes.h"
#include "support/encoded_pictures/encoded_pictures.h"
#include "support/rendered_cards/card_image_degradation.h"
#include "support/rendered_cards/rendered_card_design.h"
#include "support/rendered_cards/rendered_card_renderer.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <set>

namespace tessavane {
namespace {

cv::Mat renderedCardDecoded(const Bytes& bytes)
{
    return testing::decodedBGR(bytes);
}

// The region holding the centre of the first drawn text equal to `text`; unknown when none was drawn.
CardOCRRegionKind renderedTextRegion(const std::vector<RenderedCardText>& texts, const std::string& text)
{
    for (const auto& drawn : texts) {
        if (drawn.text == text) {
            const auto& box = drawn.box;
            // Only the centre decides, so a box that overhangs its region's edge still counts as
            // inside.
            return CardOCRRegionLayout::standardPokemon().regionAt(box.x + box.width / 2, box.y + box.height / 2);
        }
    }
    return CardOCRRegionKind::unknown;
}

// Gives the first exact match, and nothing when the text was not drawn, so tests can assert
// absence as well as position.
std::optional<NormalizedRect> renderedTextBox(const std::vector<RenderedCardText>& texts, const std::string& text)
{
    for (const auto& drawn : texts) {
        if (drawn.text == text) {
            return drawn.box;
        }
    }
    return std::nullopt;
}

struct RenderedCardKindCase {
    CardFamily family;
    RenderedCardFooterEra era;
    // The whole footer line as the era prints it.
    std::string footerPattern;
};

class RenderedCardKindTest : public ::testing::TestWithParam<RenderedCardKindCase> {};

// Compares three views of the same design: the footer line it claims as truth, the size of its
// decoded pictures, and the places where its texts were drawn.
TEST_P(RenderedCardKindTest, DecodesAtCardSizeWithItsEraFooterInTheCollectorBand)
{
    const auto& sample = GetParam();
    for (std::uint64_t seed : {3u, 11u}) {
        const auto design = renderedCardDesign(seed, sample.family, sample.era);
        const auto truth = renderedCardTruth(design);
        SCOPED_TRACE(truth.footerLine);
        // The whole line must match, so an extra or missing part of the footer fails and not only
        // a wrong number.
        EXPECT_TRUE(RegularExpression(sample.footerPattern).matchesWhole(truth.footerLine));

        for (const auto& bytes : {renderCardPNG(design), renderCardJPEG(design)}) {
            const auto image = renderedCardDecoded(bytes);
            EXPECT_EQ(image.cols, renderedCardWidth);
            EXPECT_EQ(image.rows, renderedCardHeight);
        }
        const auto texts = renderedCardTexts(design);
        // These checks also prove that the texts were drawn, because a text that is not found
        // gives unknown and never equals an expected region here.
        EXPECT_EQ(renderedTextRegion(texts, truth.name), CardOCRRegionKind::title);
        EXPECT_EQ(renderedTextRegion(texts, truth.footerLine), CardOCRRegionKind::collector);
        EXPECT_EQ(renderedTextRegion(texts, "Illus. " + truth.illustrator), CardOCRRegionKind::collector);
        if (truth.regulationMark) {
            EXPECT_EQ(renderedTextRegion(texts, *truth.regulationMark), CardOCRRegionKind::collector);
        }
        // The classic era is left out because its uncoded number is not held to the first footer
        // crop.
        if (sample.era != RenderedCardFooterEra::classic) {
            // At the bottom edge, like a printed card's, so the first footer crop holds the whole line.
            const auto line = renderedTextBox(texts, truth.footerLine);
            const auto& crop = FooterIdentityPasses::tightTemplate;
            // Must come before the comparisons, which read through the optional.
            ASSERT_TRUE(line);
            EXPECT_GE(line->x, crop.x);
            EXPECT_GE(line->y, crop.y);
            EXPECT_LE(line->maxX(), crop.maxX());
            EXPECT_LE(line->maxY(), crop.maxY());
        }
        // Applies to the full list of drawn texts, including those not named above: none may be
        // taller than 0.065 of the card or run past its left or right side. The text is printed on
        // failure to show which one did.
        for (const auto& drawn : texts) {
            EXPECT_LE(drawn.box.height, 0.065) << drawn.text;
            EXPECT_GE(drawn.box.x, 0.0) << drawn.text;
            EXPECT_LE(drawn.box.maxX(), 1.0) << drawn.text;
        }
    }
}

// The classic pattern allows no leading zeros, so 4/102 matches and 004/102 does not. The
// gallery's total is fixed at TG30. An energy card may carry either the SVE form without a total
// or the usual coded line with one.
INSTANTIATE_TEST_SUITE_P(
    FamiliesAndEras, RenderedCardKindTest,
    ::testing::Values(
        RenderedCardKindCase{CardFamily::pokemon, RenderedCardFooterEra::scarletViolet, R"([A-Z]{3} EN \d{3}/\d{3})"},
        RenderedCardKindCase{CardFamily::pokemon, RenderedCardFooterEra::swordShield, R"(\d{3}/\d{3})"},
        RenderedCardKindCase{CardFamily::pokemon, RenderedCardFooterEra::trainerGallery, R"(TG\d{2}/TG30)"},
        RenderedCardKindCase{CardFamily::pokemon, RenderedCardFooterEra::classic, R"([1-9]\d{0,2}/[1-9]\d{1,2})"},
        RenderedCardKindCase{CardFamily::trainer, RenderedCardFooterEra::scarletViolet, R"([A-Z]{3} EN \d{3}/\d{3})"},
        RenderedCardKindCase{CardFamily::energy, RenderedCardFooterEra::scarletViolet,
                             R"(SVE EN \d{3}|[A-Z]{3} EN \d{3}/\d{3})"}));

TEST(RenderedCardTest, ARaisedIdentityLineMovesUpAndACodedOneStaysAtTheBottomLeft)
{
    for (const auto era : {RenderedCardFooterEra::scarletViolet, RenderedCardFooterEra::swordShield}) {
        auto design = renderedCardDesign(5, CardFamily::pokemon, era);
        // Setting a code and a language gives both eras the same coded line, although the sword
        // and shield era prints only the number by default.
        design.setCode = "CRE";
        design.language = "EN";
        const auto line = renderedCardFooterLine(design);
        SCOPED_TRACE(line);
        EXPECT_TRUE(RegularExpression(R"(CRE EN \d{3}/\d{3})").matchesWhole(line));
        const auto level = renderedTextBox(renderedCardTexts(design), line);
        // Changes the same design after the level box was measured, so the raise is the only
        // difference between the two drawings.
        design.identityRaise = 0.015;
        const auto raised = renderedTextBox(renderedCardTexts(design), line);
        ASSERT_TRUE(level && raised);
        // Raising lowers y, hence level minus raised. The tolerance of 0.001 is about one and a
        // half pixels on a card 1575 pixels high, enough for rounding to whole pixels.
        EXPECT_NEAR(level->y - raised->y, 0.015, 0.001);
        // The raise is purely vertical, so the left edge must be exactly the same and not merely
        // near.
        EXPECT_EQ(raised->x, level->x);
        EXPECT_LT(raised->maxX(), 0.5);
        EXPECT_EQ(renderedTextRegion(renderedCardTexts(design), line), CardOCRRegionKind::collector);
    }
}

struct RenderedCodedFooterCase {
    RenderedCardFooterEra era;
    // Two-character codes and codes holding digits as well as three letters.
    std::string code;
    std::string pattern;
};

// A coded identity line sits at the bottom left, inside the first footer crop, on every era and face layout, and is
// drawn once: an older card's number does not appear again at the bottom right.
TEST(RenderedCardTest, ACodedIdentityLinePrintsAtTheBottomLeftInEveryEraAndLayout)
{
    const std::vector<RenderedCodedFooterCase> cases{
        {RenderedCardFooterEra::classic, "N1", R"(N1 EN [1-9]\d{0,2}/[1-9]\d{1,2})"},
        {RenderedCardFooterEra::classic, "HT", R"(HT EN [1-9]\d{0,2}/[1-9]\d{1,2})"},
        {RenderedCardFooterEra::swordShield, "D4", R"(D4 EN \d{3}/\d{3})"},
        {RenderedCardFooterEra::trainerGallery, "BRS", R"(BRS EN TG\d{2}/TG30)"},
        {RenderedCardFooterEra::scarletViolet, "S2", R"(S2 EN \d{3}/\d{3})"},
    };
    const auto& crop = FooterIdentityPasses::tightTemplate;
    for (const auto& sample : cases) {
        for (const auto layout :
             {RenderedCardLayout::standard, RenderedCardLayout::alternate, RenderedCardLayout::condensed}) {
            auto design = renderedCardDesign(4, CardFamily::pokemon, sample.era);
            // Code, language and layout are replaced after the design is made, so the number still
            // comes from the seed and the era and keeps that era's form.
            design.setCode = sample.code;
            design.language = "EN";
            design.layout = layout;
            const auto line = renderedCardFooterLine(design);
            SCOPED_TRACE(line + " layout " + std::to_string(static_cast<int>(layout)));
            EXPECT_TRUE(RegularExpression(sample.pattern).matchesWhole(line));
            const auto texts = renderedCardTexts(design);
            const auto box = renderedTextBox(texts, line);
            ASSERT_TRUE(box);
            EXPECT_GE(box->x, crop.x);
            EXPECT_GE(box->y, crop.y);
            EXPECT_LE(box->maxX(), crop.maxX());
            EXPECT_LE(box->maxY(), crop.maxY());
            // The identity line itself holds the number followed by a slash, so it accounts for
            // the one hit. A second number left at its old place would make it two.
            EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                                    [&](const RenderedCardText& drawn) {
                                        return drawn.text.find(design.number + "/") != std::string::npos;
                                    }),
                      1);
        }
    }
}

// The third face layout is another hand: narrower letters, the header, artwork, moves and footer lines elsewhere than
// on either other layout, another border colour; every text still lies in the region cards print it in.
TEST(RenderedCardTest, TheCondensedLayoutDrawsItsFaceInAnotherHand)
{
    auto design = renderedCardDesign(5, CardFamily::pokemon, RenderedCardFooterEra::scarletViolet);
    // Taken before the layout changes, so the same words are looked up on all three faces.
    const auto line = renderedCardFooterLine(design);
    const auto attack = design.attacks.front().name;
    struct Drawn {
        NormalizedRect name, attack, line, illustrator;
        cv::Vec3b border, artwork;
    };
    // Sets the layout on the shared design before drawing, so seed, words and sizes stay equal and
    // a difference between two results comes from the layout alone.
    const auto drawnOn = [&](RenderedCardLayout layout) {
        design.layout = layout;
        const auto texts = renderedCardTexts(design);
        const auto image = renderedCardDecoded(renderCardPNG(design));
        const auto name = renderedTextBox(texts, design.name);
        const auto move = renderedTextBox(texts, attack);
        const auto identity = renderedTextBox(texts, line);
        const auto illustrator = renderedTextBox(texts, "Illus. " + design.illustrator);
        // An expectation rather than an assertion, since gtest's fatal assertions cannot be used
        // in a function that returns a value. A missing box is reported here and then replaced by
        // an empty rectangle instead of being read through an empty optional.
        EXPECT_TRUE(name && move && identity && illustrator);
        // Only the condensed face is checked against the regions here; the other two serve as a
        // comparison for position, width and colour.
        if (layout == RenderedCardLayout::condensed) {
            EXPECT_EQ(renderedTextRegion(texts, design.name), CardOCRRegionKind::title);
            EXPECT_EQ(renderedTextRegion(texts, attack), CardOCRRegionKind::moves);
            EXPECT_EQ(renderedTextRegion(texts, line), CardOCRRegionKind::collector);
            EXPECT_EQ(renderedTextRegion(texts, "weakness"), CardOCRRegionKind::footerStats);
        }
        // The artwork's frame at its top left on the condensed face: left of and below the others' frames.
        return Drawn{name.value_or(NormalizedRect{}),     move.value_or(NormalizedRect{}),
                     identity.value_or(NormalizedRect{}), illustrator.value_or(NormalizedRect{}),
                     image.at<cv::Vec3b>(12, 12),         image.at<cv::Vec3b>(306, 80)};
    };
    const auto condensed = drawnOn(RenderedCardLayout::condensed);
    for (const auto other : {RenderedCardLayout::standard, RenderedCardLayout::alternate}) {
        SCOPED_TRACE(static_cast<int>(other));
        const auto drawn = drawnOn(other);
        // The differences are taken without sign, so a line may have moved up or down. A limit of
        // 0.004 is about six pixels on a card 1575 pixels high, more than rounding could cause.
        EXPECT_GT(std::abs(condensed.name.y - drawn.name.y), 0.004);
        EXPECT_GT(std::abs(condensed.attack.y - drawn.attack.y), 0.003);
        EXPECT_GT(std::abs(condensed.line.y - drawn.line.y), 0.004);
        EXPECT_GT(std::abs(condensed.line.x - drawn.line.x), 0.004);
        EXPECT_GT(std::abs(condensed.illustrator.y - drawn.illustrator.y), 0.004);
        // The same words at the same size take less width in the condensed font.
        EXPECT_LT(condensed.line.width, drawn.line.width * 0.93);
        // The colours are widened to doubles before subtracting, because OpenCV's byte vectors
        // saturate: 10 - 20 would give 0 and hide the difference.
        EXPECT_GT(cv::norm(cv::Vec3d(condensed.border) - cv::Vec3d(drawn.border)), 10.0);
        EXPECT_GT(cv::norm(cv::Vec3d(condensed.artwork) - cv::Vec3d(drawn.artwork)), 30.0);
    }
}

TEST(RenderedCardTest, PokemonHeaderMovesAndStatsSitWhereCardsPrintThem)
{
    // The fields set below replace what the seed chose, so the texts to look up are known in
    // advance and an ability, an attack and a weakness are certain to be present.
    auto design = renderedCardDesign(5);
    design.stage = "Stage 1";
    design.hp = 120;
    design.attacks = {{"Flamethrower", "90", 3, "Discard an Energy from this Pokémon."}};
    design.ability = RenderedCardAbility{"Quick Charge", "Once during your turn, you may draw a card."};
    design.weakness = "Water";
    const auto texts = renderedCardTexts(design);

    EXPECT_EQ(renderedTextRegion(texts, "Stage 1"), CardOCRRegionKind::classification);
    EXPECT_EQ(renderedTextRegion(texts, "120"), CardOCRRegionKind::header);
    const auto hp = renderedTextBox(texts, "HP");
    const auto name = renderedTextBox(texts, design.name);
    ASSERT_TRUE(hp && name);
    // Hit points stand to the right of the name's end without overlapping it, and the next check
    // keeps the two roughly on one line by comparing the centres of their boxes.
    EXPECT_GT(hp->x, name->maxX());
    EXPECT_NEAR(hp->y + hp->height / 2, name->y + name->height / 2, 0.028);
    // The ability's label, its name and the attack's name are drawn as separate texts, so each is
    // found by exact match.
    for (const auto* move : {"Ability", "Quick Charge", "Flamethrower"}) {
        EXPECT_EQ(renderedTextRegion(texts, move), CardOCRRegionKind::moves) << move;
    }
    for (const auto* stat : {"weakness", "×2", "resistance", "retreat"}) {
        EXPECT_EQ(renderedTextRegion(texts, stat), CardOCRRegionKind::footerStats) << stat;
    }
}

TEST(RenderedCardTest, TrainerPrintsItsFamilyLeftAndItsClassRightOfTheHeader)
{
    const auto design = renderedCardDesign(2, CardFamily::trainer);
    const auto texts = renderedCardTexts(design);

    EXPECT_EQ(renderedTextRegion(texts, "TRAINER"), CardOCRRegionKind::classification);
    const auto classLine = renderedTextBox(texts, design.classLine);
    ASSERT_TRUE(classLine);
    // The centre is compared, not the left edge, so a long class line may begin further left.
    EXPECT_GT(classLine->x + classLine->width / 2, 0.58);
    EXPECT_FALSE(design.hp);
    // No hit points and no weakness label tell a trainer's face from a Pokémon's; the absence is
    // checked both in the design and in what was drawn.
    EXPECT_FALSE(renderedTextBox(texts, "weakness"));
}

TEST(RenderedCardTest, TodaysFaceDrawsTheSuffixAsALogoThePromoLineAndTheCopyrightUnderTheNumber)
{
    auto design = renderedCardDesign(3, CardFamily::pokemon, RenderedCardFooterEra::swordShield);
    design.name = "Pikachu VMAX";
    design.modernFace = true;
    design.promoStamp = true;
    design.number = "SWSH286";
    // Without a total the footer prints the number alone, which is why the exact text "SWSH286"
    // can be looked up below.
    design.total.reset();
    const auto texts = renderedCardTexts(design);

    // The stem is text, the suffix a logo of its own in the header.
    const auto stem = renderedTextBox(texts, "Pikachu");
    // The name is split at its suffix when drawn, so the full "Pikachu VMAX" is not what is
    // searched for.
    const auto logo = renderedTextBox(texts, "VMAX");
    ASSERT_TRUE(stem && logo);
    EXPECT_GT(logo->x, stem->x + stem->width);
    EXPECT_EQ(renderedTextRegion(texts, "VMAX"), renderedTextRegion(texts, "Pikachu"));
    // The promo number without a total, the stamp, the copyright line with its year under the number.
    const auto number = renderedTextBox(texts, "SWSH286");
    // Only the stamp's presence is required, while the number's box is used again below.
    ASSERT_TRUE(number && renderedTextBox(texts, "PROMO"));
    // Matched by its beginning, the sign and the design's year, so the rest of the line can change
    // without touching this test.
    const auto copyright = std::ranges::find_if(texts, [&](const RenderedCardText& text) {
        return text.text.starts_with("\u00a9" + std::to_string(design.copyrightYear));
    });
    // Guards the reads through the iterator that follow.
    ASSERT_NE(copyright, texts.end());
    EXPECT_GT(copyright->box.y, number->y + number->height);
    EXPECT_LT(copyright->box.x, 0.5);

    // A long name is squeezed into the bar at the name's size, not set smaller.
    design.name = "Wellspring Mask Ogerpon ex";
    // The suffix "ex" is split off again, so the stem is looked up without it.
    const auto squeezed = renderedTextBox(renderedCardTexts(design), "Wellspring Mask Ogerpon");
    ASSERT_TRUE(squeezed);
    EXPECT_LT(squeezed->x + squeezed->width, 0.62);
    // Compared with the short name's height from the first drawing. Losing more than five percent
    // would mean that the letters were made smaller instead of narrower.
    EXPECT_GT(squeezed->height, stem->height * 0.95);
}

TEST(RenderedCardTest, ASuffixFollowsAShareOfNamesAsTheirErasPrintIt)
{
    const struct {
        RenderedCardFooterEra era;
        std::set<std::string> suffixes;
    } eras[] = {{RenderedCardFooterEra::scarletViolet, {"ex"}},
                {RenderedCardFooterEra::swordShield, {"V", "VMAX", "VSTAR"}},
                {RenderedCardFooterEra::classic, {"GX", "EX", "BREAK"}}};
    for (const auto& [era, suffixes] : eras) {
        std::set<std::string> seen;
        for (std::uint64_t seed = 0; seed < 40; ++seed) {
            const auto plain = renderedCardDesign(seed, CardFamily::pokemon, era);
            const auto suffixed = withRenderedNameSuffix(plain, seed);
            // A design whose name got no suffix is passed over. The skip is also needed for the
            // next step: cutting an unchanged name one past its length would throw.
            if (suffixed.name == plain.name) {
                continue;
            }
            // The extra one steps over the space, so "Pikachu VMAX" with the plain name "Pikachu"
            // leaves "VMAX".
            const auto suffix = suffixed.name.substr(plain.name.size() + 1);
            seen.insert(suffix);
            // Putting the name together again proves that its front part is unchanged, which the
            // cut above takes for granted.
            EXPECT_EQ(suffixed.name, plain.name + " " + suffix);
            // A suffix raises the hit points, while the number and the count of attacks stay as
            // they were, so the card keeps its identity.
            EXPECT_GT(suffixed.hp, plain.hp);
            EXPECT_EQ(suffixed.number, plain.number);
            EXPECT_EQ(suffixed.attacks.size(), plain.attacks.size());
        }
        // Sets are compared for equality, so forty seeds must bring up every listed suffix of the
        // era at least once and no other.
        EXPECT_EQ(seen, suffixes) << static_cast<int>(era);
    }
    const auto trainer = renderedCardDesign(2, CardFamily::trainer);
    // A trainer's name passes through unchanged.
    EXPECT_EQ(withRenderedNameSuffix(trainer, 2).name, trainer.name);
}

TEST(RenderedCardTest, TheSameSeedGivesTheSameBytesAndSeedsGiveDistinctCards)
{
    // Compared as a whole: a failure should not print a million bytes.
    EXPECT_TRUE(renderCardPNG(renderedCardDesign(7)) == renderCardPNG(renderedCardDesign(7)));
    EXPECT_FALSE(renderCardPNG(renderedCardDesign(7)) == renderCardPNG(renderedCardDesign(8)));

    for (const auto era : {RenderedCardFooterEra::scarletViolet, RenderedCardFooterEra::trainerGallery,
                           RenderedCardFooterEra::classic}) {
        // A set keeps equal lines once, so a single repeated footer among the thirty seeds would
        // bring the count below 30.
        std::set<std::string> footers;
        for (std::uint64_t seed = 0; seed < 30; ++seed) {
            footers.insert(renderedCardTruth(renderedCardDesign(seed, CardFamily::pokemon, era)).footerLine);
        }
        EXPECT_EQ(footers.size(), 30u) << static_cast<int>(era);
    }
}

TEST(RenderedCardTest, DegradedCopiesTakeTheRequestedSizeAndDifferFromTheOriginal)
{
    const auto original = renderCardPNG(renderedCardDesign(1));
    // The noise has a seed of its own, so the same settings give the same bytes; the comparison of
    // two copies below relies on it.
    const CardImageDegradation camera{
        .scale = 0.4, .blurSigma = 1.2, .noiseSigma = 6, .noiseSeed = 9, .jpegQuality = 30};

    const auto copy = degraded(original, camera);
    const auto image = renderedCardDecoded(copy);
    // A full card is 1125 by 1575 pixels, and 0.4 of that is 450 by 630. A change of the card's
    // size has to be carried over here.
    EXPECT_EQ(image.cols, 450);
    EXPECT_EQ(image.rows, 630);
    EXPECT_TRUE(copy == degraded(original, camera));
    EXPECT_LT(copy.size(), original.size() / 4);

    // Only the noise is set, so the default scale keeps the original size and the two pictures can
    // be compared pixel by pixel.
    const auto sameSize = renderedCardDecoded(degraded(original, {.noiseSigma = 8}));
    const auto clean = renderedCardDecoded(original);
    // OpenCV throws when asked for the norm between pictures of different sizes, so this has to
    // stop the test first.
    ASSERT_EQ(sameSize.size(), clean.size());
    // total() counts pixels and not channels, so this is the mean change per pixel summed over its
    // three channels.
    EXPECT_GT(cv::norm(sameSize, clean, cv::NORM_L1) / static_cast<double>(clean.total()), 1.0);

    // Bytes that do not decode as a picture and a scale of zero are both refused with an exception
    // rather than answered with an empty result.
    EXPECT_THROW(degraded(Bytes{1, 2, 3}, camera), std::invalid_argument);
    EXPECT_THROW(degraded(original, {.scale = 0}), std::invalid_argument);
}

} // namespace
} // namespace tessavane
