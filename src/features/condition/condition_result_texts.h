#pragma once

#include "models/condition/card_condition_analysis_result.h"

#include <QString>

#include <cstdint>
#include <string_view>

namespace tessavane {

// The words the condition results show for the analysis' vocabulary: localization keys and the texts built from
// them.
namespace ConditionResultTexts {

std::string_view conditionKey(RawCardCondition condition);
std::string_view centeringBandKey(CenteringGradeBand band);
std::string_view cornerKey(CardCorner corner);
std::string_view cornerObservationKey(CornerObservation observation);
std::string_view edgeKey(CardEdge edge);
std::string_view edgeObservationKey(EdgeObservation observation);
std::string_view qualityWarningKey(ConditionQualityWarning warning);

// One condition's name, or the best and the worst joined by " – ".
QString suggestedConditionLabel(const SuggestedConditionRange& range);
// The confidence in whole percent, halves away from zero.
std::int64_t confidencePercent(double confidence);
QString confidenceLine(double confidence);
// "Good · 55 / 45 · 60 / 40".
QString centeringValue(CenteringGradeBand band, const CenteringRatios& ratios);

} // namespace ConditionResultTexts

} // namespace tessavane
