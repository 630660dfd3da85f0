/*
 * Checks the texts made from a condition result and the view that shows them. conditionResult
 * builds a plain result with front and back evidence, and each view test changes the parts it is
 * about before it constructs the view. The view's cards are then compared as lists of their texts
 * in reading order, and a card without evidence is expected to be null. Expected words come from
 * the same localization keys, so no test depends on the language.
 */
#include "features/condition/condition_analysis_results_view.h"
#include "features/condition/condition_fitting_pair_layout.h"
#include "features/condition/condition_page_fixture.h"
#include "features/condition/condition_picture_view.h"
#include "features/condition/condition_result_texts.h"
#include "services/images/codec/platform_image_codec.h"
#include "ui/localization/localized_text.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using C = RawCardCondition;
namespace Texts = ConditionResultTexts;

QString conditionText(const char* key)
{
    return localizedText(key);
}

// The same bytes serve as both pictures of the frame. The 40 and 56 are fixed and not read from
// the bytes, although the callers here pass a 63 by 88 PNG.
ConditionCaptureFrame conditionFrame(const QByteArray& bytes)
{
    std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    return {data, data, 40, 56, true, std::chrono::system_clock::now()};
}

// Has a front picture but no back picture, and neither centering, surface evidence nor quality
// warnings, so those cards are missing until a test adds their evidence.
CardConditionAnalysisResult conditionResult()
{
    CardConditionAnalysisResult result;
    result.algorithmVersion = "condition-v1";
    result.suggested = SuggestedConditionRange{C::nearMint, C::nearMint, false};
    result.overallConfidence = 0.125;
    result.frontImage = conditionFrame(testing::conditionTestPNG(63, 88));
    // The side is the outer loop, so the four corners of one side lie next to each other. A test
    // below removes the front ones by position.
    for (const CardSide side : allCardSides) {
        for (const CardCorner corner : allCardCorners) {
            result.evidence.corners.push_back({corner, side, CornerObservation::sharp, std::nullopt, 0.78, {}, false});
        }
        for (const CardEdge edge : allCardEdges) {
            result.evidence.edges.push_back({edge, side, EdgeObservation::clean, std::nullopt, 0.74, {}, false});
        }
    }
    return result;
}

TEST(ConditionResultTexts, RangesAndConfidencesReadAsTheyShould)
{
    // Equal ends read as a single condition, different ends as both names joined by an en dash.
    EXPECT_EQ(Texts::suggestedConditionLabel({C::nearMint, C::nearMint, false}), conditionText("condition.near_mint"));
    EXPECT_EQ(Texts::suggestedConditionLabel({C::nearMint, C::lightlyPlayed, true}),
              conditionText("condition.near_mint") + QString::fromUtf8(" \u2013 ") +
                  conditionText("condition.lightly_played"));
    // Halves round up: 0.125 is 12.5 percent and reads 13. 0.999 gives 99.9 and reads 100, while
    // 0.004 gives 0.4 and reads 0.
    const std::pair<double, std::int64_t> percents[] = {{0.125, 13}, {0.5, 50}, {0.999, 100}, {0, 0}, {0.004, 0}};
    for (const auto& [confidence, percent] : percents) {
        EXPECT_EQ(Texts::confidencePercent(confidence), percent) << confidence;
    }
    EXPECT_EQ(Texts::centeringValue(CenteringGradeBand::good, {55, 45, 60, 40}),
              conditionText("condition.good") + QString::fromUtf8(" \u00B7 55 / 45 \u00B7 60 / 40"));
    EXPECT_EQ(localizedText(Texts::qualityWarningKey(ConditionQualityWarning::missingBack)),
              conditionText("condition.back_recommended"));
    EXPECT_EQ(Texts::cornerObservationKey(CornerObservation::uncertain), "condition.unable_to_assess");
    EXPECT_EQ(Texts::edgeObservationKey(EdgeObservation::uncertain), "condition.unable_to_assess");
}

