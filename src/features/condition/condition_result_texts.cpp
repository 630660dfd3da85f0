/*
 * Turns the enums and numbers of a condition result into what the results view shows. The key
 * functions return localization keys that the caller still has to look up, while
 * suggestedConditionLabel, confidenceLine and centeringValue return finished text. The switches
 * have no default, so a compiler can warn about an enumerator without a case, and the return after
 * each switch answers for a value that matches none. The returned views point at string literals,
 * so they stay valid for the whole run.
 */
#include "features/condition/condition_result_texts.h"

#include "foundation/localization/l10n.h"
#include "ui/localization/localized_text.h"

#include <cmath>

namespace tessavane::ConditionResultTexts {

std::string_view conditionKey(RawCardCondition condition)
{
    switch (condition) {
    case RawCardCondition::mint:
        return "condition.mint";
    case RawCardCondition::nearMint:
        return "condition.near_mint";
    case RawCardCondition::lightlyPlayed:
        return "condition.lightly_played";
    case RawCardCondition::moderatelyPlayed:
        return "condition.moderately_played";
    case RawCardCondition::heavilyPlayed:
        return "condition.heavily_played";
    case RawCardCondition::damaged:
        return "condition.damaged";
    }
    return "condition.unavailable";
}

std::string_view centeringBandKey(CenteringGradeBand band)
{
    switch (band) {
    case CenteringGradeBand::excellent:
        return "condition.excellent";
    case CenteringGradeBand::good:
        return "condition.good";
    case CenteringGradeBand::fair:
        return "condition.fair";
    case CenteringGradeBand::poor:
        return "condition.poor";
    // Leaves the switch for the shared return, so an unavailable band and an unmatched value read
    // the same.
    case CenteringGradeBand::unavailable:
        break;
    }
    return "condition.unavailable";
}

std::string_view cornerKey(CardCorner corner)
{
    switch (corner) {
    case CardCorner::topLeft:
        return "condition.top_left";
    case CardCorner::topRight:
        return "condition.top_right";
    case CardCorner::bottomLeft:
        return "condition.bottom_left";
    case CardCorner::bottomRight:
        return "condition.bottom_right";
    }
    // A position that matches no case reads as unavailable, whereas an observation falls back to
    // being unable to assess.
    return "condition.unavailable";
}

std::string_view cornerObservationKey(CornerObservation observation)
{
    switch (observation) {
    case CornerObservation::sharp:
        return "condition.sharp";
    case CornerObservation::minorWear:
        return "condition.minor_wear";
    case CornerObservation::whitening:
        return "condition.whitening";
    case CornerObservation::rounding:
        return "condition.rounding";
    case CornerObservation::crease:
        return "condition.crease";
    case CornerObservation::damage:
        return "condition.damage";
    // Uncertain is a normal result: the row still names its corner and says that it could not be
    // assessed.
    case CornerObservation::uncertain:
        break;
    }
    return "condition.unable_to_assess";
}

std::string_view edgeKey(CardEdge edge)
{
    switch (edge) {
    case CardEdge::top:
        return "condition.top_edge";
    case CardEdge::right:
        return "condition.right_edge";
    case CardEdge::bottom:
        return "condition.bottom_edge";
    case CardEdge::left:
        return "condition.left_edge";
    }
    return "condition.unavailable";
}

std::string_view edgeObservationKey(EdgeObservation observation)
{
    switch (observation) {
    case EdgeObservation::clean:
        return "condition.clean";
    // The key is shared with the corner observation, so a change to its text shows in both cards.
    case EdgeObservation::whitening:
        return "condition.whitening";
    case EdgeObservation::chipping:
        return "condition.chipping";
    case EdgeObservation::fraying:
        return "condition.fraying";
    case EdgeObservation::dent:
        return "condition.dent";
    case EdgeObservation::wear:
        return "condition.wear";
    case EdgeObservation::peeling:
        return "condition.peeling";
    case EdgeObservation::cut:
        return "condition.cut";
    case EdgeObservation::uncertain:
        break;
    }
    return "condition.unable_to_assess";
}

std::string_view qualityWarningKey(ConditionQualityWarning warning)
{
    using W = ConditionQualityWarning;
    switch (warning) {
    case W::blurry:
        return "condition.warning_blurry";
    case W::tooDark:
        return "condition.warning_dark";
    case W::tooBright:
        return "condition.warning_bright";
    case W::glare:
        return "condition.warning_glare";
    case W::poorPerspective:
        return "condition.warning_perspective";
    case W::lowCoverage:
        return "condition.warning_coverage";
    case W::lowResolution:
        return "condition.warning_resolution";
    case W::sleeveOrHolder:
        return "condition.warning_sleeve";
    case W::slabbed:
        return "condition.warning_slab";
    // Worded as advice to add a back photo, under a key outside the warning_ group.
    case W::missingBack:
        return "condition.back_recommended";
    // The surface card uses this key for its limited note, so the same sentence can appear in both
    // cards.
    case W::surfaceLimited:
        return "condition.surface_limited";
    }
    return "condition.unavailable";
}

// A range with equal ends reads as a single name, and otherwise the two names are joined by an en
// dash. From nearMint to lightlyPlayed, the near mint text comes first. The ends are shown in the
// order given, without a check that the minimum is the lower one.
QString suggestedConditionLabel(const SuggestedConditionRange& range)
{
    const QString minimum = localizedText(conditionKey(range.minimum));
    if (range.minimum == range.maximum) {
        return minimum;
    }
    return minimum + QStringLiteral(" \u2013 ") + localizedText(conditionKey(range.maximum));
}

// Expects a fraction: 0.874 becomes 87.4 and rounds to 87, and halves round away from zero, so
// 0.125 gives 13. Finite values outside 0 to 1 are not clamped.
std::int64_t confidencePercent(double confidence)
{
    const double percent = std::round(confidence * 100);
    // Converting NaN or an infinity to an integer is undefined in C++, so these become 0. The test
    // comes after the multiplication and thus also catches a product that overflowed.
    return std::isfinite(percent) ? static_cast<std::int64_t>(percent) : 0;
}

QString confidenceLine(double confidence)
{
    // By printf rules %lld takes the 64-bit percent and %% prints one percent sign, so 0.87 gives
    // "Confidence 87%" with the English text.
    return QString::fromStdString(
        L10n::resolved("desktop.condition_confidence_format", "Confidence %lld%%", {confidencePercent(confidence)}));
}

// The band's name comes first, then left / right, then top / bottom. A good band with 55, 45, 52
// and 48 gives the localized name followed by "· 55 / 45 · 52 / 48".
QString centeringValue(CenteringGradeBand band, const CenteringRatios& ratios)
{
    const QString dot = QStringLiteral(" \u00B7 ");
    return localizedText(centeringBandKey(band)) + dot + QString::number(ratios.left) + QStringLiteral(" / ") +
           QString::number(ratios.right) + dot + QString::number(ratios.top) + QStringLiteral(" / ") +
           QString::number(ratios.bottom);
}

} // namespace tessavane::ConditionResultTexts
