/*
 * Turns a value band into an SQL condition on a copy's value, in which either bound may be
 * missing.
 */
#include "data/stores/collection/collection_inventory_sql.h"

namespace tessavane::CollectionInventorySQL {
namespace {

constexpr const char* valueExpression = "COALESCE(civ.manual_estimated_value, ci.estimated_value)";

// The manual estimate is read back as text, and SQLite ranks text above every number, so the value
// is cast before it is compared.
std::string castValue()
{
    return std::string("CAST(") + valueExpression + " AS REAL)";
}

} // namespace

std::string valueBandPredicate(AnalyticsValueBand band)
{
    // The lower bound is included and the upper one excluded: with bounds 10 and 50, a value of 10
    // matches and 50 does not. The NULL test keeps copies without a value out of a band that has
    // no bounds.
    const auto [lower, upper] = bounds(band);
    auto condition = std::string(valueExpression) + " IS NOT NULL";
    if (lower) {
        condition += " AND " + castValue() + " >= " + std::to_string(*lower);
    }
    if (upper) {
        condition += " AND " + castValue() + " < " + std::to_string(*upper);
    }
    return condition;
}

} // namespace tessavane::CollectionInventorySQL
