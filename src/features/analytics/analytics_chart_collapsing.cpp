/*
 * Shortens a list of metrics for a chart by folding its tail into one "other" row. The given order
 * decides which rows survive, so callers sort first.
 */
#include "features/analytics/analytics_chart_collapsing.h"

#include "ui/localization/localized_text.h"

#include <optional>

namespace tessavane::AnalyticsChartCollapsing {
namespace {

// The sum stays empty until a value is present, which keeps "no value" distinct from zero.
void addPresent(std::optional<Decimal>& sum, const std::optional<Decimal>& value)
{
    if (value) {
        sum = sum ? *sum + *value : *value;
    }
}

} // namespace

std::vector<AnalyticsNamedMetric> displayRows(const std::vector<AnalyticsNamedMetric>& rows, int limit, bool byValue)
{
    if (limit < 2 || rows.size() <= static_cast<std::size_t>(limit)) {
        return rows;
    }
    // One place is reserved for "other": with limit 5, eight rows become four plus one that sums
    // the last four.
    const auto headCount = static_cast<std::size_t>(limit - 1);
    std::int64_t tailCount = 0;
    std::int64_t tailUnique = 0;
    std::optional<Decimal> tailValue;
    std::int64_t totalCount = 0;
    std::optional<Decimal> totalValue;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const auto& row = rows[index];
        totalCount += row.count;
        addPresent(totalValue, row.value);
        if (index >= headCount) {
            tailCount += row.count;
            tailUnique += row.uniqueCount;
            addPresent(tailValue, row.value);
        }
    }

    AnalyticsNamedMetric other;
    other.id = std::string(otherID);
    other.name = localizedText("intelligence.other_category").toStdString();
    other.count = tailCount;
    other.uniqueCount = tailUnique;
    other.value = tailValue;
    // A share by value needs a positive total and a valued tail; otherwise copies decide, even
    // when byValue is set. Counts 6, 3, 2, 1 with limit 3 give 3 of 12, or 0.25.
    if (byValue && totalValue && *totalValue > Decimal(0) && tailValue) {
        other.share = tailValue->divided(*totalValue, Decimal::maxScale);
    } else if (totalCount >= 1) {
        other.share = Decimal(tailCount).divided(Decimal(totalCount), Decimal::maxScale);
    }

    std::vector<AnalyticsNamedMetric> result(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(headCount));
    result.push_back(std::move(other));
    return result;
}

} // namespace tessavane::AnalyticsChartCollapsing
