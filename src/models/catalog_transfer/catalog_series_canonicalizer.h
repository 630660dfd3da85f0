#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace tessavane {

// Which known series a provider's sub-series identifier belongs to: a known "ab" owns "ab12", "ab.5" and
// "ab-x", but not "abc1".
struct CatalogSeriesCanonicalizer {
    // Whether the character just past the prefix's length is a number (any Unicode numeral), "." or "-".
    static bool hasSeriesBoundary(std::string_view identifier, std::string_view prefix);
    static std::optional<std::string> longestProperPrefix(std::string_view identifier,
                                                          const std::unordered_set<std::string>& knownSeriesIDs);
};

} // namespace tessavane
