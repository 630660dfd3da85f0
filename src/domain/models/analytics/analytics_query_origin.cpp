#include "domain/models/analytics/analytics_query_origin.h"

#include <utility>

namespace tessavane {
namespace {

constexpr std::array<std::pair<AnalyticsQueryOrigin, std::string_view>, 18> analyticsQueryOriginNames{{
    {AnalyticsQueryOrigin::uniqueStacks, "uniqueStacks"},
    {AnalyticsQueryOrigin::duplicateCopies, "duplicateCopies"},
    {AnalyticsQueryOrigin::duplicateOpportunity, "duplicateOpportunity"},
    {AnalyticsQueryOrigin::tradeInventory, "tradeInventory"},
    {AnalyticsQueryOrigin::type, "type"},
    {AnalyticsQueryOrigin::family, "family"},
    {AnalyticsQueryOrigin::language, "language"},
    {AnalyticsQueryOrigin::rarity, "rarity"},
    {AnalyticsQueryOrigin::storage, "storage"},
    {AnalyticsQueryOrigin::grading, "grading"},
    {AnalyticsQueryOrigin::releaseYear, "releaseYear"},
    {AnalyticsQueryOrigin::favorites, "favorites"},
    {AnalyticsQueryOrigin::pricing, "pricing"},
    {AnalyticsQueryOrigin::valueBand, "valueBand"},
    {AnalyticsQueryOrigin::pokemon, "pokemon"},
    {AnalyticsQueryOrigin::foil, "foil"},
    {AnalyticsQueryOrigin::set, "set"},
    {AnalyticsQueryOrigin::ownership, "ownership"},
}};

} // namespace

std::string_view toString(AnalyticsQueryOrigin value)
{
    for (const auto& [candidate, name] : analyticsQueryOriginNames) {
        if (candidate == value) {
            return name;
        }
    }
    return {};
}

std::optional<AnalyticsQueryOrigin> analyticsQueryOriginFromString(std::string_view text)
{
    for (const auto& [value, name] : analyticsQueryOriginNames) {
        if (name == text) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace tessavane
