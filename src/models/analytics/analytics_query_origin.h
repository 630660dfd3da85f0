#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tessavane {

// The analytics panel a collection drill-down came from. Its text is the case name.
enum class AnalyticsQueryOrigin {
    uniqueStacks,
    duplicateCopies,
    duplicateOpportunity,
    tradeInventory,
    type,
    family,
    language,
    rarity,
    storage,
    grading,
    releaseYear,
    favorites,
    pricing,
    valueBand,
    pokemon,
    foil,
    set,
    ownership,
};

// Declaration order.
inline constexpr std::array<AnalyticsQueryOrigin, 18> allAnalyticsQueryOrigins{
    AnalyticsQueryOrigin::uniqueStacks,
    AnalyticsQueryOrigin::duplicateCopies,
    AnalyticsQueryOrigin::duplicateOpportunity,
    AnalyticsQueryOrigin::tradeInventory,
    AnalyticsQueryOrigin::type,
    AnalyticsQueryOrigin::family,
    AnalyticsQueryOrigin::language,
    AnalyticsQueryOrigin::rarity,
    AnalyticsQueryOrigin::storage,
    AnalyticsQueryOrigin::grading,
    AnalyticsQueryOrigin::releaseYear,
    AnalyticsQueryOrigin::favorites,
    AnalyticsQueryOrigin::pricing,
    AnalyticsQueryOrigin::valueBand,
    AnalyticsQueryOrigin::pokemon,
    AnalyticsQueryOrigin::foil,
    AnalyticsQueryOrigin::set,
    AnalyticsQueryOrigin::ownership};

std::string_view toString(AnalyticsQueryOrigin value);
// Exact, case-sensitive text only; any other text gives none.
std::optional<AnalyticsQueryOrigin> analyticsQueryOriginFromString(std::string_view text);
// The localization key of the origin's title, which the collection page shows as "Analytics › <title>".
std::string_view titleKey(AnalyticsQueryOrigin value);

} // namespace tessavane