TEST(ConditionAnalysisResultsView, ShowsTheSummaryTheFrontRimAndOnlyTheCardsItsEvidenceHas)
{
    auto result = conditionResult();
    // Present only for the back: no surface card; a miscut without front centering shows nowhere.
    result.evidence.backSurface = SurfaceEvidence{CardSide::back, false, 0, false, 0.62, {}};
    result.evidence.possibleMiscut = true;
    const ConditionAnalysisResultsView view(result);

    EXPECT_EQ(view.suggestedLabel()->text(), conditionText("condition.near_mint"));
    EXPECT_EQ(view.confidenceLabel()->text(), Texts::confidenceLine(0.125));
    // The line above compares with the same helper the texts come from, so this one makes sure the
    // number itself is in the line.
    EXPECT_TRUE(view.confidenceLabel()->text().contains(QStringLiteral("13")));
    EXPECT_EQ(view.centeringCard(), nullptr);
    EXPECT_EQ(view.surfaceCard(), nullptr);
    EXPECT_EQ(view.qualityCard(), nullptr);
    // The evidence holds eight corners, but the card lists the front's four.
    const QStringList corners = ConditionAnalysisResultsView::texts(view.cornersCard());
    // The title and four front rows of position and finding.
    EXPECT_EQ(corners.size(), 1 + 4 * 2);
    EXPECT_EQ(corners[1], conditionText("condition.top_left"));
    EXPECT_EQ(corners[2], conditionText("condition.sharp"));
    EXPECT_TRUE(view.frontPreview()->hasPicture());
    EXPECT_FALSE(view.backPreview()->hasPicture());
    EXPECT_EQ(view.backPreview()->placeholderText(), conditionText("condition.unavailable"));
    // Without a picture the preview asks for a height of 120 at this width.
    EXPECT_EQ(view.backPreview()->heightForWidth(300), 120);
    // At its own proportions a 63 by 88 picture would be about 1397 high at width 1000, so the
    // limit of 220 has to apply.
    EXPECT_LE(view.frontPreview()->heightForWidth(1000), 220);
}

TEST(ConditionAnalysisResultsView, CenteringSurfaceAndQualityCardsFollowTheirEvidence)
{
    auto result = conditionResult();
    result.suggested.reset();
    // Drops the four front corners, which come first, and leaves the back's. The corners card
    // stays, with its title and the text for unavailable.
    result.evidence.corners.erase(result.evidence.corners.begin(), result.evidence.corners.begin() + 4);
    // Front centering is present but has no ratios. That is enough for the card to appear, with a
    // line saying the front could not be measured, and for the possible miscut to be listed.
    result.evidence.centering =
        CenteringEvidence{CardSide::front, std::nullopt, CenteringGradeBand::unavailable, 0.2, false, 0, 0, 0, 0};
    result.evidence.backCentering = CenteringEvidence{
        CardSide::back, CenteringRatios{55, 45, 60, 40}, CenteringGradeBand::good, 0.95, true, 55, 45, 60, 40};
    result.evidence.possibleMiscut = true;
    result.evidence.frontSurface = SurfaceEvidence{CardSide::front, true, 0.2, true, 0.32, {}};
    // The quality card lists its warnings in this order.
    result.evidence.imageQuality.warnings = {ConditionQualityWarning::missingBack, ConditionQualityWarning::glare};
    const ConditionAnalysisResultsView view(result);

    EXPECT_EQ(view.suggestedLabel()->text(), conditionText("condition.unavailable"));
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(ConditionAnalysisResultsView::texts(view.centeringCard()),
              (QStringList{conditionText("condition.centering"), conditionText("condition.front_centering_unavailable"),
                           conditionText("condition.back_centering"),
                           Texts::centeringValue(CenteringGradeBand::good, {55, 45, 60, 40}),
                           conditionText("condition.possible_miscut")}));
    EXPECT_EQ(ConditionAnalysisResultsView::texts(view.cornersCard()),
              (QStringList{conditionText("condition.corners"), conditionText("condition.unavailable")}));
    EXPECT_EQ(ConditionAnalysisResultsView::texts(view.surfaceCard()),
              (QStringList{conditionText("condition.surface"), conditionText("condition.surface_defects"),
                           conditionText("condition.surface_limited")}));
    EXPECT_EQ(ConditionAnalysisResultsView::texts(view.qualityCard()),
              (QStringList{conditionText("condition.quality"), conditionText("condition.back_recommended"),
                           conditionText("condition.warning_glare")}));
}

TEST(ConditionAnalysisResultsView, ANarrowColumnStacksTheBackPreviewBelowTheFront)
{
    auto result = conditionResult();
    result.backImage = conditionFrame(testing::conditionTestPNG(63, 88));
    ConditionAnalysisResultsView view(result);
    // The height follows from the width, so the view is asked for it before resizing.
    view.resize(900, view.heightForWidth(900));
    EXPECT_TRUE(view.previewsLayout()->fitsSideBySide(900));
    EXPECT_FALSE(view.previewsLayout()->fitsSideBySide(300));
    view.resize(300, 2000);
    view.show();
    // Lets the pending resize and layout events run, as the positions read below are not up to
    // date before that.
    QCoreApplication::processEvents();
    // The parents are compared because each preview sits in a column of its own, and it is the
    // columns that the layout moves.
    const QWidget* front = view.frontPreview()->parentWidget();
    const QWidget* back = view.backPreview()->parentWidget();
    EXPECT_GE(back->y(), front->y() + front->height());
}

} // namespace
} // namespace tessavane
