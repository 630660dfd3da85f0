#pragma once

#include "foundation/time/iso8601.h"

#include <array>
#include <optional>
#include <string_view>

namespace tessavane {

// The span of a card's price history. Raw values are the case names.
enum class PriceHistoryRange {
    sevenDays,
    thirtyDays,
    ninetyDays,
    oneYear,
    all,
};

// Declaration order.
inline constexpr std::array<PriceHistoryRange, 5> allPriceHistoryRanges{
    PriceHistoryRange::sevenDays, PriceHistoryRange::thirtyDays, PriceHistoryRange::ninetyDays,
    PriceHistoryRange::oneYear, PriceHistoryRange::all};

std::string_view toString(PriceHistoryRange value);
// Exact, case-sensitive text only; any other text gives none.
std::optional<PriceHistoryRange> priceHistoryRangeFromString(std::string_view text);

// The lower bound of the span before `now`: days back, or the same calendar day (UTC) a year back; none for `all`.
std::optional<Timestamp> startDate(PriceHistoryRange range, Timestamp now);

} // namespace tessavane
