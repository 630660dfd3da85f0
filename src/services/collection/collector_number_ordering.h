#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

namespace tessavane {

// The in-memory order of collector numbers: plain numbers before prefixed ones, prefixed numbers grouped by their
// prefix, then by the digits after it (none counting as the largest), then by the whole text in upper case.
namespace CollectorNumberOrdering {

// (0 without a letter prefix else 1, the prefix in upper case, the digits after it as an integer or the largest
// integer, the whole number in upper case). An absent number reads as empty text.
using SortKey = std::tuple<std::int64_t, std::string, std::int64_t, std::string>;

SortKey sortKey(const std::optional<std::string>& collectorNumber);

} // namespace CollectorNumberOrdering

} // namespace tessavane
